/*
 * Parses a 32-bit PE file by hand and compares its relocated words with a loaded image. Headers
 * lead to the section table, which turns image addresses into file offsets, and through it to the
 * relocation blocks. Reads go through one Reader whose ok flag stays false after the first
 * failure, so the parser checks it at a few points instead of after each read.
 */
#include "module_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr uint16_t HIGHLOW = 3;
constexpr std::size_t MOST_SHOWN = 10;

struct Reader {
    const std::vector<uint8_t>& bytes;
    bool ok = true;
    uint32_t u32(std::size_t at) {
        // Past the end the result is 0 and ok drops for good; callers must check ok before relying
        // on a value.
        if (at + 4 > bytes.size()) return ok = false, 0;
        // Little-endian. The top byte is cast first because a byte of 0x80 or more, shifted as an
        // int, would reach the sign bit.
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
    uint16_t u16(std::size_t at) {
        if (at + 2 > bytes.size()) return ok = false, 0;
        return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
};

struct RawSection {
    uint32_t rva, raw_size, raw_offset;
};

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

}  // namespace

ModuleFile read_module_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Reader read{bytes};
    const uint32_t pe = read.u32(0x3C);
    // The 4-byte signature and the 20-byte file header come before the optional header.
    const std::size_t optional = pe + 24;
    const uint16_t section_count = read.u16(pe + 6);
    const std::size_t table = optional + read.u16(pe + 20);
    ModuleFile file;
    file.preferred_base = read.u32(optional + 28);
    file.image_size = read.u32(optional + 56);
    // Data directory 5 is the base relocation table; entries take 8 bytes, so its address lies at
    // optional + 136 and its size at optional + 140.
    const uint32_t relocations_rva = read.u32(optional + 96 + 8 * 5);
    const uint32_t relocations_size = read.u32(optional + 100 + 8 * 5);
    std::vector<RawSection> sections;
    for (uint16_t i = 0; i < section_count; ++i) {
        const std::size_t header = table + 40 * i;
        sections.push_back({read.u32(header + 12), read.u32(header + 16), read.u32(header + 20)});
    }
    // With a section at rva 0x1000 and raw offset 0x400, rva 0x1010 gives 0x410. An address
    // without bytes in the file clears ok.
    auto file_offset = [&](uint32_t rva) -> std::size_t {
        for (const RawSection& s : sections)
            if (rva >= s.rva && rva - s.rva < s.raw_size) return s.raw_offset + (rva - s.rva);
        read.ok = false;
        return 0;
    };
    if (!read.ok || bytes.empty() || relocations_size == 0) {
        error = path + ": no headers or no base relocations to read";
        return {};
    }
    const std::size_t start = file_offset(relocations_rva);
    for (std::size_t block = start; read.ok && block < start + relocations_size;) {
        const uint32_t page = read.u32(block);
        const uint32_t size = read.u32(block + 4);
        // A block's size includes its 8-byte header; a size of 0 would otherwise keep the loop on
        // the same block forever.
        if (size < 8) read.ok = false;
        for (std::size_t at = block + 8; read.ok && at < block + size; at += 2) {
            const uint16_t entry = read.u16(at);
            // The top four bits are the type, the low twelve the offset in the page: 0x3014 in
            // page 0x2000 names the word at 0x2014. Other types, such as the padding entry 0, are
            // skipped.
            if (entry >> 12 != HIGHLOW) continue;
            const uint32_t rva = page + (entry & 0x0FFF);
            file.relocated.push_back({rva, read.u32(file_offset(rva))});
        }
        block += size;
    }
    if (!read.ok) {
        error = path + ": its base relocation table cannot be followed";
        return {};
    }
    return file;
}

std::vector<std::string> unmoved_words(const ModuleFile& file, const void* loaded) {
    const auto base = reinterpret_cast<const uint8_t*>(loaded);
    // Unsigned arithmetic wraps, so moves downwards work too: from 0x10000000 to 0x00400000 delta
    // is 0xF0400000, and 0x10002000 becomes 0x00402000.
    const uint32_t delta = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(loaded)) - file.preferred_base;
    std::vector<std::string> problems;
    std::size_t count = 0;
    for (const RelocatedWord& word : file.relocated) {
        uint32_t value = 0;
        // Copied bytewise, as a relocated word need not be aligned.
        std::memcpy(&value, base + word.rva, sizeof value);
        if (value == word.file_value + delta) continue;
        if (++count <= MOST_SHOWN)
            problems.push_back("the word at " + hex(word.rva) + " holds " + hex(value) + ", not " +
                               hex(word.file_value) + " moved by " + hex(delta));
    }
    // Counting goes on past the limit: 13 bad words give ten lines and "and 3 more".
    if (count > MOST_SHOWN) problems.push_back("and " + std::to_string(count - MOST_SHOWN) + " more");
    return problems;
}
