#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "module_memory.h"

namespace {

using host::AddressRange;
using host::ModuleMemory;

// A module image stood in for by two neighbouring parts of one buffer, the
// first read-only, the second writable, and a part beyond that is not mapped.
struct FakeImage {
    alignas(8) std::array<uint8_t, 96> bytes{};
    uintptr_t at(size_t offset) const { return reinterpret_cast<uintptr_t>(bytes.data()) + offset; }
    ModuleMemory memory() const {
        return ModuleMemory({{at(0), at(32), false}, {at(32), at(64), true}});
    }
    const void* ptr(size_t offset) const { return bytes.data() + offset; }
};

TEST(ModuleMemory, ReadsInsideTheImageAndWritesOnlyInItsWritableParts) {
    const FakeImage image;
    const ModuleMemory m = image.memory();
    struct Case {
        size_t offset, size;
        bool readable, writable;
    };
    // clang-format off
    const Case cases[] = {
        {0, 4, true, false},    {28, 4, true, false},  {30, 4, true, false},  // straddles both parts
        {32, 32, true, true},   {60, 4, true, true},   {61, 4, false, false},  // one byte past the end
        {64, 1, false, false},  {0, 64, true, false},  {40, 0, true, true},    // an empty read still needs its place
        {70, 0, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
        EXPECT_EQ(m.readable(image.ptr(c.offset), c.size), c.readable);
        EXPECT_EQ(m.writable(image.ptr(c.offset), c.size), c.writable);
    }
    EXPECT_FALSE(m.readable(nullptr, 4));
    // A size that wraps the address space is never inside.
    EXPECT_FALSE(m.readable(image.ptr(4), SIZE_MAX));
}

TEST(ModuleMemory, FailedChecksNameTheRecordAndItsAddress) {
    const FakeImage image;
    const ModuleMemory m = image.memory();
    const auto* outside = reinterpret_cast<const uint32_t*>(image.at(64));
    try {
        m.read(outside, "the gauge header");
        ADD_FAILURE() << "no error";
    } catch (const host::Error& e) {
        EXPECT_EQ(e.message, "the gauge header at " + host::address_text(outside) +
                                 " lies outside the module");
        EXPECT_EQ(e.exit_code, host::EXIT_FAILED);
    }
    auto* read_only = reinterpret_cast<uint32_t*>(image.at(8));
    try {
        m.record(read_only, "element 2");
        ADD_FAILURE() << "no error";
    } catch (const host::Error& e) {
        EXPECT_EQ(e.message, "element 2 at " + host::address_text(read_only) +
                                 " lies in a read-only part of the module");
    }
    EXPECT_EQ(host::address_text(uintptr_t{0x33}), "0x00000033");
}

TEST(ModuleMemory, APartMappedWithNoAccessIsNeitherReadNorWritten) {
    const FakeImage image;
    // The writable part of the image above, and after it a part with no access.
    const ModuleMemory m(
        {{image.at(32), image.at(64), true}, {image.at(64), image.at(96), false, false}});
    EXPECT_TRUE(m.readable(image.ptr(40), 8));
    EXPECT_FALSE(m.readable(image.ptr(64), 4));
    EXPECT_FALSE(m.writable(image.ptr(64), 4));
    EXPECT_FALSE(m.readable(image.ptr(60), 8));  // reaches into it
    for (bool write : {false, true}) {
        auto* record = reinterpret_cast<uint32_t*>(image.at(72));
        try {
            if (write) {
                m.record(record, "the Linkage record");
            } else {
                m.read(record, "the Linkage record");
            }
            ADD_FAILURE() << "no error";
        } catch (const host::Error& e) {
            EXPECT_EQ(e.message, "the Linkage record at " + host::address_text(record) +
                                     " lies in a part of the module that cannot be read");
        }
    }
}

TEST(ModuleMemory, ListsAndTextsEndInsideTheImageOrAreRefused) {
    FakeImage image;
    const ModuleMemory m = image.memory();
    auto* words = reinterpret_cast<uint32_t*>(image.bytes.data() + 32);  // 8 words up to the end
    for (int i = 0; i < 8; ++i) words[i] = 7;
    auto is_zero = [](uint32_t w) { return w == 0; };
    words[5] = 0;
    EXPECT_EQ(m.count_until(words, 100, is_zero, "the list"), 5u);
    EXPECT_THROW(m.count_until(words, 4, is_zero, "the list"),
                 host::Error);  // no end within the limit
    words[5] = 7;
    try {
        m.count_until(words, 100, is_zero, "the list");  // runs off the image
        ADD_FAILURE() << "no error";
    } catch (const host::Error& e) {
        EXPECT_EQ(e.message,
                  "the list at " + host::address_text(words + 8) + " lies outside the module");
    }

    char* name = reinterpret_cast<char*>(image.bytes.data() + 40);
    std::memcpy(name, "ZEL CLIMB", 10);
    EXPECT_EQ(m.text(name, 256, "gauge_name"), "ZEL CLIMB");
    EXPECT_THROW(m.text(name, 5, "gauge_name"), host::Error);
    std::memset(name, 'A', 24);  // to the image's end without a zero
    EXPECT_THROW(m.text(name, 256, "gauge_name"), host::Error);
}

TEST(ModuleMemory, AnywhereChecksOnlyForNull) {
    const ModuleMemory m = ModuleMemory::anywhere();
    int local = 0;
    EXPECT_TRUE(m.writable(&local, sizeof local));
    EXPECT_FALSE(m.readable(nullptr, 1));
}

}  // namespace
