// The shipped climb records, inspected as the host sees them: its mouse list is
// the one the install routine hands over, captured through the host table.

#include <gtest/gtest.h>

#include <fstream>

#include "climb.h"
#include "fake_panels.h"
#include "inspect.h"
#include "json_reader.h"
#include "module_exports.h"

namespace {

// What the host does before inspecting a version-610 gauge: run install with a
// table that records the mouse list it is given, then kill.
inspect::InstalledMouseLists capture_install_lists(const LINKAGE_VIEW* linkage) {
    // Maps a gauge header to the head of the mouse list it installed. A gauge that records no
    // install call gets no entry.
    inspect::InstalledMouseLists lists;
    // The fake table has to be in place before the loop, because the calls read back below exist
    // only if install reaches the host through it.
    ImportTable.panels.import_ptr = fake::reset({147, 147});
    // The gauge table ends at a null entry, so an empty table skips the loop and returns an empty
    // map.
    for (GAUGEHDR* const* g = linkage_gauge_table(linkage); *g != nullptr; ++g) {
        if ((*g)->version != GAUGE_HEADER_VERSION_610) continue;
        // Drop the calls of the gauge before. Without this, a gauge that installs no list would be
        // given its predecessor's.
        fake::host().calls.clear();
        (*g)->install_routine(nullptr);
        for (const fake::Call& call : fake::host().calls) {
            if (call.operation == "mouse_list_install") {
                // The pointer is passed on and no record is copied here, so the list must still be
                // valid after kill_routine has run. If install handed over several lists, the last
                // would win.
                lists[*g] = static_cast<const MOUSERECT*>(call.first);
            }
        }
        (*g)->kill_routine();
    }
    return lists;
}

// The cast views the module's exported Linkage through the host's type, so the two layouts must
// agree on the fields the inspection reads.
const LINKAGE_VIEW* climb_linkage() { return reinterpret_cast<const LINKAGE_VIEW*>(&Linkage); }

TEST(InspectClimb, HeaderTreeAndScale) {
    const json::Value doc = json::parse(inspect::inspect_json(
        climb_linkage(), "climb.gau", capture_install_lists(climb_linkage())));
    EXPECT_EQ(doc.at("linkage/module_id").string, "0x13");
    EXPECT_EQ(doc.at("gauges").array.size(), 1u);
    // g, and the references taken from it below, point into doc, so doc has to outlive them.
    const json::Value& g = doc.at("gauges/0");
    EXPECT_EQ(g.at("gauge_name").string, "ZEL CLIMB");
    EXPECT_EQ(g.at("version").number, 610);
    EXPECT_EQ(g.at("size_x_mm").number, 145);
    EXPECT_EQ(g.at("update_routine").string, "set");
    // has() looks at direct keys only, so this covers notes on the gauge itself and not those
    // inside its mouse_list.
    EXPECT_FALSE(g.has("notes"));

    const json::Value& background = g.at("elements/0");
    EXPECT_EQ(background.at("kind").string, "static_image");
    EXPECT_EQ(background.at("resource_id").number, 4096);
    EXPECT_EQ(background.at("image_flags").string, "0x7");
    EXPECT_TRUE(background.at("failure_systems").array.empty());

    const json::Value& needle = background.at("children/0");
    EXPECT_EQ(needle.at("kind").string, "needle");
    EXPECT_EQ(needle.at("resource_id").number, 4352);
    EXPECT_EQ(needle.at("position/x").number, 72);
    EXPECT_EQ(needle.at("source_var/0").number, 65);
    EXPECT_EQ(needle.at("callback").string, "value_callback");
    EXPECT_EQ(needle.at("aux_point/x").number, 100);
    EXPECT_EQ(needle.at("aux_point/y").number, 11);
    EXPECT_EQ(needle.at("rate_limit").number, 0);
    EXPECT_EQ(needle.at("scale_size").number, 27);
    const auto& scale = needle.at("scale").array;
    // ASSERT, not EXPECT: front(), back() and scale[13] below would be undefined on a shorter
    // array.
    ASSERT_EQ(scale.size(), 27u);
    EXPECT_EQ(scale.front().at("value").number, -6000);
    EXPECT_EQ(scale.front().at("pt/x").number, 133);
    EXPECT_EQ(scale.front().at("pt/y").number, 80);
    // Index 13 is the middle of 27 points, with 13 on either side, so zero sits halfway between
    // the ends at -6000 and 6000.
    EXPECT_EQ(scale[13].at("value").number, 0);
    EXPECT_EQ(scale[13].at("pt/x").number, 11);
    EXPECT_EQ(scale.back().at("value").number, 6000);
    EXPECT_EQ(scale.back().at("pt/y").number, 63);

    const json::Value& flag = needle.at("children/0");
    EXPECT_EQ(flag.at("kind").string, "icon");
    EXPECT_EQ(flag.at("resource_id").number, 4608);
    EXPECT_EQ(flag.at("image_flags").string, "0x4");
    EXPECT_EQ(flag.at("source_var/0").number, 0);
    EXPECT_EQ(flag.at("pictures/0").number, 4608);
    // The second picture's id is 4608 + 3 = 4611: picture ids step by three, not by one.
    EXPECT_EQ(flag.at("pictures/1").number, 4611);
}

TEST(InspectClimb, MouseListCapturedAtInstall) {
    const json::Value doc = json::parse(inspect::inspect_json(
        climb_linkage(), "climb.gau", capture_install_lists(climb_linkage())));
    const json::Value& m = doc.at("gauges/0/mouse_list");
    EXPECT_EQ(m.at("source").string, "install");
    std::vector<std::string> types;
    for (const auto& r : m.at("records").array) types.push_back(r.at("type").string);
    // Comparing the whole vector checks the number of records and their order at once.
    EXPECT_EQ(types, (std::vector<std::string>{"parent", "end_parent", "end_list"}));
    EXPECT_EQ(m.at("records/0/help_id").string, "0x0");
}

TEST(InspectClimb, TextNamesTheParts) {
    const std::string t =
        inspect::inspect_text(climb_linkage(), "climb.gau", capture_install_lists(climb_linkage()));
    // These pieces carry their leading spaces and newline, so a change of indentation fails the
    // test. They are looked up separately, so their order is not checked here.
    for (const char* line : {
             "  gauge 1: \"ZEL CLIMB\"\n",
             "    size_x_mm:          145\n",
             "      #1 static_image\n",
             "          #2 needle\n",
             "            aux_point:       (100, 11)\n",
             "              (133, 80)   -6000\n",
             "              (133, 63)    6000\n",
             "              #3 icon\n",
             "                pictures:        4608, 4611\n",
             "      source: (given at install)\n",
         }) {
        EXPECT_NE(t.find(line), std::string::npos) << line << "\n---\n" << t;
    }
}

}  // namespace

