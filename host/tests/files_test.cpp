// The user's files: names Windows opens as devices, things that are not
// regular files, the picture size every drawing is held to, and picture names
// that say another format than the PNG written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "error.h"
#include "files.h"
#include "image.h"
#include "picture_compare.h"
#include "picture_limit.h"
#include "png_file.h"

namespace {

// The message of any refusal, whatever its exit code.
std::string refusal_text(const std::function<void()>& call) {
    // Catches host::Error alone, so an exception of another type leaves the helper and fails the
    // running test.
    try {
        call();
    } catch (const host::Error& e) {
        return host::format_error(e);
    }
    return "";
}

// Like refusal_text, but also holds the refusal to EXIT_FAILED. An empty result means the call
// returned normally, which is how the tests below check for success as well as for failure.
std::string refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const host::Error& e) {
        // A non-fatal check is needed here: GoogleTest's ASSERT_ macros return without a value and
        // do not compile in a function that returns a string.
        EXPECT_EQ(e.exit_code, host::EXIT_FAILED);
        return host::format_error(e);
    }
    return "";
}

TEST(Files, DeviceNamesInAnyCaseWithAnyExtensionAndTrailingDotsOrBlanks) {
    // The rows look at the last part of the path, after a slash, a backslash or a drive colon, so
    // "C:nul" is a device while "nul/frame-0001.png" is not. Within that part the text before the
    // first dot counts, less trailing blanks: "nul .txt" gives "nul". The device is expected in
    // the spelling of the path, as in "Prn".
    const struct {
        const char* path;
        const char* device;  // "" when the name is an ordinary file
        // clang-format off
    } cases[] = {
        {"aux.csv", "aux"},          {"nul.script", "nul"},        {"com1.cfg", "com1"},
        {"con.cfg", "con"},          {"lpt1.png", "lpt1"},         {"NUL", "NUL"},
        {"Prn.txt", "Prn"},          {"COM9", "COM9"},             {"lpt9.x.y", "lpt9"},
        {"CONIN$", "CONIN$"},        {"conout$.log", "conout$"},   {"nul.", "nul"},
        {"nul...", "nul"},           {"nul ", "nul"},              {"nul .txt", "nul"},
        {"aux. .csv", "aux"},        {"out/frames/nul.png", "nul"}, {"C:\\traces\\Aux.csv", "Aux"},
        {"C:nul", "nul"},            {"Z:/work/x/con.cfg", "con"},
        {"console.cfg", ""},         {"auxiliary.csv", ""},        {"com0.cfg", ""},
        {"com10.cfg", ""},           {"lpt.png", ""},              {"nulls.script", ""},
        {"my nul.script", ""},       {"conin.txt", ""},            {"", ""},
        {"nul/frame-0001.png", ""},  {".nul", ""},                 {"x.nul", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        // No device at all is folded into "" so that ordinary names can share the table.
        EXPECT_EQ(host::device_name(c.path).value_or(""), c.device) << '"' << c.path << '"';
    }
}

TEST(Files, DevicesAndFoldersAreRefusedForReadingAndWriting) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "host_files_test";
    // Makes the test folder as well as a folder inside it whose name looks like a file's.
    std::filesystem::create_directories(dir / "folder.cfg");
    const std::string folder = (dir / "folder.cfg").string();
    const std::string plain = (dir / "plain.txt").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the cases run.
    std::ofstream(plain) << "text";
    std::filesystem::remove(dir / "missing.txt");  // the write below makes it
    const uint8_t bytes[] = {1, 2, 3};
    // An empty string in either column means that the operation must succeed.
    const struct {
        std::string path;
        std::string read;   // the refusal when read
        std::string write;  // the refusal when written
    } cases[] = {
        {"aux.csv", "aux.csv: \"aux\" is a device on Windows, not a file: rename the file",
         "aux.csv: \"aux\" is a device on Windows, not a file: rename the file"},
        {"out/NUL.png", "out/NUL.png: \"NUL\" is a device on Windows, not a file: rename the file",
         "out/NUL.png: \"NUL\" is a device on Windows, not a file: rename the file"},
        {folder, folder + ": is a folder, not a file", folder + ": is a folder, not a file"},
        {"/dev/null", "/dev/null: is not a regular file: rename it or name another",
         "/dev/null: is not a regular file: rename it or name another"},
        {(dir / "missing.txt").string(),
         (dir / "missing.txt").string() + ": cannot read the file: it does not exist", ""},
        {(dir / "no-folder" / "out.png").string(),
         (dir / "no-folder" / "out.png").string() + ": cannot read the file: it does not exist",
         (dir / "no-folder" / "out.png").string() +
             ": cannot write the file: its folder does not exist"},
        {plain, "", ""},
    };
    for (const auto& c : cases) {
        // The read has to come before the write: missing.txt must still be absent when it is read,
        // and the write on the next line then creates it.
        EXPECT_EQ(refusal([&] { host::read_file(c.path); }), c.read) << c.path;
        EXPECT_EQ(refusal([&] { host::write_file(c.path, bytes); }), c.write) << c.path;
    }
    // The write replaced the whole of the old text: had it only overwritten the start, the "t"
    // that ended "text" would still follow the three bytes.
    EXPECT_EQ(host::read_file(plain), std::string("\x01\x02\x03", 3));
}

