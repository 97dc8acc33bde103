/*
 * Checks a parsed PeFile against the form the modules must have and reports the result to the test
 * framework. The helpers add a line to a shared Problems list instead of stopping at the first
 * fault, and verdict turns the list into one assertion result, so a single run shows what is wrong
 * across headers, exports, imports and sections. The public functions are independent of each
 * other and read nothing but the PeFile and the expected values they are given.
 */
#include "shipped_module_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using Problems = std::vector<std::string>;

// An empty list is success; otherwise the failure message has one line for each problem, in the
// order the checks found them.
testing::AssertionResult verdict(const Problems& problems) {
    if (problems.empty()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    for (const std::string& problem : problems) failure << "\n  " << problem;
    return failure;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, so a char with its top bit set must
    // become unsigned first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool starts_with_any(const std::string& name, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return name.starts_with(p); });
}

// The C and C++ runtimes the toolchains link by default.
bool is_runtime_dll(const std::string& lower_name) {
    // These are prefixes in lower case, so the caller must lower the name first. Versioned names
    // match too: "msvcr120.dll" begins with "msvcr".
    return starts_with_any(lower_name, {"msvcrt", "msvcp", "msvcr", "ucrtbase", "vcruntime", "api-ms-win-crt-",
                                        "libgcc", "libstdc++", "libwinpthread", "crtdll"});
}

void check_headers(const PeFile& pe, Problems& problems) {
    if (pe.pe32_plus) problems.push_back("is PE32+, not PE32");
    if (pe.machine != PE_MACHINE_I386) problems.push_back("machine " + hex(pe.machine) + ", not i386 (0x14c)");
    if (!is_dll(pe)) problems.push_back("is not marked as a DLL");
    // The match is exact: 3.10 and 5.1 are both reported.
    if (pe.subsystem_version != VersionPair{4, 0})
        problems.push_back("subsystem version " + std::to_string(pe.subsystem_version.major) + "." +
                           std::to_string(pe.subsystem_version.minor) + ", not 4.0");
    if (pe.has_tls) problems.push_back("has a TLS directory");
    // A missing entry point is reported by itself, because entry_in_executable_section is false in
    // that case too and would give a second, misleading message.
    if (pe.entry_point_rva == 0)
        problems.push_back("has no entry point");
    else if (!pe.entry_in_executable_section)
        problems.push_back("entry point " + hex(pe.entry_point_rva) + " lies in no executable section" +
                           (pe.entry_section.empty() ? "" : " (in " + pe.entry_section + ")"));
}

void check_exports(const PeFile& pe, Problems& problems) {
    std::vector<std::string> names;
    // An export without a name is listed by its ordinal, as "#3", so it counts as an extra export
    // in the comparison below.
    for (const Export& e : pe.exports) names.push_back(e.name.empty() ? "#" + std::to_string(e.ordinal) : e.name);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // Comparing sorted copies ignores the order in the file but still catches a missing, extra or
    // repeated name. The message uses the unsorted list, which shows the file's own order.
    if (sorted != std::vector<std::string>{"ImportTable", "Linkage"}) {
        std::string listed;
        for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
        problems.push_back("exports {" + listed + "}, not exactly Linkage and ImportTable");
    }
    for (const Export& e : pe.exports) {
        // The forwarded case comes first because a forwarder's address also lies in a section, the
        // one with the export directory, and would otherwise pass as data.
        if (e.forwarded)
            problems.push_back("export " + e.name + " is forwarded to another DLL");
        else if (e.section.empty())
            problems.push_back("export " + e.name + " points into no section");
        else if (e.in_executable_section)
            problems.push_back("export " + e.name + " points at code (section " + e.section + "), not data");
    }
}

void check_imports(const PeFile& pe, Problems& problems) {
    for (const Import& import : pe.imports) {
        // DLL names are compared without regard to case, as Windows does, so "KERNEL32.dll" and
        // "kernel32.DLL" are both accepted.
        const std::string name = lower(import.dll);
        if (name == "kernel32.dll" || name == "user32.dll") continue;
        // Being a runtime changes just the wording; a DLL other than the two above is a problem
        // either way.
        problems.push_back("imports from " + import.dll +
                           (is_runtime_dll(name) ? " (a C or C++ runtime)" : ", not only KERNEL32.dll and USER32.dll"));
    }
}

// Sections that hold routines some start-up code would run before DllMain; the
// modules have no such code, so anything listed there would never run.
void check_constructor_sections(const PeFile& pe, Problems& problems) {
    for (const Section& section : pe.sections) {
        // Prefixes are used where the linker input may carry a suffix, such as ".CRT$XCU" or
        // ".init_array.00100".
        const bool constructor_section = section.name == ".ctors" || section.name == ".dtors" ||
                                         section.name.starts_with(".init_array") ||
                                         section.name.starts_with(".fini_array") || section.name.starts_with(".CRT");
        // An empty section of such a name holds no routines and is let through.
        if (constructor_section && (section.raw_size != 0 || section.virtual_size != 0))
            problems.push_back("has a run-time constructor section " + section.name);
    }
}

// The GNU linker folds .ctors and .dtors into .text as lists of absolute
// addresses between a -1 word and a 0 word. A module with a dynamic initialiser
// shows as such a list with entries that point into code, and as a module has
// no start-up code, nothing would ever call them.
void check_constructor_lists(const PeFile& pe, Problems& problems) {
    // The scan reads 4-byte addresses, which fit PE32 alone. check_headers has already reported a
    // PE32+ file.
    if (pe.pe32_plus) return;
    auto points_into_code = [&](uint32_t address) {
        // List entries are absolute addresses at the preferred base, while sections are found by
        // RVA. An address below the base is turned away first, since the unsigned subtraction
        // would wrap.
        if (address < pe.image_base) return false;
        const Section* target = section_containing(pe.sections, address - pe.image_base);
        return target != nullptr && is_executable(*target);
    };
    for (const Section& section : pe.sections) {
        if (!is_executable(section)) continue;
        const ByteSpan bytes(section.contents);
        // The scan moves in 4-byte steps from the section's start, so it finds lists aligned to
        // four bytes. The bound leaves room for at least the -1 word and one word after it, and
        // keeps the reads below from throwing.
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 4) {
            if (read_u32(bytes, at, "code") != 0xFFFFFFFF) continue;
            std::size_t entries = 0;
            std::size_t next = at + 4;
            // The walk stops at the first word that is not an address in code, which for a real
            // list is its closing 0.
            while (next + 4 <= bytes.size() && points_into_code(read_u32(bytes, next, "code"))) {
                ++entries;
                next += 4;
            }
            // Both an entry and the closing 0 are required, because a -1 word alone is common in
            // code. With image base 0x10000000 and code at RVA 0x1050, the words FFFFFFFF,
            // 10001050, 00000000 are a list of one routine. FFFFFFFF, 00000000 is an empty list
            // and is not reported.
            if (entries > 0 && next + 4 <= bytes.size() && read_u32(bytes, next, "code") == 0)
                problems.push_back("section " + section.name + " holds a constructor list of " +
                                   std::to_string(entries) + " routine(s) at " +
                                   hex(section.virtual_address + at));
        }
    }
}