namespace {

// The README's climb example, less its "…" cuts, is climb's output in order.
TEST(InspectClimb, ReadmeExampleMatchesTheOutput) {
    std::ifstream readme(INSPECT_README);
    // Stop at once if the file can't be opened, and print the path that was tried.
    ASSERT_TRUE(readme) << INSPECT_README;
    std::vector<std::string> example;
    bool in_section = false, in_block = false;
    for (std::string line; std::getline(readme, line);) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test. The flag is never cleared, so the first fenced block after the heading is the one
        // taken.
        if (line.rfind("## Example", 0) == 0) in_section = true;
        if (!in_section) continue;
        if (line.rfind("```", 0) == 0) {
            // The first fence opens the block and the second ends the reading, so later blocks are
            // ignored.
            if (in_block) break;
            in_block = true;
            continue;
        }
        // getline strips the newline. Putting it back makes a match reach the end of its output
        // line, so a README line cut short doesn't pass.
        if (in_block && line.find("…") == std::string::npos) example.push_back(line + "\n");
    }
    // If the heading or the fence were renamed, the example would be empty and the loop below
    // would pass without checking anything.
    ASSERT_GT(example.size(), 20u);
    const std::string t =
        inspect::inspect_text(climb_linkage(), "climb.gau", capture_install_lists(climb_linkage()));
    std::size_t at = 0;
    for (const std::string& line : example) {
        const std::size_t found = t.find(line, at);
        ASSERT_NE(found, std::string::npos) << "README line not in the output, in order: " << line;
        // Continue after the match, so order counts and a repeated line needs a second occurrence.
        // A 10-character line found at 50 moves the next search to 60. Output skipped in between
        // is accepted, which is what allows the cuts.
        at = found + line.size();
    }
}

}  // namespace