// A sparse file of five gigabytes takes no room on the disk: it is refused by
// its size before anything of it is read or allocated.
TEST(Files, AFileLargerThanTheLimitIsRefusedWithItsSize) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "host_files_big";
    std::filesystem::create_directories(dir);
    const std::string giant = (dir / "giant.script").string();
    // resize_file needs a file that exists, so one byte is written first.
    std::ofstream(giant).put('x');
    // 5 x 2^30 is 5368709120, the size expected in the message. The ull suffix matters, as the
    // shift would overflow a 32-bit int.
    std::filesystem::resize_file(giant, 5ull << 30);
    try {
        host::read_file(giant);
        // Reached when read_file returns instead of throwing; without it a missing refusal would
        // pass unnoticed.
        ADD_FAILURE() << "read";
    } catch (const host::Error& e) {
        EXPECT_EQ(host::format_error(e),
                  giant + ": is 5368709120 bytes, more than the 67108864 a file may have");
        // This refusal carries EXIT_USAGE, not the EXIT_FAILED that refusal() insists on, so the
        // test catches it by hand here and uses refusal_text below.
        EXPECT_EQ(e.exit_code, host::EXIT_USAGE);
    }
    // At the limit it is read whole; a byte more is refused.
    const std::string small = (dir / "small.txt").string();
    std::ofstream(small) << "0123456789";
    // The third argument is the limit in bytes and is inclusive: ten bytes pass a limit of 10 and
    // fail one of 9.
    EXPECT_EQ(host::read_file(small, "the file", 10), "0123456789");
    EXPECT_NE(refusal_text([&] { host::read_file(small, "the file", 9); }).find("is 10 bytes"),
              std::string::npos);
    std::filesystem::remove(giant);
}

TEST(Files, PathsInAnyLettersAreReadAndWritten) {
    // Cyrillic letters in the folder and accented Latin ones in the file name, so both parts of
    // the path are put to the test.
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                      "host_files_\u043a\u043b\u0438\u043c\u0430\u0442";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "\u00e9t\u00e9.cfg").string();
    const uint8_t bytes[] = {'o', 'k'};
    host::write_file(file, bytes);
    EXPECT_EQ(host::read_file(file), "ok");
}

