// The two forms of a small hand-built document, compared whole.

#include <gtest/gtest.h>

#include <cmath>

#include "json_reader.h"
#include "render.h"

namespace inspect {
namespace {

// Each field here picks out a case where the JSON and text forms differ, so a change to this
// document needs both expected strings below changed with it.
Node sample() {
    Node doc = object();
    add(doc, "name", text(std::string("a\"b\\c\nd\x01\xe9")));
    add(doc, "at", point(72, -11));
    Node flagged = object();
    add(flagged, "image_flags", flags(0x40000007, {"hidden"}));
    // With no names the JSON still carries an empty mouse_flags_names array, while the text form
    // drops the parentheses.
    add(flagged, "mouse_flags", flags(0x20000000, {}));
    add(flagged, "help_id", hex(0xab4e));
    // JSON has no number for NaN, so the expected output holds the string "nan".
    add(flagged, "ratio", real(std::nan("")));
    add(flagged, "id", integer(65), Shown::json_only);
    add(flagged, "shown_as", word("text only"), Shown::text_only);
    add(doc, "record", std::move(flagged));
    Node rows = list(Node::Layout::table);
    // JSON keeps depth as an ordinary field. The text form drops that column and indents the first
    // cell two spaces per level instead, so child at depth 1 sits two columns right of parent.
    rows.indent_key = "depth";
    for (auto [depth, type] :
         {std::pair{0, "parent"}, std::pair{1, "child"}, std::pair{0, "end_list"}}) {
        Node row = object(Node::Layout::inline_);
        add(row, "depth", integer(depth));
        add(row, "type", word(type));
        add(row, "value", real(depth * 2.5));
        rows.items.push_back(std::move(row));
    }
    add(doc, "rows", std::move(rows));
    Node items = list();
    Node titled = object();
    // A title becomes a heading in the text form and does not appear in the JSON.
    titled.title = "#1 needle";
    add(titled, "ids", [] {
        Node ids = list();
        ids.items.push_back(integer(4608));
        ids.items.push_back(integer(4611));
        return ids;
    }());
    add(titled, "none_here", list());
    items.items.push_back(std::move(titled));
    add(doc, "items", std::move(items));
    return doc;
}

TEST(InspectRender, JsonEscapesTextsAndKeepsFieldOrder) {
    const std::string expected =
        "{\n"
        "  \"name\": \"a\\\"b\\\\c\\nd\\u0001\\u00e9\",\n"
        "  \"at\": {\"x\": 72, \"y\": -11},\n"
        "  \"record\": {\n"
        "    \"image_flags\": \"0x40000007\",\n"
        "    \"image_flags_names\": [\"hidden\"],\n"
        "    \"mouse_flags\": \"0x20000000\",\n"
        "    \"mouse_flags_names\": [],\n"
        "    \"help_id\": \"0xab4e\",\n"
        "    \"ratio\": \"nan\",\n"
        "    \"id\": 65\n"
        "  },\n"
        "  \"rows\": [\n"
        "    {\"depth\": 0, \"type\": \"parent\", \"value\": 0},\n"
        "    {\"depth\": 1, \"type\": \"child\", \"value\": 2.5},\n"
        "    {\"depth\": 0, \"type\": \"end_list\", \"value\": 0}\n"
        "  ],\n"
        "  \"items\": [\n"
        "    {\n"
        "      \"ids\": [4608, 4611],\n"
        "      \"none_here\": []\n"
        "    }\n"
        "  ]\n"
        "}\n";
    EXPECT_EQ(render_json(sample()), expected);
}

TEST(InspectRender, JsonReadsBackToTheSameTexts) {
    const json::Value doc = json::parse(render_json(sample()));
    EXPECT_EQ(doc.at("name").string, std::string("a\"b\\c\nd\x01\xe9"));
    EXPECT_EQ(doc.at("rows/1/value").number, 2.5);
    EXPECT_EQ(doc.at("at/y").number, -11);
}

TEST(InspectRender, TextAlignsKeysIndentsRowsAndHidesJsonOnlyFields) {
    // Keys are padded to the longest one shown in the same object, so help_id gets five spaces to
    // line up with image_flags. The hidden id field takes no line.
    const std::string expected =
        "name: \"a\\\"b\\\\c\\x0ad\\x01\\xe9\"\n"
        "at:   (72, -11)\n"
        "record:\n"
        "  image_flags: 0x40000007 (hidden)\n"
        "  mouse_flags: 0x20000000\n"
        "  help_id:     0xab4e\n"
        "  ratio:       nan\n"
        "  shown_as:    text only\n"
        "rows:\n"
        "  type      value\n"
        "  parent        0\n"
        "    child     2.5\n"
        "  end_list      0\n"
        "items:\n"
        "  #1 needle\n"
        "    ids:       4608, 4611\n"
        "    none_here: none\n";
    EXPECT_EQ(render_text(sample()), expected);
}

}  // namespace
}  // namespace inspect