std::string size_text(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

void check_bitmap(const BitmapResource& bitmap, const ExpectedBitmap& expected, Problems& problems) {
    const std::string label = "bitmap " + std::to_string(expected.id);
    const BitmapInfo& info = bitmap.info;
    if (info.bit_count != 8)
        problems.push_back(label + " has " + std::to_string(info.bit_count) + " bits per pixel, not 8");
    if (info.compression != 0)
        problems.push_back(label + " is compressed (compression " + std::to_string(info.compression) + ")");
    // A top-down bitmap has a negative height, so -32 matches an expected 32. Widening before abs
    // matters: the lowest 32-bit value has no positive counterpart in 32 bits.
    const int64_t height = std::abs(int64_t{info.height});
    if (info.width != expected.width || height != expected.height)
        problems.push_back(label + " is " + size_text(info.width, height) + ", not " +
                           size_text(expected.width, expected.height));
    if (info.planes != 1) problems.push_back(label + " has " + std::to_string(info.planes) + " planes");
    // Eight bits per pixel can address 256 colours, so a smaller palette is fine and a larger one
    // is not.
    if (info.palette_entries > 256)
        problems.push_back(label + " has a palette of " + std::to_string(info.palette_entries) + " colours");
    // expected_size describes uncompressed rows, so it is not applied to a compressed bitmap.
    // Bytes beyond the needed size are accepted.
    if (info.compression == 0 && bitmap.data.size() < info.expected_size)
        problems.push_back(label + " holds " + std::to_string(bitmap.data.size()) + " bytes, its header needs " +
                           std::to_string(info.expected_size));
}

}  // namespace