TEST(PictureLimit, PicturesBeyondTheCeilingAreRefusedBeforeTheyAreMade) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Two limits are at work. The area may reach 67108864 pixels: 8192 x 8192, 16384 x 4096 and
    // 32768 x 2048 all equal it, and 8193 x 8192 is over. A side may not pass 32768, so 32769 x 1
    // is refused despite its small area. An empty picture fits. NaN needs its own row because
    // ordering comparisons with it are false, so a check that merely asks whether a size is too
    // large would let it through.
    const struct {
        double width;
        double height;
        bool fits;
        // clang-format off
    } cases[] = {
        {0, 0, true},          {1, 1, true},           {8192, 8192, true},     {16384, 4096, true},
        {32768, 2048, true},   {8193, 8192, false},    {8192.5, 8192, false},  {32769, 1, false},
        {16384, 16384, false}, {8640, 8640, false},    {64198.08, 64198.08, false}, {14400, 14400, false},
        {-1, 5, false},        {nan, 5, false},        {5, INFINITY, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(host::picture_fits(c.width, c.height), c.fits) << c.width << " x " << c.height;
    }
    EXPECT_EQ(refusal([] {
                  host::check_picture_size(8640, 8640, "ZEL CLIMB at --scale 60", "climb.gau");
              }),
              "climb.gau: ZEL CLIMB at --scale 60 would be 8640 x 8640 pixels, more than one "
              "picture may have "
              "(8192 x 8192, 67108864 pixels)");
    // Exactly at the ceiling nothing is thrown.
    EXPECT_EQ(refusal([] { host::check_picture_size(8192, 8192, "the panel"); }), "");
}

// Pictures are PNG whatever their names say: a name for another format is a
// mistake of the user's command line or script, refused before any file is made.
TEST(PictureNames, OnlyNamesEndingInPngAreWritten) {
    // The last extension decides, in any case of letters: "a.jpg.png" passes and "climb.png.jpg"
    // does not. A bare "png" has no extension, and one on the folder does not count.
    const struct {
        const char* name;
        bool written;
        // clang-format off
    } names[] = {
        {"climb.png", true},  {"CLIMB.PNG", true},    {"out/climb.Png", true}, {"a.jpg.png", true},
        {"climb.jpg", false}, {"climb.jpeg", false},  {"climb", false},        {"climb.png.jpg", false},
        {"climb.pn", false},  {"png", false},         {"out.png/climb", false},
    };
    // clang-format on
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        bool refused = false;
        try {
            host::check_picture_name(n.name);
        } catch (const host::Error& e) {
            refused = true;
            EXPECT_EQ(
                host::format_error(e),
                std::string(n.name) + ": pictures are written as PNG: name the file FILE.png");
            EXPECT_EQ(e.exit_code, host::EXIT_USAGE);
        }
        // Checked outside the catch so that accepted names are tested too.
        EXPECT_EQ(refused, !n.written);
    }

    // Both writers check the name before they make the file.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / "host_picture_names_test";
    // Leftovers of an interrupted run would mislead the existence checks below, so the folder
    // starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    host::Image image(2, 2);
    // 2 x 2 pixels of four bytes each make the 16 bytes.
    const host::RgbaPicture picture{2, 2, std::vector<uint8_t>(16, 255)};
    // The two writers take different picture types; wrapping them lets one loop test both. They
    // hold references to image and picture, which must outlive them.
    const std::function<void(const std::string&)> writers[] = {
        [&](const std::string& path) { host::write_png(path, image); },
        [&](const std::string& path) { host::write_png_file(path, picture); },
    };
    for (const auto& write : writers) {
        const std::string refused = (dir / "a.jpg").string(), taken = (dir / "A.PNG").string();
        EXPECT_THROW(write(refused), host::Error);
        // The throw alone would not show that the name is checked first; the absent file does.
        EXPECT_FALSE(std::filesystem::exists(refused));
        write(taken);
        EXPECT_TRUE(std::filesystem::is_regular_file(taken));
        // Otherwise the second writer would pass the check above on the first one's file.
        std::filesystem::remove(taken);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
