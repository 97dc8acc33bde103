/*
 * Builds document nodes, one function per kind, and adds fields and notes to objects. A node is a
 * plain value that owns its children. The kind tells which member holds the data: word shares
 * `text` with text, and hex shares `integer` with integer.
 */
#include "document.h"

namespace inspect {

Node none() { return Node{}; }

Node boolean(bool value) {
    Node n;
    n.kind = Node::Kind::boolean;
    n.boolean = value;
    return n;
}

Node integer(int64_t value) {
    Node n;
    n.kind = Node::Kind::integer;
    n.integer = value;
    return n;
}

Node real(double value) {
    Node n;
    n.kind = Node::Kind::real;
    n.real = value;
    return n;
}

Node text(std::string value) {
    Node n;
    n.kind = Node::Kind::text;
    n.text = std::move(value);
    return n;
}

Node word(std::string value) {
    Node n;
    n.kind = Node::Kind::word;
    n.text = std::move(value);
    return n;
}

Node hex(uint32_t value) {
    Node n;
    n.kind = Node::Kind::hex;
    n.integer = value;
    return n;
}

Node flags(uint32_t value, std::vector<std::string> names) {
    Node n = hex(value);
    n.is_flags = true;
    n.flag_names = std::move(names);
    return n;
}

Node object(Node::Layout layout) {
    Node n;
    n.kind = Node::Kind::object;
    n.layout = layout;
    return n;
}

Node list(Node::Layout layout) {
    Node n;
    n.kind = Node::Kind::list;
    n.layout = layout;
    return n;
}

// Goes through add(), so x comes before y in the field order.
Node point(int32_t x, int32_t y) {
    Node n = object(Node::Layout::inline_);
    add(n, "x", integer(x));
    add(n, "y", integer(y));
    return n;
}

// Appends without looking for the key; with a repeated key, find() returns the earlier field.
Node& add(Node& object_node, std::string key, Node value, Shown shown) {
    object_node.fields.push_back(Field{std::move(key), std::move(value), shown});
    return object_node;
}

void add_note(Node& object_node, std::string note) {
    for (Field& f : object_node.fields) {
        if (f.key == "notes") {
            // Expects an existing "notes" field to be a list, since it appends to items whatever
            // the kind.
            f.value.items.push_back(word(std::move(note)));
            return;
        }
    }
    Node notes = list();
    notes.items.push_back(word(std::move(note)));
    add(object_node, "notes", std::move(notes));
}

// Null when the key is absent. The pointer leads into the object's own fields, and a later add()
// to that object may move them and leave it dangling.
const Node* find(const Node& object_node, const std::string& key) {
    for (const Field& f : object_node.fields) {
        if (f.key == key) return &f.value;
    }
    return nullptr;
}

}  // namespace inspect
