// Font files whose tables are damaged: refused with what is wrong before the
// font library reads them, and the next candidate file used instead.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "error.h"
#include "font_check.h"
#include "fonts.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const GOOD_FONT = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";

// A file that cannot be opened yields an empty vector rather than an error; the tests take that as
// the sign to skip.
Bytes read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

uint32_t get32(const Bytes& b, size_t at) {
    // Font files are big-endian. The first byte is widened before the shift because a value of 128
    // or more, shifted by 24, would not fit an int.
    return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    // The shifts run 24, 16, 8, 0, so the highest byte lands first.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The table directory record of `tag`, and the table itself.
size_t record_of(const Bytes& b, const char* tag) {
    // The table count is at bytes 4 and 5, and records of 16 bytes follow from byte 12. Within a
    // record the tag comes first, the table's offset is at 8 and its length at 12; the cases below
    // damage those fields.
    const uint32_t count = b[4] << 8 | b[5];
    for (uint32_t i = 0; i < count; ++i) {
        if (std::memcmp(b.data() + 12 + 16 * i, tag, 4) == 0) return 12 + 16 * i;
    }
    throw std::runtime_error(std::string("no table ") + tag);
}
size_t table_of(const Bytes& b, const char* tag) { return get32(b, record_of(b, tag) + 8); }

// Turns the check into a value that can be compared: the message of the host::Error, or an empty
// string if nothing was thrown. Other exceptions pass through and fail the test.
std::string problem_of(const Bytes& b) {
    try {
        host::check_font_tables(b);
    } catch (const host::Error& e) {
        return e.message;
    }
    return "";
}

TEST(FontCheck, DamagedTablesAreRefusedWithWhatIsWrong) {
    const Bytes good = read_file(GOOD_FONT);
    if (good.empty()) GTEST_SKIP() << GOOD_FONT << " is not installed";
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* problem;
    };
    // Each damage edits a field through record_of or table_of, or at a fixed place in the file
    // header. A put32 at 4 in "hhea" covers two 16-bit fields, ascent and descent: 0x00010000
    // gives ascent 1 and descent 0, a line of one unit. The glyph count 0xFFFF is expected to be
    // reported against "hmtx", although the case is named after "loca".
    const Case cases[] = {
        {"good", [](Bytes&) {}, ""},
        {"not TrueType", [](Bytes& b) { put32(b, 0, 0x4F54544Fu); },
         "it is not a TrueType font (no TrueType outlines)"},
        {"directory past the end", [](Bytes& b) { put16(b, 4, 0xFFFF); },
         "its table directory reaches past the end of the file"},
        {"a table past the end", [](Bytes& b) { put32(b, record_of(b, "loca") + 8, 0x7FFFFFF0u); },
         "the table \"loca\" reaches past the end of the file"},
        {"a table's length past the end",
         [](Bytes& b) { put32(b, record_of(b, "glyf") + 12, 0x7FFFFFF0u); },
         "the table \"glyf\" reaches past the end of the file"},
        {"no cmap", [](Bytes& b) { std::memcpy(b.data() + record_of(b, "cmap"), "xxxx", 4); },
         "it has no \"cmap\" table"},
        {"no metrics", [](Bytes& b) { put16(b, table_of(b, "hhea") + 34, 0); },
         "the table \"hhea\" counts 0 metrics"},
        {"more glyphs than loca holds", [](Bytes& b) { put16(b, table_of(b, "maxp") + 4, 0xFFFF); },
         "the table \"hmtx\" is too short"},
        {"a glyph outside glyf", [](Bytes& b) { put32(b, record_of(b, "glyf") + 12, 16); },
         "glyph 1 lies outside the table \"glyf\""},
        {"unknown offset format", [](Bytes& b) { put16(b, table_of(b, "head") + 50, 7); },
         "the table \"head\" names an unknown glyph offset format"},
        {"no line height", [](Bytes& b) { put32(b, table_of(b, "hhea") + 4, 0); },
         "the table \"hhea\" gives the face no line height (ascent 0, descent 0)"},
        {"a line of one unit", [](Bytes& b) { put32(b, table_of(b, "hhea") + 4, 0x00010000u); },
         "glyph 0 is larger than 16 lines of the face"},
        {"cmap subtable past its table",
         [](Bytes& b) { put32(b, table_of(b, "cmap") + 8, 0x00FFFFFFu); },
         "a subtable of \"cmap\" lies past the table's end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Damage goes into a fresh copy, so cases cannot affect one another.
        Bytes b = good;
        c.damage(b);
        // rfind from position 0 can match at the start only, so this compares a prefix and lets
        // the message go on with further detail.
        EXPECT_EQ(problem_of(b).rfind(c.problem, 0), 0u) << problem_of(b);
    }
}

TEST(FontCheck, ABrokenFileIsReportedAndTheNextCandidateUsed) {
    Bytes broken = read_file(GOOD_FONT);
    if (broken.empty()) GTEST_SKIP() << GOOD_FONT << " is not installed";
    put32(broken, record_of(broken, "loca") + 8, 0x7FFFFFF0u);
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("host_font_check_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The copy keeps the file name of the good font, so the same candidate name finds it in the
    // first folder.
    const std::string broken_path = (dir / "LiberationSerif-Regular.ttf").string();
    // The stream is a temporary and closes at the end of this statement, so the bytes are on file
    // before the library looks for them.
    std::ofstream(broken_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(broken.data()),
               static_cast<std::streamsize>(broken.size()));
    // The broken copy comes first, the good file after it.
    host::FontLibrary library({dir.string(), "/usr/share/fonts/truetype/liberation"});
    const host::FontFace* face = library.face_for("MS Serif");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->path(), GOOD_FONT);
    // Compares the whole list: the damaged copy is reported once, with its path and reason, and
    // the good file is absent.
    EXPECT_EQ(library.broken_files(),
              std::vector<std::string>{
                  broken_path +
                  ": broken font file: the table \"loca\" reaches past the end of the file"});
    try {
        // Loading the damaged file directly has no next candidate to turn to, so it must throw;
        // reaching the next line is the failure.
        host::FontFace::load(broken_path);
        ADD_FAILURE() << "loaded";
    } catch (const host::Error& e) {
        EXPECT_EQ(e.file, broken_path);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
