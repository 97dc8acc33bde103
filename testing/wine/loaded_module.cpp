/*
 * Loads the gauge module named on the command line and gives tests its two exported records. main
 * stores the path before running the tests, and the first call of module_under_test does the
 * loading; later calls return the same object. A failed load or a lacking export ends the whole
 * process with status 2.
 */
#include "loaded_module.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "fake_panels.h"

namespace {
std::string path;
}

const std::string& module_path() { return path; }

GAUGEHDR* LoadedModule::gauge(const char* name) const {
    for (GAUGEHDR* g : gauges()) {
        if (std::strcmp(g->gauge_name, name) == 0) return g;
    }
    return nullptr;
}

std::vector<GAUGEHDR*> LoadedModule::gauges() const {
    std::vector<GAUGEHDR*> list;
    // The table has no count, so the walk relies on its null end.
    for (GAUGEHDR* const* g = linkage_gauge_table(linkage); *g != nullptr; ++g) list.push_back(*g);
    return list;
}

LoadedModule& module_under_test() {
    static LoadedModule loaded = [] {
        LoadedModule m;
        HMODULE h = LoadLibraryA(path.c_str());
        if (h == nullptr) {
            std::fprintf(stderr, "cannot load %s (error %lu)\n", path.c_str(), GetLastError());
            std::exit(2);
        }
        m.handle = h;
        m.linkage = reinterpret_cast<LINKAGE_VIEW*>(GetProcAddress(h, "Linkage"));
        m.import_table = reinterpret_cast<GAUGESIMPORT*>(GetProcAddress(h, "ImportTable"));
        if (m.linkage == nullptr || m.import_table == nullptr) {
            std::fprintf(stderr, "%s lacks Linkage or ImportTable\n", path.c_str());
            std::exit(2);
        }
        // The host table goes in first, so it is already in place when module_init runs.
        m.import_table->panels.import_ptr = fake::reset();
        m.linkage->module_init();
        return m;
    }();
    return loaded;
}

// The test program's main: PROGRAM MODULE.gau [gtest flags].
int main(int argc, char** argv) {
    // GoogleTest removes its own flags from argv here, so the module path is read only afterwards.
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODULE.gau [gtest flags]\n", argv[0]);
        return 2;
    }
    path = argv[1];
    return RUN_ALL_TESTS();
}
