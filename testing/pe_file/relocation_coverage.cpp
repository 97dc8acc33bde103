/*
 * Compares two links of one module in their loaded form and gathers what is wrong into one
 * assertion result. The preconditions come first: different bases, the same section layout, and
 * relocation tables that read without a problem and match. A problem there ends the check, because
 * the later passes use one word list and one section index for both images. Those passes run in
 * opposite directions, from each entry to the word it names and from each differing byte back to
 * an entry.
 */
#include "relocation_coverage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base_relocations.h"

namespace {

// Enough to show what is wrong without burying it.
constexpr std::size_t MOST_PROBLEMS_SHOWN = 20;

struct Problems {
    std::vector<std::string> shown;
    std::size_t count = 0;
    void add(std::string problem) {
        // Counting goes on past the limit, so 25 problems give 20 lines and "and 5 more".
        if (++count <= MOST_PROBLEMS_SHOWN) shown.push_back(std::move(problem));
    }
    testing::AssertionResult verdict() const {
        if (count == 0) return testing::AssertionSuccess();
        testing::AssertionResult failure = testing::AssertionFailure();
        for (const std::string& problem : shown) failure << "\n  " << problem;
        if (count > shown.size()) failure << "\n  and " << count - shown.size() << " more";
        return failure;
    }
};

// check_differences walks both images with one section index and one extent, so counts, addresses
// and extents have to agree before it runs. Section names are not compared.
bool same_layout(const PeHeaders& a, const PeHeaders& b) {
    if (a.sections.size() != b.sections.size() || a.image_size != b.image_size) return false;
    for (std::size_t i = 0; i < a.sections.size(); ++i) {
        const Section& x = a.sections[i];
        const Section& y = b.sections[i];
        if (x.virtual_address != y.virtual_address || section_extent(x) != section_extent(y) ||
            x.contents.size() != y.contents.size())
            return false;
    }
    return true;
}

// Order matters, both of the blocks and of the entries in them; a table with extra blocks at its
// end is unequal too.
bool same_blocks(const RelocationTable& a, const RelocationTable& b) {
    return std::equal(a.blocks.begin(), a.blocks.end(), b.blocks.begin(), b.blocks.end(),
                      [](const RelocationBlock& x, const RelocationBlock& y) {
                          return x.page == y.page && x.size == y.size && x.entries == y.entries;
                      });
}

uint8_t loaded_byte(const Section& section, uint32_t within) {
    return within < section.contents.size() ? section.contents[within] : 0;
}

// Each entry's word moved by the distance between the bases, and no two words overlapping.
void check_entries(const PeHeaders& home, const PeHeaders& elsewhere, const std::vector<uint32_t>& words,
                   Problems& problems) {
    // Modulo 2^32, so the second base may be the lower one: from 0x3A400000 to 0x10000000 the
    // delta is 0xD5C00000, and a word's own difference wraps the same way.
    const uint32_t delta = elsewhere.image_base - home.image_base;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const uint32_t rva = words[i];
        // Comparing neighbours is enough only because the words are sorted. An address named twice
        // counts as an overlap too.
        if (i + 1 < words.size() && words[i + 1] < rva + 4)
            problems.add("the entries for " + hex(rva) + " and " + hex(words[i + 1]) + " overlap");
        const std::optional<uint32_t> a = image_word(home, rva);
        const std::optional<uint32_t> b = image_word(elsewhere, rva);
        if (!a || !b)
            problems.add("the entry for " + hex(rva) + " names no word inside a section");
        else if (*a == *b)
            problems.add("the entry for " + hex(rva) + " names a word that is " + hex(*a) + " at both bases");
        else if (*b - *a != delta)
            problems.add("the word at " + hex(rva) + " moves by " + hex(*b - *a) + ", not by " + hex(delta));
    }
}

// Every byte that differs lies in a word an entry names.
void check_differences(const PeHeaders& home, const PeHeaders& elsewhere, const std::vector<uint32_t>& words,
                       Problems& problems) {
    for (std::size_t s = 0; s < home.sections.size(); ++s) {
        const Section& a = home.sections[s];
        const Section& b = elsewhere.sections[s];
        const uint32_t extent = section_extent(a);
        for (uint32_t within = 0; within < extent; ++within) {
            if (loaded_byte(a, within) == loaded_byte(b, within)) continue;
            const uint32_t rva = a.virtual_address + within;
            // Finds the last word that starts at or before rva. With words at 0x2010 and 0x2024, a
            // difference at 0x2012 finds 0x2010, which covers it up to 0x2013.
            const auto after = std::upper_bound(words.begin(), words.end(), rva);
            if (after != words.begin() && rva < *(after - 1) + 4) continue;
            problems.add("the images differ at " + hex(rva) + " in " + a.name +
                         ", which no relocation entry covers: an address the loader would not move");
            // One report for the word around it.
            within += 3;
        }
    }
}

}  // namespace

testing::AssertionResult has_complete_relocations(const PeHeaders& home, const PeHeaders& elsewhere) {
    Problems problems;
    if (home.image_base == elsewhere.image_base) problems.add("both links have the base " + hex(home.image_base));
    if (!same_layout(home, elsewhere)) problems.add("the two links lay out their sections differently");
    const RelocationTable table = read_relocation_table(home);
    const RelocationTable other_table = read_relocation_table(elsewhere);
    if (!table.problem.empty()) problems.add(table.problem);
    if (!other_table.problem.empty()) problems.add("at the other base: " + other_table.problem);
    if (!same_blocks(table, other_table)) problems.add("the two links' relocation tables differ");
    if (problems.count != 0) return problems.verdict();

    std::vector<uint32_t> words = relocated_words(table);
    // The neighbour comparison in check_entries and the binary search in check_differences both
    // need ascending order.
    std::sort(words.begin(), words.end());
    // Two identical images with empty tables would get through both passes below, so an empty
    // table is a problem of its own.
    if (words.empty()) problems.add("the relocation table names no word at all");
    check_entries(home, elsewhere, words, problems);
    check_differences(home, elsewhere, words, problems);
    return problems.verdict();
}
