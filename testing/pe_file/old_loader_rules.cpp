/*
 * Checks the headers of a parsed PE32 image against a table of layout rules and turns the findings
 * into gtest results. Each rule is a function that reads PeHeaders and appends one sentence per
 * finding to a list; a list left empty means the rule is kept. Rules about addresses go through
 * file_backed, which finds the section whose file bytes hold a range, and rules about memory
 * layout use section_extent. No rule depends on another having run: each one guards itself against
 * values it could not compute with, such as a zero alignment, so a single rule can be run alone.
 */
#include "old_loader_rules.h"

#include <algorithm>

#include "base_relocations.h"

namespace {

using Problems = std::vector<std::string>;

constexpr uint16_t RELOCATIONS_STRIPPED = 0x0001;
constexpr uint32_t SECTION_CODE = 0x00000020;
constexpr uint32_t SECTION_EXECUTE = 0x20000000;
constexpr uint32_t SECTION_WRITE = 0x80000000;
constexpr uint32_t PAGE_SIZE = 4096;
constexpr uint32_t IMPORT_DESCRIPTOR_SIZE = 20;
// Where the Windows 9x loaders' shared arena begins: every process sees the
// same system DLLs and mappings above it, and a private DLL has no place there.
constexpr uint64_t SHARED_ARENA = 0x80000000;

// A power of two has one bit set, so subtracting one and masking leaves nothing: 0x200 & 0x1FF is
// 0, while 0x300 & 0x2FF leaves 0x200. Zero would pass that test too, hence the separate check.
bool power_of_two(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }
// Rounds up to a whole multiple: 0x2234 at an alignment of 0x1000 gives 0x3000, and 0x3000 stays
// as it is. An alignment of zero returns the value unchanged rather than dividing by zero, so
// callers need no guard of their own.
uint64_t align_up(uint64_t value, uint32_t alignment) {
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}
std::string label(const Section& section) { return "section " + section.name; }

// The section whose file-backed bytes hold [rva, rva + size) whole, or null.
const Section* file_backed(const PeHeaders& pe, uint64_t rva, uint64_t size) {
    const Section* section = section_containing(pe.sections, rva);
    // The size test uses the bytes held from the file, not the virtual size, so an address in a
    // section's zero-filled tail gives null. With 0x200 bytes held, a 4-byte range at offset 0x1FC
    // fits and one at 0x1FE does not.
    if (section == nullptr || rva - section->virtual_address + size > section->contents.size()) return nullptr;
    return section;
}

// The section must be the one file_backed returned for a range that covers these four bytes;
// otherwise the subtraction could wrap or the read run past the contents.
uint32_t file_word(const Section& section, uint64_t rva) {
    return read_u32(section.contents, rva - section.virtual_address, label(section));
}

void relocations_kept(const PeHeaders& pe, Problems& problems) {
    if (pe.characteristics & RELOCATIONS_STRIPPED)
        problems.push_back("the file header marks the relocations stripped (characteristics " +
                           hex(pe.characteristics) + "): a loader that finds the preferred base taken refuses it");
    // Slots the file does not declare stay zero in PeHeaders, so a missing directory and an empty
    // one look alike here. The flag above and this table are tested apart, and a file can fail on
    // both.
    const DataDirectory directory = pe.directories[BASE_RELOCATION_DIRECTORY_SLOT];
    if (directory.rva == 0 || directory.size == 0)
        problems.push_back("has no base relocation table, so no loader can move it");
}

void image_base(const PeHeaders& pe, Problems& problems) {
    if (pe.image_base % 0x10000 != 0) problems.push_back("image base " + hex(pe.image_base) + " is not a multiple of 64 KiB");
    // The sum is taken in 64 bits because a high base plus the size could wrap in 32 and look
    // small. An image may end exactly at the limit: 0x7FFF0000 + 0x10000 is 0x80000000 and passes.
    if (uint64_t{pe.image_base} + pe.image_size > SHARED_ARENA)
        problems.push_back("the image at " + hex(pe.image_base) + " reaches past 2 GiB, into the shared arena");
}

// The tests are independent, so one bad value can give several problems: a section alignment of
// zero is no power of two, is below any valid file alignment and is below a page.
void alignments(const PeHeaders& pe, Problems& problems) {
    const uint32_t file = pe.file_alignment;
    const uint32_t section = pe.section_alignment;
    if (!power_of_two(file) || file < 512 || file > 65536)
        problems.push_back("file alignment " + hex(file) + " is not a power of two from 512 to 64 KiB");
    if (!power_of_two(section)) problems.push_back("section alignment " + hex(section) + " is not a power of two");
    if (section < file) problems.push_back("section alignment " + hex(section) + " is below the file alignment");
    // Alignments below a page are accepted only when both are equal: 0x200 with 0x200 passes,
    // 0x400 with 0x200 does not.
    if (section < PAGE_SIZE && section != file)
        problems.push_back("section alignment " + hex(section) + " is below a page but not the file alignment");
}

void header_size(const PeHeaders& pe, Problems& problems) {
    if (pe.file_alignment != 0 && pe.headers_size % pe.file_alignment != 0)
        problems.push_back("SizeOfHeaders " + hex(pe.headers_size) + " is not a multiple of the file alignment");
    // headers_end is the file offset just behind the last section header. With the PE signature at
    // 0x80, a 224-byte optional header and three sections it is 0x80 + 24 + 224 + 120 = 0x1F0, so
    // a SizeOfHeaders of 0x200 covers it.
    if (pe.headers_size < pe.headers_end)
        problems.push_back("SizeOfHeaders " + hex(pe.headers_size) + " stops short of the section table's end at " +
                           hex(pe.headers_end));
    // A section without raw data, such as one of zero-initialised variables, occupies no place in
    // the file, so its raw offset is not held against it. The raw data rules below make the same
    // exception.
    for (const Section& section : pe.sections)
        if (section.raw_size != 0 && section.raw_offset < pe.headers_size)
            problems.push_back(label(section) + "'s raw data at " + hex(section.raw_offset) +
                               " begins inside the headers");
}

void raw_sizes(const PeHeaders& pe, Problems& problems) {
    if (pe.file_alignment == 0) return;  // the alignments rule says so
    for (const Section& section : pe.sections) {
        if (section.raw_size % pe.file_alignment != 0)
            problems.push_back(label(section) + "'s raw size " + hex(section.raw_size) +
                               " is not a multiple of the file alignment");
        if (section.raw_size != 0 && section.raw_offset % pe.file_alignment != 0)
            problems.push_back(label(section) + "'s raw data at " + hex(section.raw_offset) +
                               " is not on the file alignment");
    }
}

void raw_data_in_order(const PeHeaders& pe, Problems& problems) {
    // Keeps the furthest end seen so far, not just the last section's. If one section fills 0x200
    // to 0x600 and the next 0x400 to 0x500, a third at 0x500 is still reported, because it lies
    // inside the first.
    uint64_t previous_end = 0;
    for (const Section& section : pe.sections) {
        if (section.raw_size == 0) continue;
        const uint64_t end = uint64_t{section.raw_offset} + section.raw_size;
        if (end > pe.file_size)
            problems.push_back(label(section) + "'s raw data runs to " + hex(end) + ", past the end of the file at " +
                               hex(pe.file_size));
        if (section.raw_offset < previous_end)
            problems.push_back(label(section) + "'s raw data at " + hex(section.raw_offset) +
                               " lies before the end of the previous section's at " + hex(previous_end));
        previous_end = std::max(previous_end, end);
    }
}

void section_addresses(const PeHeaders& pe, Problems& problems) {
    // The modulo below would divide by zero; the alignments rule already reports that value.
    if (pe.section_alignment == 0) return;
    for (const Section& section : pe.sections)
        if (section.virtual_address % pe.section_alignment != 0)
            problems.push_back(label(section) + " at " + hex(section.virtual_address) +
                               " is not on the section alignment");
}

void sections_adjacent(const PeHeaders& pe, Problems& problems) {
    // The first section is expected at the headers' size rounded up: 0x400 at an alignment of
    // 0x1000 gives 0x1000.
    uint64_t expected = align_up(pe.headers_size, pe.section_alignment);
    for (const Section& section : pe.sections) {
        if (section.virtual_address != expected)
            problems.push_back(label(section) + " lies at " + hex(section.virtual_address) + ", not at " +
                               hex(expected) + " right behind what comes before it");
        // Continues from where the section really lies, not from where it was expected, so one gap
        // is reported once instead of for each section behind it. A section at 0x1000 with an
        // extent of 0x1234 puts the next one at 0x3000.
        expected = align_up(uint64_t{section.virtual_address} + section_extent(section), pe.section_alignment);
    }
}

void image_size(const PeHeaders& pe, Problems& problems) {
    if (pe.section_alignment != 0 && pe.image_size % pe.section_alignment != 0)
        problems.push_back("SizeOfImage " + hex(pe.image_size) + " is not a multiple of the section alignment");
    if (pe.sections.empty()) return;
    // The last section in table order stands for the end of the image; that it also has the
    // highest address is left to the sections adjacent rule.
    const Section& last = pe.sections.back();
    const uint64_t end = align_up(uint64_t{last.virtual_address} + section_extent(last), pe.section_alignment);
    if (pe.image_size != end)
        problems.push_back("SizeOfImage " + hex(pe.image_size) + ", but the last section ends at " + hex(end));
}

void entry_in_code(const PeHeaders& pe, Problems& problems) {
    if (pe.entry_point_rva == 0) return;  // a DLL without an entry point is run by nobody
    // One byte is enough to place the entry point. It must come from the file, since an entry in a
    // zero-filled tail would have no code behind it, and its section needs both the code and the
    // execute flag.
    const Section* section = file_backed(pe, pe.entry_point_rva, 1);
    if (section == nullptr)
        problems.push_back("the entry point " + hex(pe.entry_point_rva) + " lies in no section's file-backed bytes");
    else if ((section->characteristics & SECTION_CODE) == 0 || (section->characteristics & SECTION_EXECUTE) == 0)
        problems.push_back("the entry point " + hex(pe.entry_point_rva) + " lies in " + label(*section) +
                           ", which is not executable code");
}

// The import descriptors, and each library's address table up to its zero
// entry, whole in the file-backed bytes of writable sections: the older
// loaders write the address tables in place without lifting a page's write
// protection, and read the descriptors from the file as it is mapped.
void import_table_placement(const PeHeaders& pe, Problems& problems) {
    const DataDirectory directory = pe.directories[IMPORT_DIRECTORY_SLOT];
    if (directory.rva == 0 && directory.size == 0) return;
    const Section* section = file_backed(pe, directory.rva, directory.size);
    if (section == nullptr) {
        problems.push_back("the import directory " + hex(directory.rva) + " (" + std::to_string(directory.size) +
                           " bytes) lies outside the file-backed bytes of a section");
        // Without a section to hold the directory the walk below has nowhere to start, so this one
        // problem stands for the whole table.
        return;
    }
    if ((section->characteristics & SECTION_WRITE) == 0)
        problems.push_back("the import directory lies in " + label(*section) + ", which is not writable");
    // The walk does not count against the directory's size: it ends at the terminating descriptor
    // or where the file-backed bytes run out, which also stops a table that lacks its terminator.
    for (uint64_t rva = directory.rva;; rva += IMPORT_DESCRIPTOR_SIZE) {
        const Section* holder = file_backed(pe, rva, IMPORT_DESCRIPTOR_SIZE);
        if (holder == nullptr) {
            problems.push_back("the import descriptors run past their section's file-backed bytes");
            return;
        }
        // In a 20-byte import descriptor the library name's RVA is at offset 12 and the address
        // table's at 16. Only when both are zero is the descriptor taken as the end of the list.
        const uint32_t name = file_word(*holder, rva + 12);
        const uint32_t address_table = file_word(*holder, rva + 16);
        if (name == 0 && address_table == 0) return;
        // Entries are four bytes wide, as in a PE32 image. Section and write flag are looked up
        // afresh for each entry, the terminating zero included, and the first failure leaves the
        // loop, so a library adds at most one problem here and the next library is still checked.
        for (uint64_t entry = address_table;; entry += 4) {
            const Section* table = file_backed(pe, entry, 4);
            if (table == nullptr) {
                problems.push_back("the import address table at " + hex(address_table) +
                                   " runs outside the file-backed bytes of a section");
                break;
            }
            if ((table->characteristics & SECTION_WRITE) == 0) {
                problems.push_back("the import address table at " + hex(address_table) + " lies in " + label(*table) +
                                   ", which is not writable");
                break;
            }
            if (file_word(*table, entry) == 0) break;
        }
    }
}

void relocation_table_placement(const PeHeaders& pe, Problems& problems) {
    const DataDirectory directory = pe.directories[BASE_RELOCATION_DIRECTORY_SLOT];
    if (directory.rva == 0 && directory.size == 0) return;  // the first rule says that is wrong
    if (directory.rva % 4 != 0)
        problems.push_back("the base relocation table at " + hex(directory.rva) + " is not on a 32-bit boundary");
    const RelocationTable table = read_relocation_table(pe);
    // The reader hands back its finding as text instead of throwing, so it can be listed beside
    // the alignment problem.
    if (!table.problem.empty()) problems.push_back(table.problem);
}

// Blocks in ascending page order, each of whole 32-bit words, holding only
// 32-bit address entries and the padding that fills the block to its last
// word, each entry's word inside a section.
void relocation_blocks(const PeHeaders& pe, Problems& problems) {
    // Reads the table again, so the rule works alone. Its problem text is not looked at here,
    // because relocation_table_placement reports it.
    const RelocationTable table = read_relocation_table(pe);
    uint64_t previous_page = 0;
    // The first block has no predecessor: without this flag a block for page 0 would compare as
    // not above the initial previous_page.
    bool first = true;
    for (const RelocationBlock& block : table.blocks) {
        const std::string where = "the relocation block for page " + hex(block.page);
        if (block.page % PAGE_SIZE != 0) problems.push_back(where + " names no page boundary");
        if (block.page >= pe.image_size) problems.push_back(where + " lies past the image's end");
        // A repeated page is reported as well as a lower one. The comparison is with the block
        // directly before: for pages 0x3000, 0x1000, 0x2000 only the second is reported.
        if (!first && block.page <= previous_page) problems.push_back(where + " follows the page " + hex(previous_page));
        if (block.size % 4 != 0) problems.push_back(where + " is " + std::to_string(block.size) + " bytes, not whole words");
        // Set by the first padding entry and kept to the end of the block, so an address entry
        // after it is reported for its position and its target is not looked up.
        bool padding = false;
        for (uint16_t entry : block.entries) {
            const uint16_t type = relocation_type(entry);
            if (type == RELOCATION_PADDING) {
                if (entry != 0) problems.push_back(where + " has padding " + hex(entry) + " with an offset");
                padding = true;
            } else if (type != RELOCATION_HIGHLOW) {
                problems.push_back(where + " has an entry " + hex(entry) + " of type " + std::to_string(type) +
                                   ", not a 32-bit address");
            } else if (padding) {
                problems.push_back(where + " has an entry " + hex(entry) + " behind its padding");
            } else if (!image_word(pe, relocation_rva(block, entry))) {
                problems.push_back(where + " names the word at " + hex(relocation_rva(block, entry)) +
                                   ", which lies in no section");
            }
        }
        previous_page = block.page;
        first = false;
    }
}

// The order here is the order of the reports. The name is also the key old_loader_rule searches by
// and returns the first match for, so names must be unique.
constexpr LoaderRule RULES[] = {
    // name                          source                                          check
    {"relocations kept",             "PE format and our reasoning",                  relocations_kept},
    {"image base",                   "PE format (64 KiB) and our reasoning (2 GiB)", image_base},
    {"alignments",                   "PE format",                                    alignments},
    {"header size",                  "PE format",                                    header_size},
    {"raw sizes",                    "PE format",                                    raw_sizes},
    {"raw data in order",            "our reasoning",                                raw_data_in_order},
    {"section addresses",            "PE format",                                    section_addresses},
    {"sections adjacent",            "PE format",                                    sections_adjacent},
    {"image size",                   "PE format and our reasoning",                  image_size},
    {"entry in code",                "our reasoning",                                entry_in_code},
    {"import table placement",       "our reasoning",                                import_table_placement},
    {"relocation table placement",   "PE format",                                    relocation_table_placement},
    {"relocation blocks",            "PE format and our reasoning",                  relocation_blocks},
};

}  // namespace

