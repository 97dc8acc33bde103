// Where the loader put the module, run in every module's Wine test program:
// at its preferred base when that is free, elsewhere when the program took it
// first, with every word its relocation table names moved by the distance; and
// a second copy of the same file under another name, loaded beside the first,
// moved too and with records of its own.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fake_panels.h"
#include "loaded_module.h"

namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

TEST(ModulePlacement, LiesWhereTheProgramLeftRoomForIt) {
    const LoadedModule& m = module_under_test();
    if (loaded_away_from_home()) {
        const bool inside_home = address(m.handle) + m.image_size > m.preferred_base &&
                                 address(m.handle) < uint64_t{m.preferred_base} + m.image_size;
        EXPECT_FALSE(inside_home) << "loaded at " << m.handle << ", inside the range the program reserved";
    } else {
        EXPECT_EQ(address(m.handle), m.preferred_base);
    }
}

TEST(ModulePlacement, EveryRelocatedWordMovedWithTheModule) {
    const LoadedModule& m = module_under_test();
    EXPECT_GT(m.relocated_words, 0u);
    EXPECT_TRUE(m.unmoved_words.empty()) << joined(m.unmoved_words);
}

// A copy of the module file in the temporary folder, removed at the end.
struct CopiedFile {
    std::string path;
    explicit CopiedFile(const std::string& original) {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        path = std::string(folder) + "second-copy-" + std::to_string(GetCurrentProcessId()) + ".gau";
        if (!CopyFileA(original.c_str(), path.c_str(), FALSE)) path.clear();
    }
    ~CopiedFile() {
        if (!path.empty()) DeleteFileA(path.c_str());
    }
};

TEST(ModulePlacement, ASecondCopyUnderAnotherNameLoadsBesideTheFirst) {
    const LoadedModule& first = module_under_test();
    const CopiedFile copy(module_path());
    ASSERT_FALSE(copy.path.empty()) << "cannot copy " << module_path();
    const LoadedModule second = load_module(copy.path);
    EXPECT_NE(second.handle, first.handle);
    EXPECT_NE(address(second.handle), second.preferred_base) << "the first copy holds that address";
    EXPECT_TRUE(second.unmoved_words.empty()) << joined(second.unmoved_words);

    // The same gauges, in records of its own: its host table goes into its own
    // ImportTable and leaves the first copy's as it was.
    const std::vector<GAUGEHDR*> first_gauges = first.gauges();
    const std::vector<GAUGEHDR*> second_gauges = second.gauges();
    ASSERT_EQ(second_gauges.size(), first_gauges.size());
    for (std::size_t i = 0; i < first_gauges.size(); ++i) {
        EXPECT_NE(second_gauges[i], first_gauges[i]);
        EXPECT_STREQ(second_gauges[i]->gauge_name, first_gauges[i]->gauge_name);
    }
    EXPECT_NE(second.import_table, first.import_table);
    void* const first_table = first.import_table->panels.import_ptr;
    PANELS other_table{};
    second.import_table->panels.import_ptr = &other_table;
    second.linkage->module_init();
    EXPECT_EQ(first.import_table->panels.import_ptr, first_table);
    second.linkage->module_deinit();
    EXPECT_TRUE(FreeLibrary(static_cast<HMODULE>(second.handle)));
}

}  // namespace
