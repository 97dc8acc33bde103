// The inspection of two small gauges: a version-610 one whose mouse list the
// host captured at install, and a version-700 one whose needles share a child list.

#include <gtest/gtest.h>

#include <cstdio>

#include "fixture_records.h"
#include "inspect.h"
#include "json_reader.h"

namespace {

using inspect::inspect_json;
using inspect::inspect_text;

// Inspects afresh on each call and returns the document by value. A test must keep it in a local
// before it takes references with at(), or they would point into a destroyed temporary.
json::Value fixture_json() {
    return json::parse(
        inspect_json(fixture::two_gauge_linkage(), "fix.gau", fixture::captured_at_install()));
}

std::string fixture_text() {
    return inspect_text(fixture::two_gauge_linkage(), "fix.gau", fixture::captured_at_install());
}

// Counts occurrences, overlapping ones included, because the search resumes one character after
// the last match: "aa" occurs twice in "aaa". The needle must not be empty.
std::size_t count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

TEST(InspectJson, LinkageAndGaugeHeaders) {
    const json::Value doc = fixture_json();
    EXPECT_EQ(doc.at("module").string, "fix.gau");
    EXPECT_EQ(doc.at("linkage/module_id").string, "0x13");
    // Routines are reported as "set" or "null" instead of by address, which would change from run
    // to run.
    EXPECT_EQ(doc.at("linkage/module_init").string, "set");
    EXPECT_EQ(doc.at("gauges").array.size(), 2u);
    const json::Value& g = doc.at("gauges/0");
    EXPECT_EQ(g.at("version").number, 610);
    EXPECT_EQ(g.at("gauge_name").string, "FIX SIXTEN");
    EXPECT_EQ(g.at("size_x_mm").number, 80);
    EXPECT_EQ(g.at("install_routine").string, "set");
    // The only routine this gauge lacks, so the output must tell it from its neighbours that are
    // set.
    EXPECT_EQ(g.at("kill_routine").string, "null");
    // The second gauge's initializer names no routines, and an omitted one has to come out as
    // null, not be left out of the object.
    EXPECT_EQ(doc.at("gauges/1/update_routine").string, "null");
}

TEST(InspectJson, NeedleWithScaleFailuresAndItsIconChild) {
    const json::Value doc = fixture_json();
    // The path goes from the gauge to its background image, then to the first of that image's
    // children.
    const json::Value& needle = doc.at("gauges/0/elements/0/children/0");
    // keys() gives the names in document order, so this fixes both the set of fields and their
    // sequence. A field added to, removed from or moved within the needle output must be changed
    // here too.
    EXPECT_EQ(needle.keys(), (std::vector<std::string>{
                                 "index", "kind", "resource_id", "position", "ofs", "image_flags",
                                 "image_flags_names", "aircraft_special_instrumentation",
                                 "gauge_header", "failure_systems", "source_var", "callback",
                                 "aux_point", "rate_limit", "scale_size", "scale", "children"}));
    EXPECT_EQ(needle.at("kind").string, "needle");
    EXPECT_EQ(needle.at("resource_id").number, 4352);
    EXPECT_EQ(needle.at("ofs/x").number, 6);
    EXPECT_EQ(needle.at("source_var/0").number, 65);
    // The value is the name of the field that holds the callback. The icon in the second gauge,
    // which fills the other field, gives element_callback.
    EXPECT_EQ(needle.at("callback").string, "value_callback");
    EXPECT_EQ(needle.at("aux_point/x").number, 100);
    EXPECT_EQ(needle.at("aux_point/y").number, 11);
    EXPECT_EQ(needle.at("rate_limit").number, -3);
    EXPECT_EQ(needle.at("scale").array.size(), 3u);
    EXPECT_EQ(needle.at("scale/1/pt/x").number, 50);
    EXPECT_EQ(needle.at("scale/1/value").number, 2.5);
    // The fixture writes -1e-3. The comparison is exact, so the printed number must read back as
    // the same double.
    EXPECT_EQ(needle.at("scale/2/value").number, -0.001);
    EXPECT_EQ(needle.at("failure_systems/1/key").number, 20);
    EXPECT_EQ(needle.at("failure_systems/1/action").number, 2);

    const json::Value& icon = needle.at("children/0");
    EXPECT_EQ(icon.at("kind").string, "icon");
    EXPECT_EQ(icon.at("image_flags").string, "0x40000007");
    // Of 0x40000007 only the 0x40000000 part has a name, and the low bits 0x7 add none, as the
    // text output also shows.
    EXPECT_EQ(icon.at("image_flags_names/0").string, "hidden");
    EXPECT_EQ(icon.at("picture_count").number, 2);
    EXPECT_EQ(icon.at("pictures/0").number, 4608);
    // The ids are derived from resource_id and picture_count: 4608 for the first picture and 4608
    // + 3 for the second.
    EXPECT_EQ(icon.at("pictures/1").number, 4611);
    // This icon has no failure list at all, which must read as null. The kind is compared because
    // the array member alone would be empty for null too.
    EXPECT_EQ(icon.at("failure_systems").kind, json::Value::Kind::null);

    // A list holding only the end entry is a list, not a missing one.
    const json::Value& background = doc.at("gauges/0/elements/0");
    EXPECT_EQ(background.at("failure_systems").kind, json::Value::Kind::array);
    EXPECT_TRUE(background.at("failure_systems").array.empty());
    EXPECT_EQ(background.at("aircraft_special_instrumentation").number, 3);
    // The background's flags are 0x4003, so an empty list here means that bits without a name are
    // passed over and not reported under an invented one.
    EXPECT_TRUE(background.at("image_flags_names").array.empty());
}

TEST(InspectJson, StringElement) {
    // s is a copy, not a reference. The document returned by fixture_json() is gone at the end of
    // this statement, and a reference from at() would dangle.
    const json::Value s = fixture_json().at("gauges/0/elements/0/children/1");
    EXPECT_EQ(s.at("kind").string, "string");
    // The id is signed: printed as unsigned 32-bit it would be 4294967295.
    EXPECT_EQ(s.at("resource_id").number, -1);
    EXPECT_EQ(s.at("source_var").array.size(), 3u);
    // The ids are 11, 0 and 12. Reaching 12 shows that the zero before it doesn't end the list.
    EXPECT_EQ(s.at("source_var/2").number, 12);
    EXPECT_EQ(s.at("box/width").number, 40);
    EXPECT_EQ(s.at("fg_color").string, "#12ABFF");  // stored as 0x00FFAB12
    EXPECT_EQ(s.at("hilite_color").string, "#FF0000");
    // The quotes pass through escaping in the output and unescaping in the reader, so this checks
    // that the two agree.
    EXPECT_EQ(s.at("font_name").string, "Font \"Q\"");
    EXPECT_EQ(s.at("font_weight").number, 400);
    EXPECT_EQ(s.at("font_charset").number, 1);
    EXPECT_EQ(s.at("text_flags").string, "0x225");
    std::vector<std::string> names;
    for (const auto& n : s.at("text_flags_names").array) names.push_back(n.string);
    // 0x225 splits into 0x1 center, 0x4 vcenter, 0x20 singleline and 0x200 externalleading. The
    // names are expected from the lowest bit up.
    EXPECT_EQ(names,
              (std::vector<std::string>{"center", "vcenter", "singleline", "externalleading"}));
    EXPECT_EQ(s.at("max_chars").number, 5);
}

TEST(InspectJson, SharedChildListIsShownOnceAndReferredTo) {
    const json::Value doc = fixture_json();
    const json::Value& first = doc.at("gauges/1/elements/0/children/0");
    const json::Value& second = doc.at("gauges/1/elements/0/children/1");
    // The background is number 1, so the first needle is 2. The first gauge's needle is 2 as well:
    // numbering starts again with each gauge.
    EXPECT_EQ(first.at("index").number, 2);
    EXPECT_EQ(first.at("children/0/kind").string, "icon");
    EXPECT_EQ(first.at("children/0/callback").string, "element_callback");
    EXPECT_EQ(second.at("rate_limit").number, 6);
    // Null and not an empty array, which would claim that the needle has no children. The number
    // checked next leads to the element under which they are shown.
    EXPECT_EQ(second.at("children").kind, json::Value::Kind::null);
    EXPECT_EQ(second.at("children_shared_with").number, 2);
}

TEST(InspectJson, MouseListsFromHeaderAndFromInstall) {
    const json::Value doc = fixture_json();
    const json::Value& installed = doc.at("gauges/0/mouse_list");
    EXPECT_EQ(installed.at("source").string, "install");
    EXPECT_EQ(installed.at("records").array.size(), 5u);
    EXPECT_EQ(installed.at("records/0/help_id").string, "0xa439");
    // The opening parent is at depth 0, and what lies inside it is one deeper.
    EXPECT_EQ(installed.at("records/1/depth").number, 1);
    EXPECT_EQ(installed.at("records/1/event_id").string, "0x10144");
    EXPECT_EQ(installed.at("records/1/cursor").number, 5);
    // This child was built with an event id and no function, while the next has a function. Both
    // fields are reported on either record, whichever one is in use.
    EXPECT_EQ(installed.at("records/1/mouse_function").string, "null");
    EXPECT_EQ(installed.at("records/2/mouse_flags").string, "0x20200000");
    EXPECT_EQ(installed.at("records/2/mouse_function").string, "set");
    EXPECT_EQ(installed.at("records/2/box/width").number, 30);
    EXPECT_EQ(installed.at("records/4/type").string, "end_list");
    // The list was supplied, so the note about a missing capture must be absent.
    EXPECT_FALSE(installed.has("notes"));

    const json::Value& header = doc.at("gauges/1/mouse_list");
    EXPECT_EQ(header.at("source").string, "mouse_rect");
    // Pairs of type and depth reduce the nesting to one comparison.
    std::vector<std::pair<std::string, double>> shape;
    for (const auto& r : header.at("records").array)
        shape.emplace_back(r.at("type").string, r.at("depth").number);
    // An end_parent has the depth of the parent it closes, not that of the contents. The outer
    // parent is 0, its two inner pairs are 1, the outer end is back at 0, and so is the end of the
    // list.
    EXPECT_EQ(shape, (std::vector<std::pair<std::string, double>>{{"parent", 0},
                                                                  {"parent", 1},
                                                                  {"end_parent", 1},
                                                                  {"parent", 1},
                                                                  {"end_parent", 1},
                                                                  {"end_parent", 0},
                                                                  {"end_list", 0}}));
    // Record 3 is the second inner parent. Its help id differs from the first one's by one, so
    // mixing up the two would show.
    EXPECT_EQ(header.at("records/3/help_id").string, "0xab4f");
}

TEST(InspectJson, InstallListNotCapturedIsSaidSo) {
    // The third argument is left out, so the inspection knows of no installed lists.
    const json::Value doc = json::parse(inspect_json(fixture::two_gauge_linkage(), "fix.gau"));
    const json::Value& m = doc.at("gauges/0/mouse_list");
    // An unknown list is null. An empty array would say that the gauge installed one without
    // records.
    EXPECT_EQ(m.at("records").kind, json::Value::Kind::null);
    EXPECT_NE(m.at("notes/0").string.find("not captured"), std::string::npos);
    // The version-700 list is in the header whatever the host captured.
    EXPECT_EQ(doc.at("gauges/1/mouse_list/records").array.size(), 7u);
}

TEST(InspectText, TreeIsIndentedAndSharedListReferredBack) {
    const std::string t = fixture_text();
    // The newline in front ties the match to the start of a line, so the exact indentation is
    // checked. Pieces below that lack it may match further along a line.
    EXPECT_NE(t.find("\n  gauge 1: \"FIX SIXTEN\"\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n    version:            610\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n    kill_routine:       null\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n      #1 static_image\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n          #2 needle\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n              #3 icon\n"), std::string::npos) << t;
    EXPECT_NE(t.find("image_flags:     0x40000007 (hidden)\n"), std::string::npos) << t;
    EXPECT_NE(t.find("pictures:        4608, 4611\n"), std::string::npos) << t;
    // The same flag names as in the JSON, in the same order, here joined in brackets after the
    // number.
    EXPECT_NE(t.find("text_flags:      0x225 (center, vcenter, singleline, externalleading)\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("aux_point:    (100, 11)\n"), std::string::npos) << t;
    EXPECT_NE(t.find("              (50, 10)     2.5\n"), std::string::npos) << t;
    EXPECT_NE(t.find("children:     shared with #2, shown above\n"), std::string::npos) << t;
    // The shared icon 5002 appears once, under the first needle.
    EXPECT_EQ(count(t, "resource_id:     5002"), 1u) << t;
}

TEST(InspectText, MouseListsAsIndentedColumns) {
    const std::string t = fixture_text();
    // One unbroken piece of text, so it also checks that no other line comes in between. Each
    // level of depth indents the type by two spaces, inside its column, which keeps the columns
    // after it aligned. The widest type sets where box begins.
    EXPECT_NE(
        t.find(
            "      source: (given at install)\n"
            "      records:\n"
            "        type        box               cursor  help_id  mouse_flags  event_id  "
            "mouse_function\n"
            "        parent      (0, 0, 0, 0)          -1  0xa439   0x0          0x0       null\n"
            "          child     (10, 20, 30, 15)       5  0x0      0x20000000   0x10144   null\n"
            "          child     (40, 20, 30, 15)       1  0x0      0x20200000   0x0       set\n"
            "        end_parent  (0, 0, 0, 0)          -1  0x0      0x0          0x0       null\n"
            "        end_list    (0, 0, 0, 0)          -1  0x0      0x0          0x0       null\n"),
        std::string::npos)
        << t;
    // The second gauge's source line. It has to differ from the one above, so that a reader can
    // tell a captured list from one in the header.
    EXPECT_NE(t.find("      source: the header's mouse_rect\n"), std::string::npos) << t;
}

// Addresses differ from run to run; the output must not carry any.
TEST(InspectOutput, OutputIsReproducibleAndHoldsNoAddress) {
    const std::string text = fixture_text();
    const std::string json_text =
        inspect_json(fixture::two_gauge_linkage(), "fix.gau", fixture::captured_at_install());
    // A second inspection in the same process must give the same text, so no counter or list of
    // visited elements may carry over from the first.
    EXPECT_EQ(text, fixture_text());
    // A sample of the records whose addresses the inspection handles: both headers, one element
    // and one mouse list.
    for (const void* address :
         {static_cast<const void*>(&fixture::six_ten), static_cast<const void*>(&fixture::seven),
          static_cast<const void*>(&fixture::six_ten_needle),
          static_cast<const void*>(fixture::six_ten_mouse)}) {
        // A 64-bit value takes at most 16 hex digits and the closing null, so 32 bytes are ample.
        char hex[32];
        // Written without a 0x prefix, so the search finds the digits whether or not the output
        // puts one in front. It is lower case, like the hex numbers the tests expect elsewhere,
        // apart from the colors.
        std::snprintf(hex, sizeof hex, "%lx",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
        EXPECT_EQ(text.find(hex), std::string::npos) << hex;
        EXPECT_EQ(json_text.find(hex), std::string::npos) << hex;
    }
}

}  // namespace
