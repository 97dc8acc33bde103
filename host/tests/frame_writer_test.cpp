// Pictures written on worker threads are exactly the files one writer writes:
// every picture under its own name, byte for byte, and the first failure in the
// order the pictures were given is the one reported.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "error.h"
#include "frame_writer.h"
#include "image.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, so it shows up as a difference in the comparison and
// not as an error here.
std::string contents(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Picture n: sizes and pixels that differ from picture to picture.
host::Image picture(int n) {
    // Widths run from 20 to 26 and heights from 10 to 14, so a pair of sizes comes back after 35
    // pictures. Pictures 0 and 35 are both 20 by 10, but their pixel values start 83 apart.
    host::Image img(20 + n % 7, 10 + n % 5);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        const auto v = static_cast<uint8_t>((i * 31 + static_cast<size_t>(n) * 17) % 256);
        // Every third pixel is opaque; the others carry v as colour and alpha alike, so partly
        // transparent pixels are written too.
        img.pixels[i] = i % 3 == 0 ? host::opaque(v, 255 - v, 7) : host::Pixel{v, v, v, v};
    }
    return img;
}

std::vector<std::string> written(const fs::path& dir, unsigned workers, int count) {
    fs::create_directories(dir);
    {
        host::FrameWriter writer(workers);
        for (int n = 0; n < count; ++n)
            writer.write((dir / ("frame-" + std::to_string(n) + ".png")).string(), picture(n));
        // Waits for the pictures and brings up a failure before anything is read back.
        writer.finish();
    }
    std::vector<std::string> files;
    for (int n = 0; n < count; ++n)
        files.push_back(contents(dir / ("frame-" + std::to_string(n) + ".png")));
    return files;
}

TEST(FrameWriter, WorkerThreadsWriteTheFilesOfASingleWriter) {
    const fs::path dir = fs::temp_directory_path() / "frame-writer-pool";
    // Files left by an earlier run could pass for pictures that were never written.
    fs::remove_all(dir);
    const int count = 40;
    const std::vector<std::string> one = written(dir / "one", 1, count);
    // If neighbours were equal, two pictures stored under each other's names would go unnoticed.
    for (int n = 1; n < count; ++n)
        ASSERT_NE(one[static_cast<size_t>(n)], one[static_cast<size_t>(n - 1)]);
    for (unsigned workers : {2u, 4u, 7u}) {
        SCOPED_TRACE(workers);
        const std::vector<std::string> many =
            written(dir / ("many-" + std::to_string(workers)), workers, count);
        for (int n = 0; n < count; ++n)
            EXPECT_TRUE(many[static_cast<size_t>(n)] == one[static_cast<size_t>(n)]) << n;
    }
    fs::remove_all(dir);
}

TEST(FrameWriter, TheFirstPictureThatCannotBeWrittenIsReported) {
    const fs::path dir = fs::temp_directory_path() / "frame-writer-unwritable";
    fs::remove_all(dir);
    // Folders where pictures 3 and 5 should go.
    fs::create_directories(dir / "frame-3.png");
    // With two failing pictures on four workers, number 5 may fail first in time; number 3 must
    // still be the one reported.
    fs::create_directories(dir / "frame-5.png");
    std::string error;
    try {
        host::FrameWriter writer(4);
        for (int n = 0; n < 8; ++n)
            writer.write((dir / ("frame-" + std::to_string(n) + ".png")).string(), picture(n));
        writer.finish();
    } catch (const host::Error& e) {
        error = host::format_error(e);
        EXPECT_EQ(e.exit_code, host::EXIT_FAILED);
    }
    EXPECT_NE(error.find("frame-3.png"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(FrameWriter, APictureWithoutMemoryToDrawItNamesItsFile) {
    std::string error;
    try {
        host::FrameWriter writer(2);
        // This overload takes a function that draws the picture. The exception it throws knows
        // nothing of the file, so the name in the message has to come from the writer.
        writer.write("out/frame-7.png", [](host::Image&) { throw std::bad_alloc(); });
        writer.finish();
    } catch (const host::Error& e) {
        error = host::format_error(e);
    }
    EXPECT_EQ(error, "out/frame-7.png: not enough memory for the picture");
}

}  // namespace
