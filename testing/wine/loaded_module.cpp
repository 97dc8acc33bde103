/*
 * Runs a test program for one module file and hands its tests the loaded module. The main copies
 * the path and the optional flag into two file-wide variables and, with the flag, reserves the
 * module's preferred range before a test can load it. Tests then share one instance, loaded at the
 * first request. A load reads the file first, compares it with the image in memory, then looks up
 * the two exports. Failures in these steps end the process with code 2.
 */
#include "loaded_module.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "module_file.h"

namespace {

std::string path;
bool away_from_home = false;

[[noreturn]] void give_up(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(2);
}

// Takes the whole range the module would like to occupy, as another DLL
// there would, and keeps it for the program's life.
void reserve_home_of(const std::string& module) {
    std::string error;
    const ModuleFile file = read_module_file(module, error);
    if (!error.empty()) give_up(error);
    void* home = reinterpret_cast<void*>(static_cast<uintptr_t>(file.preferred_base));
    // Null and any address other than the requested one both count as failure, since the module
    // could then still load at its preferred base.
    if (VirtualAlloc(home, file.image_size, MEM_RESERVE, PAGE_NOACCESS) != home)
        give_up("cannot reserve the preferred base of " + module + " (error " + std::to_string(GetLastError()) + ")");
}

}  // namespace

const std::string& module_path() { return path; }
bool loaded_away_from_home() { return away_from_home; }

LoadedModule load_module(const std::string& file_path) {
    std::string error;
    const ModuleFile file = read_module_file(file_path, error);
    if (!error.empty()) give_up(error);
    LoadedModule m;
    HMODULE h = LoadLibraryA(file_path.c_str());
    if (h == nullptr) give_up("cannot load " + file_path + " (error " + std::to_string(GetLastError()) + ")");
    m.handle = h;
    m.preferred_base = file.preferred_base;
    m.image_size = file.image_size;
    m.relocated_words = file.relocated.size();
    m.unmoved_words = unmoved_words(file, h);
    m.linkage = reinterpret_cast<LINKAGE_VIEW*>(GetProcAddress(h, "Linkage"));
    m.import_table = reinterpret_cast<GAUGESIMPORT*>(GetProcAddress(h, "ImportTable"));
    if (m.linkage == nullptr || m.import_table == nullptr) give_up(file_path + " lacks Linkage or ImportTable");
    return m;
}

GAUGEHDR* LoadedModule::gauge(const char* name) const {
    for (GAUGEHDR* g : gauges()) {
        if (std::strcmp(g->gauge_name, name) == 0) return g;
    }
    return nullptr;
}

std::vector<GAUGEHDR*> LoadedModule::gauges() const {
    std::vector<GAUGEHDR*> list;
    for (GAUGEHDR* const* g = linkage_gauge_table(linkage); *g != nullptr; ++g) list.push_back(*g);
    return list;
}

LoadedModule& module_under_test() {
    // Runs at the first call, so main must have set path by then. Later calls return the same
    // object, with whatever earlier tests changed in it.
    static LoadedModule loaded = [] {
        LoadedModule m = load_module(path);
        // Stored first, so that module_init already finds the host table in place.
        m.import_table->panels.import_ptr = fake::reset();
        m.linkage->module_init();
        return m;
    }();
    return loaded;
}

// The test program's main: PROGRAM MODULE.gau [--away-from-home] [gtest flags].
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has removed its own flags by now: PROGRAM climb.gau --away-from-home
    // --gtest_filter=X arrives with argc 4 and is left with 3.
    const bool usage = argc == 2 || (argc == 3 && std::strcmp(argv[2], "--away-from-home") == 0);
    if (!usage) {
        std::fprintf(stderr, "usage: %s MODULE.gau [--away-from-home] [gtest flags]\n", argv[0]);
        return 2;
    }
    path = argv[1];
    away_from_home = argc == 3;
    if (away_from_home) reserve_home_of(path);
    return RUN_ALL_TESTS();
}
