#pragma once

// Windows-side test support: the host session with the real Windows layer and
// the shipped modules, found by name in GAUGE_DIST_DIR/gauges. A test of any
// module starts with `ShippedModule m("engine");`; a module that is not there
// fails the test.

#include <memory>
#include <string>

#include "session.h"
#include "win32_platform.h"

namespace host_test {

// The test program's arguments: DIST_DIR HOST_TEST_DLL_DIR SCRATCH_DIR.
const std::string& dist_dir();
const std::string& test_dll_dir();
const std::string& scratch_dir();

std::string module_file(const std::string& name);  // DIST_DIR/gauges/NAME.gau

struct ShippedModule {
    host::Win32Platform platform;
    std::unique_ptr<host::Session> session;
    host::ModuleId module = 0;

    explicit ShippedModule(const std::string& name);
    // Another module in the same session.
    host::ModuleId also(const std::string& name);
    host::GaugeId place(const std::string& gauge, double x = 0, double y = 0, double scale = 1.0);
    // Writes the gauge's image as SCRATCH_DIR/NAME.png, for people to look at.
    void save(host::GaugeId gauge, const std::string& name) const;
};

// Bitmap `id` of the shipped module `name`, decoded as the host decodes it
// (opaque); an empty image, with a test failure, when it is missing or damaged.
host::Image shipped_bitmap(ShippedModule& m, const std::string& name, int32_t id);

// The index of the gauge's element of `kind` at `position`, or -1.
int element_at(const host::Session& s, host::GaugeId g, uint32_t kind, PIXPOINT position);

}  // namespace host_test
