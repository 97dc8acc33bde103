// Records from a file are not to be trusted: cycles, unterminated lists, huge
// counts and nulls end in a note, never in a loop or a read past the records.
// The sanitizers catch any read beyond the arrays built here.

#include <gtest/gtest.h>

#include <vector>

#include "inspect.h"
#include "json_reader.h"
#include "module_exports.h"

namespace {

// One gauge built at run time; the test shapes its records before inspecting.
struct Module {
    // The table has one slot for the gauge, filled by the constructor, and a second that stays
    // null.
    GAUGESLINKAGE<1> linkage{LINKAGE_MODULE_ID, nullptr, nullptr, 0, 0, 0, {nullptr, nullptr}};
    GAUGEHDR header{};
    ELEMENT_STATIC_IMAGE root{};
    // This array and the header point into the object itself, so a Module has to stay where it was
    // built; a copy would still point at the records of the first one.
    ELEMENT_HEADER* roots[2] = {&root.header, nullptr};

    Module() {
        header.version = GAUGE_HEADER_VERSION_610;
        header.gauge_name = "ROBUST";
        header.elements_list = roots;
        root.header.element_type = ELEMENT_TYPE_STATIC_IMAGE;
        root.header.gauge_header = &header;
        linkage.gauge_table[0] = &header;
    }
    const LINKAGE_VIEW* view() const { return reinterpret_cast<const LINKAGE_VIEW*>(&linkage); }
    // Each call inspects the records afresh, so a test may change them between calls and see the
    // new result. Output that does not parse throws here and fails the test.
    json::Value json(const inspect::InstalledMouseLists& lists = {}) const {
        return json::parse(inspect::inspect_json(view(), "robust.gau", lists));
    }
    std::string text(const inspect::InstalledMouseLists& lists = {}) const {
        return inspect::inspect_text(view(), "robust.gau", lists);
    }
};

std::vector<std::string> notes(const json::Value& owner) {
    std::vector<std::string> out;
    // An owner without notes has no such key, and at() would throw on it, so that case gives an
    // empty list.
    if (!owner.has("notes")) return out;
    for (const auto& n : owner.at("notes").array) out.push_back(n.string);
    return out;
}

// Matching a part of the note lets the tests name the telling words and leave the rest of the
// sentence free.
bool has_note(const json::Value& owner, const std::string& part) {
    for (const auto& n : notes(owner)) {
        if (n.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(InspectRobustness, ElementThatListsItsOwnParentIsAReference) {
    Module m;
    ELEMENT_ICON icon{};
    icon.header.element_type = ELEMENT_TYPE_ICON;
    ELEMENT_HEADER* back_to_root[] = {&m.root.header, nullptr};
    ELEMENT_HEADER* root_children[] = {&icon.header, nullptr};
    // The root is numbered 1 and the icon 2. The icon's list leads back to the root, which must
    // come out as a reference to number 1 and not be walked again.
    icon.header.next_element = back_to_root;
    m.root.header.next_element = root_children;
    const json::Value doc = m.json();
    const json::Value& again = doc.at("gauges/0/elements/0/children/0/children/0");
    EXPECT_EQ(again.at("same_as").number, 1);
    EXPECT_NE(m.text().find("#1 again, shown above"), std::string::npos);
}

TEST(InspectRobustness, ListThatContainsItsOwnOwnerIsShownOnce) {
    Module m;
    ELEMENT_NEEDLE needle{};
    needle.header.element_type = ELEMENT_TYPE_NEEDLE;
    ELEMENT_HEADER* loop[] = {&needle.header, nullptr};
    needle.header.next_element = loop;  // the needle's list holds the needle itself
    // The root and the needle now name the same array. The root is walked first and claims the
    // list as number 1, so the needle, number 2, only points back to it.
    m.root.header.next_element = loop;
    const json::Value doc = m.json();
    const json::Value& n = doc.at("gauges/0/elements/0/children/0");
    EXPECT_EQ(n.at("children_shared_with").number, 1);
    // A list naming the gauge's own elements_list refers to it as such.
    m.root.header.next_element = m.roots;
    // The value 0 stands for the gauge's own list, since element numbers start at 1.
    EXPECT_EQ(m.json().at("gauges/0/elements/0/children_shared_with").number, 0);
    EXPECT_NE(m.text().find("shared with the gauge's elements_list"), std::string::npos);
}

TEST(InspectRobustness, DeepTreeStopsAtTheDepthLimit) {
    Module m;
    // With the limit at 64 this builds a chain of 70 icons, enough to run past it by several
    // levels.
    constexpr std::size_t levels = inspect::max_tree_depth + 6;
    std::vector<ELEMENT_ICON> chain(levels);
    // Both vectors get their full size up front, so the addresses stored in the loop stay valid.
    std::vector<std::array<ELEMENT_HEADER*, 2>> lists(levels);
    ELEMENT_HEADER* parent_list[] = {&chain[0].header, nullptr};
    m.root.header.next_element = parent_list;
    for (std::size_t i = 0; i < levels; ++i) {
        chain[i].header.element_type = ELEMENT_TYPE_ICON;
        // The last icon keeps a null next_element, which ends the chain.
        if (i + 1 < levels) {
            lists[i] = {&chain[i + 1].header, nullptr};
            chain[i].header.next_element = lists[i].data();
        }
    }
    json::Value doc = m.json();
    const json::Value* e = &doc.at("gauges/0/elements/0");
    std::size_t depth = 1;
    // At the limit children is null and not an array, which ends this descent. The root counts as
    // level 1, so 63 icons are reached below it.
    while (e->at("children").kind == json::Value::Kind::array && !e->at("children").array.empty()) {
        e = &e->at("children/0");
        ++depth;
    }
    EXPECT_EQ(depth, inspect::max_tree_depth);
    EXPECT_TRUE(has_note(*e, "deeper than 64 levels"));
}

TEST(InspectRobustness, UnterminatedMouseListStopsAtTheCap) {
    Module m;
    // None of the 4106 records is an end_list, so only the cap can stop the walk. The ten spare
    // records lie inside the array but must not show up in the output.
    std::vector<MOUSERECT> records(inspect::max_list_entries + 10,
                                   mouse_child_event({1, 2, 3, 4}, 5, 0x20000000, 0x10144));
    records[0] = mouse_parent({0, 0, 0, 0}, 0);
    // The gauge's header is paired with the list installed for it, which is how the inspector
    // finds the mouse list for this gauge.
    const json::Value doc = m.json({{&m.header, records.data()}});
    const json::Value& list = doc.at("gauges/0/mouse_list");
    EXPECT_EQ(list.at("records").array.size(), inspect::max_list_entries);
    EXPECT_TRUE(has_note(list, "no end_list record within 4096 records"));
}

TEST(InspectRobustness, MouseListShapeFaultsAreNoted) {
    Module m;
    // Record 0 closes a parent when none is open, record 1 opens one that is never closed, record
    // 2 has both an event id and a function, and record 3 has an unknown type.
    MOUSERECT unbalanced[] = {
        mouse_end_parent(),
        mouse_parent({0, 0, 0, 0}, 0),
        {MOUSE_RECT_CHILD,
         {0, 0, 5, 5},
         5,
         0,
         0x20000000,
         0x10144,
         [](int32_t, int32_t) GAUGE_CALL -> int32_t { return 0; },
         nullptr},
        {9, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr, nullptr},
        mouse_end_list(),
    };
    const json::Value doc = m.json({{&m.header, unbalanced}});
    const json::Value& list = doc.at("gauges/0/mouse_list");
    EXPECT_TRUE(has_note(list, "record 0 ends a parent that is not open"));
    EXPECT_TRUE(has_note(list, "record 2 has both an event_id and a mouse_function"));
    EXPECT_TRUE(has_note(list, "1 parent(s) still open"));
    // An unknown type still gets its row, and the walk goes on to the end_list record after it.
    EXPECT_EQ(list.at("records/3/type").string, "unknown 9");
}

TEST(InspectRobustness, OversizedCountsAreReportedNotRead) {
    Module m;
    // The array holds a single point while the needle claims 2000, so reading by the claimed count
    // would leave the array.
    NONLINEARITY one_point[] = {{{1, 1}, 0, 0}};
    ELEMENT_NEEDLE needle{};
    needle.header.element_type = ELEMENT_TYPE_NEEDLE;
    needle.scale = one_point;
    needle.scale_size = 2000;
    ELEMENT_NEEDLE no_scale{};
    no_scale.header.element_type = ELEMENT_TYPE_NEEDLE;
    no_scale.scale_size = 3;
    ELEMENT_ICON icon{};
    icon.header.element_type = ELEMENT_TYPE_ICON;
    // This is the largest 32-bit count, 4294967295, and it must be refused before a list of that
    // length is built.
    icon.picture_count = 0xFFFFFFFF;
    ELEMENT_HEADER* children[] = {&needle.header, &no_scale.header, &icon.header, nullptr};
    m.root.header.next_element = children;
    const json::Value doc = m.json();
    const json::Value& big = doc.at("gauges/0/elements/0/children/0");
    // The claimed size is still reported, so a reader can see why the scale itself is null.
    EXPECT_EQ(big.at("scale_size").number, 2000);
    EXPECT_EQ(big.at("scale").kind, json::Value::Kind::null);
    EXPECT_TRUE(has_note(big, "scale_size 2000 is over 1024"));
    EXPECT_TRUE(has_note(doc.at("gauges/0/elements/0/children/1"), "scale is null"));
    const json::Value& many = doc.at("gauges/0/elements/0/children/2");
    EXPECT_EQ(many.at("pictures").kind, json::Value::Kind::null);
    EXPECT_TRUE(has_note(many, "picture_count 4294967295 is over 1024"));
}

TEST(InspectRobustness, UnterminatedListsOfElementsAndFailuresStopAtTheCap) {
    Module m;
    // An entry with key 0 would end the list. Every entry here has key 1, so the walk has to stop
    // by itself.
    std::vector<FAILURE_RECORD> failures(inspect::max_list_entries + 5, FAILURE_RECORD{1, 3, 0});
    m.root.header.failure_systems = failures.data();
    // One icon named over and over: after the first it is a reference each time,
    // so only the list's own cap stops the walk.
    ELEMENT_ICON icon{};
    icon.header.element_type = ELEMENT_TYPE_ICON;
    std::vector<ELEMENT_HEADER*> children(inspect::max_list_entries + 5, &icon.header);
    m.root.header.next_element = children.data();
    const json::Value doc = m.json();
    const json::Value& root = doc.at("gauges/0/elements/0");
    EXPECT_EQ(root.at("failure_systems").array.size(), inspect::max_list_entries);
    EXPECT_TRUE(has_note(root, "failure list has no end entry"));
    EXPECT_EQ(root.at("children").array.size(), inspect::max_list_entries);
    // Entry 0 is the icon itself, shown as number 2. Entries 1 to 4095 are references to it, and
    // 4095 is the last one under the cap.
    EXPECT_EQ(root.at("children/4095/same_as").number, 2);
    EXPECT_TRUE(has_note(root, "element list has no end within 4096 entries"));
}

TEST(InspectRobustness, ElementBudgetHoldsAcrossLists) {
    Module m;
    // Two lists of 3000 each stay under the 4096 entries allowed per list, but together they
    // exceed the 4096 elements allowed per gauge.
    constexpr std::size_t half = 3000;
    std::vector<ELEMENT_ICON> icons(2 * half);
    std::vector<ELEMENT_HEADER*> first(half + 1, nullptr), second(half + 1, nullptr);
    for (std::size_t i = 0; i < 2 * half; ++i) {
        icons[i].header.element_type = ELEMENT_TYPE_ICON;
        (i < half ? first[i] : second[i - half]) = &icons[i].header;
    }
    m.root.header.next_element = first.data();
    // The walk goes down before it goes on: the root is 1, the first icon 2, and the second list
    // takes 3 to 3002. The rest of the first list then gets 3003 to 4096, where the budget ends.
    icons[0].header.next_element = second.data();
    const json::Value doc = m.json();
    const std::string text = m.text();
    EXPECT_TRUE(has_note(doc.at("gauges/0"), "more than 4096 elements"));
    EXPECT_NE(text.find("#4096 icon"), std::string::npos);
    // The trailing space keeps the search to a heading with exactly this number.
    EXPECT_EQ(text.find("#4097 "), std::string::npos);
}

TEST(InspectRobustness, NullsAndOddValuesAreShownAsSuch) {
    // A null linkage must still give a document that parses, with a null field and a note.
    const json::Value none = json::parse(inspect::inspect_json(nullptr, "empty.gau"));
    EXPECT_EQ(none.at("linkage").kind, json::Value::Kind::null);
    EXPECT_TRUE(has_note(none, "no Linkage record"));

    Module m;
    // Several fields are spoiled at once, and each must get its own null or note without hiding
    // the others.
    m.linkage.module_id = 0x12;
    m.header.version = 999;
    m.header.gauge_name = nullptr;
    m.header.elements_list = nullptr;
    json::Value doc = m.json();
    EXPECT_EQ(doc.at("linkage/module_init").string, "null");
    EXPECT_TRUE(has_note(doc.at("linkage"), "module_id is not 0x13"));
    const json::Value& g = doc.at("gauges/0");
    EXPECT_EQ(g.at("gauge_name").kind, json::Value::Kind::null);
    EXPECT_EQ(g.at("elements").kind, json::Value::Kind::null);
    EXPECT_TRUE(has_note(g, "neither 610 nor 700"));
    EXPECT_TRUE(has_note(g, "elements_list is null"));
    EXPECT_NE(m.text().find("gauge 1: (no name)"), std::string::npos);

    Module two_roots;
    // The same root is listed twice. Both entries count as roots, but the second is shown as a
    // reference to number 1.
    ELEMENT_HEADER* roots[] = {&two_roots.root.header, &two_roots.root.header, nullptr};
    two_roots.header.elements_list = roots;
    const json::Value twice = two_roots.json();
    EXPECT_TRUE(has_note(twice.at("gauges/0"), "holds 2 roots"));
    EXPECT_EQ(twice.at("gauges/0/elements/1/same_as").number, 1);
}

TEST(InspectRobustness, UnterminatedNamesAreCut) {
    Module m;
    // The buffer is 296 bytes long, so a reader that stops at 256 stays inside it.
    const std::vector<char> long_name(inspect::max_name_bytes + 40, 'N');  // no zero anywhere
    m.header.gauge_name = long_name.data();
    ELEMENT_STRING s{};
    s.header.element_type = ELEMENT_TYPE_STRING;
    // All 32 bytes are filled, which leaves no room for a terminator in the field.
    for (char& c : s.font_name) c = 'F';
    ELEMENT_HEADER* children[] = {&s.header, nullptr};
    m.root.header.next_element = children;
    const json::Value doc = m.json();
    EXPECT_EQ(doc.at("gauges/0/gauge_name").string, std::string(inspect::max_name_bytes, 'N'));
    EXPECT_TRUE(has_note(doc.at("gauges/0"), "gauge_name has no end within 256 bytes"));
    EXPECT_EQ(doc.at("gauges/0/elements/0/children/0/font_name").string, std::string(32, 'F'));
    EXPECT_TRUE(has_note(doc.at("gauges/0/elements/0/children/0"), "without an ending zero"));
}

TEST(InspectRobustness, UnknownKindShowsItsHeaderAndOddBytesStayValidJson) {
    Module m;
    // Only a bare header exists here, so treating it as one of the known kinds would read beyond
    // the object.
    ELEMENT_HEADER odd{};
    odd.element_type = 9;
    odd.resource_id = 77;
    ELEMENT_HEADER* children[] = {&odd, nullptr};
    m.root.header.next_element = children;
    m.header.gauge_name = "Jauge \xe9\x01\"";
    const json::Value doc = m.json();  // parse() rejects raw bytes above 0x7f
    EXPECT_EQ(doc.at("gauges/0/gauge_name").string, "Jauge \xe9\x01\"");
    const json::Value& e = doc.at("gauges/0/elements/0/children/0");
    EXPECT_EQ(e.at("kind").string, "unknown 9");
    EXPECT_EQ(e.at("resource_id").number, 77);
    // The callback fields belong to the known kinds, so an unknown one must not have any.
    EXPECT_FALSE(e.has("callback"));
    EXPECT_NE(m.text().find("gauge 1: \"Jauge \\xe9\\x01\\\"\""), std::string::npos) << m.text();
}

TEST(InspectRobustness, CallbackInTheSlotTheVersionDoesNotUseIsNoted) {
    Module m;
    ELEMENT_NEEDLE needle{};
    needle.header.element_type = ELEMENT_TYPE_NEEDLE;
    // The gauge keeps version 610 from the constructor, so a function in this slot is the mismatch
    // the note should report.
    needle.element_callback = [](ELEMENT_HEADER*) GAUGE_CALL -> double { return 0; };
    ELEMENT_HEADER* children[] = {&needle.header, nullptr};
    m.root.header.next_element = children;
    const json::Value doc = m.json();
    const json::Value& n = doc.at("gauges/0/elements/0/children/0");
    EXPECT_EQ(n.at("callback").string, "element_callback");
    EXPECT_TRUE(has_note(n, "a version-610 gauge's host calls value_callback"));
}

}  // namespace
