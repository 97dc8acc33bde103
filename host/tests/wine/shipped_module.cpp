/*
 * Loads gauge modules from a distribution directory into a host session, so that tests can place,
 * draw and inspect their gauges. main fills the three directory strings from the command line
 * before any test runs, and the module, model and picture paths are built from them. The
 * constructor makes the session, loads the model into it and then the module; place and save work
 * on that session afterwards. A host::Error from the model, a save or a bitmap decode becomes a
 * test failure here, while one from load_module passes to the caller.
 */
#include "shipped_module.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "dib.h"
#include "png_file.h"

namespace host_test {
namespace {
std::string dist, dlls, scratch;
}

const std::string& dist_dir() { return dist; }
const std::string& test_dll_dir() { return dlls; }
const std::string& scratch_dir() { return scratch; }

std::string module_file(const std::string& name) { return dist + "/gauges/" + name + ".gau"; }

ShippedModule::ShippedModule(const std::string& name) {
    host::HostOptions options;
    session = std::make_unique<host::Session>(platform, options);
    try {
        host::load_model_file(dist + "/simulator-model.txt", session->model());
    } catch (const host::Error& e) {
        // ADD_FAILURE records the error without returning, so construction goes on; gtest's ASSERT
        // macros cannot be used in a constructor.
        ADD_FAILURE() << host::format_error(e);
    }
    module = session->load_module(module_file(name));
}

host::ModuleId ShippedModule::also(const std::string& name) {
    return session->load_module(module_file(name));
}

int element_at(const host::Session& s, host::GaugeId g, uint32_t kind, PIXPOINT position) {
    for (const host::ElementInfo& e : s.elements(g)) {
        if (e.kind == kind && e.position.x == position.x && e.position.y == position.y) {
            return static_cast<int>(e.index);
        }
    }
    return -1;
}

host::GaugeId ShippedModule::place(const std::string& gauge, double x, double y, double scale) {
    return session->place_gauge(module, gauge, x, y, scale);
}

void ShippedModule::save(host::GaugeId gauge, const std::string& name) const {
    try {
        host::write_png(scratch + "/" + name + ".png", session->gauge_image(gauge));
    } catch (const host::Error& e) {
        ADD_FAILURE() << host::format_error(e);
    }
}

host::Image shipped_bitmap(ShippedModule& m, const std::string& name, int32_t id) {
    // This handle is separate from the session's own load and is closed below even when decoding
    // fails.
    const host::OpenedModule opened = m.platform.open(module_file(name));
    host::Image image;
    const auto bytes = m.platform.bitmap(opened.handle, id);
    if (bytes) {
        try {
            image = host::decode_dib(*bytes);
        } catch (const host::Error& e) {
            ADD_FAILURE() << name << " bitmap " << id << ": " << e.message;
        }
    } else {
        ADD_FAILURE() << name << ".gau has no bitmap " << id;
    }
    m.platform.close(opened.handle);
    return image;
}

}  // namespace host_test

int main(int argc, char** argv) {
    // Takes gtest's own flags out of argv first, so the count and the three directories below see
    // only what remains.
    testing::InitGoogleTest(&argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DIST_DIR TEST_DLL_DIR SCRATCH_DIR [gtest flags]\n",
                     argv[0]);
        return 2;
    }
    host_test::dist = argv[1];
    host_test::dlls = argv[2];
    host_test::scratch = argv[3];
    return RUN_ALL_TESTS();
}
