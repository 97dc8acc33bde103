/*
 * Turns the bytes of a version resource into a VersionInfo. read_version_info reads the root node,
 * takes the fixed record from its value, and passes the child blocks it knows to a reader for
 * strings or for translations. Every level goes through read_node and children_of, which hand each
 * child only its parent's bytes. Malformed headers, keys and signatures end the read through
 * throw_format_error, while blocks with other keys are skipped.
 */
#include "pe_file.h"

// A version resource is a tree of nodes, each: total length, value length, type
// (0 binary, 1 text), a terminated UTF-16 key, then, each on a four-byte
// boundary, the value and the child nodes.

namespace {

constexpr uint32_t FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD;
constexpr uint16_t TEXT_VALUE = 1;

struct VersionNode {
    std::string key;
    uint16_t type;
    ByteSpan node;  // the whole node, its length bytes
    // Offsets count from the start of this node, not of the resource. Either one may lie past the
    // node's end when there is no value or there are no children.
    uint64_t value_offset;
    uint16_t value_length;
    uint64_t children_offset;
};

// Rounds up to a multiple of four and leaves multiples alone: 6 becomes 8, and 8 stays 8.
uint64_t align4(uint64_t offset) { return (offset + 3) & ~uint64_t{3}; }

VersionNode read_node(ByteSpan data, uint64_t offset, const char* what) {
    const uint16_t length = read_u16(data, offset, what);
    // Three 16-bit fields precede the key, so a shorter node cannot be valid. The minimum also
    // keeps children_of moving forward, since a zero length would leave it at the same offset for
    // ever.
    if (length < 6) throw_format_error(what, "node at " + hex(offset) + " of length " + std::to_string(length));
    VersionNode node{};
    node.node = sub_bytes(data, offset, length, what);
    node.value_length = read_u16(node.node, 2, what);
    node.type = read_u16(node.node, 4, what);
    const Utf16Text key = read_utf16z(node.node, 6, what);
    if (!key.terminated) throw_format_error(what, "node key at " + hex(offset) + " has no terminator");
    node.key = key.text;
    // The key starts at byte 6 and takes two bytes a unit: with key.units at 12, 6 + 24 = 30
    // rounds up to 32.
    node.value_offset = align4(6 + key.units * 2);
    // A text length is taken as a count of 16-bit characters, a binary one as bytes. This affects
    // only where children are looked for; text_value finds the end of the text by itself.
    const uint64_t value_bytes = node.type == TEXT_VALUE ? uint64_t{node.value_length} * 2 : node.value_length;
    node.children_offset = align4(node.value_offset + value_bytes);
    return node;
}

std::vector<VersionNode> children_of(const VersionNode& parent, const char* what) {
    std::vector<VersionNode> children;
    for (uint64_t offset = parent.children_offset; offset < parent.node.size();) {
        children.push_back(read_node(parent.node, offset, what));
        // A node's length leaves out the padding after it, so a child of 30 bytes at offset 40
        // puts the next one at 72, not 70.
        offset = align4(offset + children.back().node.size());
    }
    return children;
}

// Tools differ on whether a text value's length counts characters or bytes and
// whether it counts the terminator, so the text runs to its terminator or the node's end.
std::string text_value(const VersionNode& node) {
    if (node.value_length == 0 || node.value_offset >= node.node.size()) return {};
    return read_utf16z(node.node, node.value_offset, "version string").text;
}

ByteSpan binary_value(const VersionNode& node, const char* what) {
    return sub_bytes(node.node, node.value_offset, node.value_length, what);
}

// Needs at least from + 4 characters in the key; read_string_file_info checks for eight before
// calling. "040904B0" gives 0x0409 from 0 and 0x04B0 from 4.
uint16_t hex_field(const std::string& key, std::size_t from) {
    uint16_t value = 0;
    for (std::size_t i = from; i < from + 4; ++i) {
        const char c = key[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) throw_format_error("version string table", "key \"" + key + "\" is not eight hex digits");
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

FixedFileInfo read_fixed(ByteSpan value) {
    const char* what = "fixed file info";
    const uint32_t signature = read_u32(value, 0, what);
    if (signature != FIXED_FILE_INFO_SIGNATURE) throw_format_error(what, "signature " + hex(signature));
    // A version is two 32-bit words, the more significant first, each holding two parts with the
    // high half first: 0x00010002 and 0x00030004 give 1, 2, 3, 4.
    auto split = [&](uint64_t offset, uint16_t (&parts)[4]) {
        const uint32_t high = read_u32(value, offset, what);
        const uint32_t low = read_u32(value, offset + 4, what);
        parts[0] = static_cast<uint16_t>(high >> 16);
        parts[1] = static_cast<uint16_t>(high);
        parts[2] = static_cast<uint16_t>(low >> 16);
        parts[3] = static_cast<uint16_t>(low);
    };
    FixedFileInfo fixed{};
    split(8, fixed.file_version);
    split(16, fixed.product_version);
    // The word at 24, the mask of valid flags, is not read, so these flags are kept unmasked.
    fixed.file_flags = read_u32(value, 28, what);
    fixed.file_os = read_u32(value, 32, what);
    fixed.file_type = read_u32(value, 36, what);
    return fixed;
}

void read_string_file_info(const VersionNode& node, VersionInfo& info) {
    for (const VersionNode& table : children_of(node, "version string table")) {
        if (table.key.size() != 8)
            throw_format_error("version string table", "key \"" + table.key + "\" is not eight hex digits");
        VersionStringTable entry{table.key, hex_field(table.key, 0), hex_field(table.key, 4), {}};
        for (const VersionNode& text : children_of(table, "version string"))
            entry.strings.emplace_back(text.key, text_value(text));
        info.string_tables.push_back(std::move(entry));
    }
}

void read_var_file_info(const VersionNode& node, VersionInfo& info) {
    for (const VersionNode& var : children_of(node, "version var")) {
        if (var.key != "Translation") continue;
        const ByteSpan pairs = binary_value(var, "version translation");
        // Each translation is two 16-bit numbers. A tail of fewer than four bytes is ignored, so
        // 10 bytes give two pairs.
        for (uint64_t offset = 0; offset + 4 <= pairs.size(); offset += 4)
            info.translations.push_back(
                {read_u16(pairs, offset, "version translation"), read_u16(pairs, offset + 2, "version translation")});
    }
}

}  // namespace

VersionInfo read_version_info(ByteSpan data) {
    const VersionNode root = read_node(data, 0, "version resource");
    if (root.key != "VS_VERSION_INFO")
        throw_format_error("version resource", "root key \"" + root.key + "\", not VS_VERSION_INFO");
    VersionInfo info;
    // A root without a value is accepted, and info.fixed then stays as constructed.
    if (root.value_length != 0) info.fixed = read_fixed(binary_value(root, "fixed file info"));
    for (const VersionNode& child : children_of(root, "version resource")) {
        if (child.key == "StringFileInfo")
            read_string_file_info(child, info);
        else if (child.key == "VarFileInfo")
            read_var_file_info(child, info);
    }
    return info;
}