std::span<const LoaderRule> old_loader_rules() { return RULES; }

// Compares the text of the names and returns null for an unknown one. The pointer leads into the
// static table, so it stays valid and the caller does not own it.
const LoaderRule* old_loader_rule(const std::string& name) {
    for (const LoaderRule& rule : RULES)
        if (name == rule.name) return &rule;
    return nullptr;
}

// Starts each check with an empty list, so the result depends on this rule alone, and puts every
// problem on its own line under the rule's name and source.
testing::AssertionResult keeps_loader_rule(const PeHeaders& pe, const LoaderRule& rule) {
    Problems problems;
    rule.check(pe, problems);
    if (problems.empty()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "breaks the rule \"" << rule.name << "\" (" << rule.source << "):";
    for (const std::string& problem : problems) failure << "\n  " << problem;
    return failure;
}

testing::AssertionResult keeps_old_loader_rules(const PeHeaders& pe) {
    testing::AssertionResult all = testing::AssertionSuccess();
    bool broken = false;
    for (const LoaderRule& rule : RULES) {
        const testing::AssertionResult kept = keeps_loader_rule(pe, rule);
        if (kept) continue;
        // The result turns into a failure only once, at the first broken rule; doing so again
        // would throw away the messages gathered so far.
        if (!broken) all = testing::AssertionFailure();
        broken = true;
        all << "\n" << kept.message();
    }
    return all;
}
