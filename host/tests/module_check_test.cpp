/*
 * Checks what the host demands of a gauge module before using it, and how it words a refusal. The
 * first test gives check_module hand-made export sets directly; the others go through a Session on
 * the fixture platform, where counters show which modules were closed, initialized and
 * deinitialized. Those counters are compared exactly, so each session test resets the fixture
 * records first.
 */
#include <gtest/gtest.h>

#include "fixture_gauges.h"
#include "module_check.h"
#include "module_exports.h"
#include "session.h"

namespace {

TEST(ModuleCheck, RefusesWithOneMessageNamingTheFile) {
    GAUGESLINKAGE<0> wrong_id = {0x12, nullptr, nullptr, 0, 0, 0, {nullptr}};
    GAUGESLINKAGE<0> right_id = {0x13, nullptr, nullptr, 0, 0, 0, {nullptr}};
    // A table with one entry under another id and then the zero entry, so a search for 0xF finds
    // nothing.
    GAUGESIMPORT no_panels = {{0x0E, nullptr}, {0, nullptr}};
    const struct {
        host::OpenedModule module;
        const char* message;  // "" when the module is accepted
    } cases[] = {
        {{nullptr, nullptr, nullptr},
         "m.gau: not a gauge module: it exports neither Linkage nor ImportTable"},
        {{nullptr, nullptr, &ImportTable}, "m.gau: not a gauge module: it does not export Linkage"},
        {{nullptr, &right_id, nullptr},
         "m.gau: not a gauge module: it does not export ImportTable"},
        {{nullptr, &wrong_id, &ImportTable},
         "m.gau: not a gauge module: its module id is 0x12, not 0x13"},
        {{nullptr, &right_id, &no_panels},
         "m.gau: not a gauge module: its ImportTable has no entry 0xF for the host's table"},
        {{nullptr, &right_id, &ImportTable}, ""},
    };
    for (const auto& c : cases) {
        // Stays empty when check_module returns normally, which is what the accepted case expects.
        std::string message;
        try {
            host::check_module("m.gau", c.module);
        } catch (const host::Error& e) {
            EXPECT_EQ(e.file, "m.gau");
            EXPECT_EQ(e.exit_code, host::EXIT_FAILED);
            message = host::format_error(e);
        }
        EXPECT_EQ(message, c.message);
    }
}

TEST(ModuleCheck, RefusedFilesAreLetGoAndNothingInThemIsCalled) {
    fixture::reset();
    fixture::Platform platform;
    host::Session session(platform);
    for (const char* file : {"wrong-id.gau", "no-import.gau", "missing.gau"}) {
        try {
            session.load_module(file);
            ADD_FAILURE() << file << " was accepted";
        } catch (const host::Error& e) {
            EXPECT_EQ(e.file, file) << host::format_error(e);
        }
    }
    // A successful load would return the empty string here and fail the comparison.
    EXPECT_EQ(std::string("missing.gau: cannot be loaded: no such file"), [&] {
        try {
            session.load_module("missing.gau");
        } catch (const host::Error& e) {
            return host::format_error(e);
        }
        return std::string();
    }());
    // The two files that were opened and then refused are closed once each; missing.gau, tried
    // twice, was never opened and adds nothing.
    EXPECT_EQ(platform.closes, 2);
    EXPECT_EQ(fixture::record().inits, 0);
}

TEST(ModuleCheck, UnknownGaugeListsTheModulesGauges) {
    fixture::reset();
    fixture::Platform platform;
    host::Session session(platform);
    const host::ModuleId m = session.load_module("shared.gau");
    EXPECT_EQ(fixture::record().inits, 1);
    // Loading alone has already put the host's function table into the module's import entry,
    // before any gauge is placed.
    EXPECT_EQ(ImportTable.panels.import_ptr, host::Session::table());
    try {
        session.place_gauge(m, "Third");
        ADD_FAILURE();
    } catch (const host::Error& e) {
        EXPECT_EQ(host::format_error(e),
                  "shared.gau has no gauge \"Third\"; its gauges are \"Shared\", \"Second\"");
    }
    // The failed placement leaves the module loaded, so it can still be unloaded in the ordinary
    // way, with a single deinit.
    session.unload_module(m);
    EXPECT_EQ(fixture::record().deinits, 1);
}

}  // namespace