// The checks do not depend on one another's results; their order just sets the order of the lines
// in the message.
testing::AssertionResult has_shipped_module_form(const PeFile& pe) {
    Problems problems;
    check_headers(pe, problems);
    check_exports(pe, problems);
    check_imports(pe, problems);
    check_constructor_sections(pe, problems);
    check_constructor_lists(pe, problems);
    return verdict(problems);
}

testing::AssertionResult has_exactly_bitmaps(const PeFile& pe, std::span<const ExpectedBitmap> expected) {
    Problems problems;
    // The first pass goes from expected to present, finding missing, repeated and malformed
    // bitmaps. The second goes the other way and finds those nobody asked for.
    for (const ExpectedBitmap& want : expected) {
        std::vector<const BitmapResource*> found;
        // The same id can occur more than once, for instance in two languages. Both copies are
        // collected, reported as a repeat, and still checked one by one. A bitmap named by text
        // has id 0, so the text must be tested as well.
        for (const BitmapResource& bitmap : pe.bitmaps)
            if (bitmap.name.text.empty() && bitmap.name.id == want.id) found.push_back(&bitmap);
        if (found.empty())
            problems.push_back("bitmap " + std::to_string(want.id) + " is missing");
        else if (found.size() > 1)
            problems.push_back("bitmap " + std::to_string(want.id) + " appears " + std::to_string(found.size()) +
                               " times");
        for (const BitmapResource* bitmap : found) check_bitmap(*bitmap, want, problems);
    }
    for (const BitmapResource& bitmap : pe.bitmaps) {
        const bool listed = bitmap.name.text.empty() &&
                            std::any_of(expected.begin(), expected.end(),
                                        [&](const ExpectedBitmap& want) { return want.id == bitmap.name.id; });
        if (!listed)
            problems.push_back("unexpected bitmap " +
                               (bitmap.name.text.empty() ? std::to_string(bitmap.name.id) : "\"" + bitmap.name.text + "\""));
    }
    return verdict(problems);
}

testing::AssertionResult has_version_strings(const PeFile& pe, uint16_t language,
                                             std::span<const ExpectedVersionString> expected) {
    Problems problems;
    // The checks below look at a single resource, so with none or several there is nothing
    // definite to compare and the function ends here.
    if (pe.versions.size() != 1) {
        problems.push_back("has " + std::to_string(pe.versions.size()) + " version resources, not one");
        return verdict(problems);
    }
    const VersionResource& version = pe.versions.front();
    const std::string wanted = std::to_string(language);
    if (version.language != language)
        problems.push_back("version resource is in language " + std::to_string(version.language) + ", not " + wanted);

    // The language is recorded in three places: the resource tree, the Translation list and the
    // string table. They are checked separately because a file can have them disagree.
    const auto& translations = version.info.translations;
    if (std::none_of(translations.begin(), translations.end(),
                     [&](const VersionTranslation& t) { return t.language == language; }))
        problems.push_back("Translation does not list language " + wanted);

    const auto& tables = version.info.string_tables;
    // The first table in the language is used, whatever its code page.
    const auto table = std::find_if(tables.begin(), tables.end(),
                                    [&](const VersionStringTable& t) { return t.language == language; });
    if (table == tables.end()) {
        std::string keys;
        for (const VersionStringTable& t : tables) keys += " " + t.key;
        problems.push_back("no string table for language " + wanted + " (tables:" + (keys.empty() ? " none" : keys) + ")");
        return verdict(problems);
    }
    // Values must match exactly, case included. Strings in the table that are not in expected are
    // ignored.
    for (const ExpectedVersionString& want : expected) {
        const auto found = std::find_if(table->strings.begin(), table->strings.end(),
                                        [&](const auto& entry) { return entry.first == want.key; });
        if (found == table->strings.end())
            problems.push_back(want.key + " is missing from string table " + table->key);
        else if (found->second != want.value)
            problems.push_back(want.key + " is \"" + found->second + "\", not \"" + want.value + "\"");
    }
    return verdict(problems);
}

