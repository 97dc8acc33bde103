#pragma once
// A small document tree: what the inspection found, independent of how it is
// shown. The record walk builds one; the text and JSON renderers read it.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace inspect {

struct Field;

struct Node {
    enum class Kind {
        none,     // JSON null; text "none"
        boolean,  // JSON true/false; text yes/no
        integer,
        real,
        text,  // data taken from the module (names): quoted in the text form
        word,  // one of the inspector's own words ("set", "needle"): bare in the text form
        hex,   // unsigned number shown as 0x…, a JSON string; flags may name bits
        object,
        list,
    };
    enum class Layout {
        block,    // one field or item per line
        inline_,  // on one line: "(72, 11)" in text, {"x": 72, "y": 11} in JSON
        table,    // a list of flat objects shown as aligned columns in text
    };

    Kind kind = Kind::none;
    Layout layout = Layout::block;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
    // hex only: a flags word names the bits it knows that are set; its JSON form
    // adds a "<key>_names" list beside it, empty when none is set.
    bool is_flags = false;
    std::vector<std::string> flag_names;
    std::vector<Field> fields;  // object
    std::vector<Node> items;    // list
    // Text form only: a heading line for an object shown as a list item.
    std::string title;
    // Table only: the integer field whose value indents a row's first column
    // (two spaces a step); it is not shown as a column.
    std::string indent_key;
};

enum class Shown { both, json_only, text_only };

struct Field {
    std::string key;
    Node value;
    Shown shown = Shown::both;
};

Node none();
Node boolean(bool value);
Node integer(int64_t value);
Node real(double value);
Node text(std::string value);
Node word(std::string value);
Node hex(uint32_t value);
Node flags(uint32_t value, std::vector<std::string> names);
Node object(Node::Layout layout = Node::Layout::block);
Node list(Node::Layout layout = Node::Layout::block);
Node point(int32_t x, int32_t y);

// Appends a field to an object and returns the object, for chained building.
Node& add(Node& object, std::string key, Node value, Shown shown = Shown::both);
// Appends a line to the object's "notes" list, creating it on first use.
void add_note(Node& object, std::string note);
const Node* find(const Node& object, const std::string& key);

// A message from words and numbers: join("scale_size ", 2000, " is over ", 1024).
// Appending, rather than "text" + std::string, also keeps GCC 12 from a false
// -Wrestrict warning when it optimises.
inline void append_part(std::string& out, std::string_view part) { out += part; }
template <std::integral T>
void append_part(std::string& out, T number) {
    out += std::to_string(number);
}
template <typename... Parts>
std::string join(const Parts&... parts) {
    std::string out;
    (append_part(out, parts), ...);
    return out;
}

}  // namespace inspect