namespace {

constexpr uint32_t OLD_LOADER_FILE_ALIGNMENT = 512;
constexpr uint32_t OLD_LOADER_SECTION_ALIGNMENT = 4096;

// The part of a section's file data that is in use, without the padding up to the file alignment.
// A virtual size of 0x1234 in 0x1400 raw bytes counts as 0x1234, leaving 0x1CC of padding. When
// the virtual size is the larger, the raw size is the limit, since the remainder takes no room in
// the file.
uint32_t used_bytes(const Section& section) {
    return section.virtual_size == 0 ? section.raw_size : std::min(section.virtual_size, section.raw_size);
}

// The base relocation blocks (page, block size, entries) must exactly fill
// their directory, which lies in the file-backed bytes of one section.
void check_base_relocations(const PeFile& pe, Problems& problems) {
    const uint32_t rva = pe.layout.base_relocations_rva;
    const uint32_t size = pe.layout.base_relocations_size;
    if (rva == 0 || size == 0) {
        problems.push_back("has no base relocations, so it cannot load at another address");
        return;
    }
    const Section* section = section_containing(pe.sections, rva);
    // The sum is formed in 64 bits so that a large size cannot wrap and pass. The test also makes
    // the subspan below valid.
    if (section == nullptr || uint64_t{rva} - section->virtual_address + size > section->contents.size()) {
        problems.push_back("base relocations at " + hex(rva) + " (" + std::to_string(size) +
                           " bytes) lie outside the file-backed bytes of a section");
        return;
    }
    const ByteSpan blocks = ByteSpan(section->contents).subspan(rva - section->virtual_address, size);
    uint64_t offset = 0;
    // Each block's size includes its 8-byte header. Blocks of 12 and 16 bytes take offset to 12
    // and then 28, which exactly fills a 28-byte directory; in a 30-byte one the walk stops at 28
    // and the mismatch is reported.
    while (offset + 8 <= blocks.size()) {
        const uint32_t block_size = read_u32(blocks, offset + 4, "base relocation block");
        // A size below 8 could not cover the header, and 0 would keep the loop in place for ever.
        // Entries are two bytes wide, so an odd size is wrong too. Leaving early keeps offset
        // short of the end, which the test below reports.
        if (block_size < 8 || block_size % 2 != 0) break;
        offset += block_size;
    }
    // This also catches a last block that claims more than is left, as offset then lies past the
    // end.
    if (offset != blocks.size())
        problems.push_back("base relocation blocks do not fill their " + std::to_string(size) +
                           "-byte directory exactly");
}

}  // namespace

uint64_t bytes_beyond_sections(const PeFile& pe) {
    uint64_t used = 0;
    for (const Section& section : pe.sections) used += used_bytes(section);
    // Sections may share file bytes, so their sum can exceed the file size; the min gives 0 then
    // instead of wrapping.
    return pe.layout.file_size - std::min(used, pe.layout.file_size);
}

testing::AssertionResult has_small_file_form(const PeFile& pe, uint64_t max_overhead) {
    Problems problems;
    if (pe.layout.file_alignment != OLD_LOADER_FILE_ALIGNMENT)
        problems.push_back("file alignment " + std::to_string(pe.layout.file_alignment) + ", not 512");
    if (pe.layout.section_alignment != OLD_LOADER_SECTION_ALIGNMENT)
        problems.push_back("section alignment " + std::to_string(pe.layout.section_alignment) + ", not 4096");
    if (pe.layout.symbol_table != 0 || pe.layout.symbol_count != 0)
        problems.push_back("carries a symbol table of " + std::to_string(pe.layout.symbol_count) +
                           " symbols at " + hex(pe.layout.symbol_table));
    // The overhead is made up of headers, section padding and anything else outside the used
    // section bytes, such as data appended to the file. A value equal to the limit passes.
    const uint64_t overhead = bytes_beyond_sections(pe);
    if (overhead > max_overhead)
        problems.push_back("holds " + std::to_string(overhead) + " bytes beyond its sections, more than " +
                           std::to_string(max_overhead));
    check_base_relocations(pe, problems);
    return verdict(problems);
}
