#pragma once

// The fixture every test of a session on the fixture modules (fixture_gauges.h)
// starts from: the fixture records as built and a new session over them, one
// session at a time. Platform: the stand-in for the module files.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fixture_gauges.h"
#include "session.h"

template <class Platform = fixture::Platform>
struct SessionFixture : testing::Test {
    Platform platform;
    std::unique_ptr<host::Session> session;

    void SetUp() override { fresh(); }
    void TearDown() override { session.reset(); }

    // Ends the session, restores every record the host or a test changed and
    // starts a new session with `options`.
    void fresh(host::HostOptions options = {}) {
        session.reset();
        fixture::reset();
        session = std::make_unique<host::Session>(platform, std::move(options));
    }
    fixture::Record& rec() { return fixture::record(); }
};

// An empty folder of the running test's own, named PREFIX-TEST, since the tests
// run side by side.
inline std::filesystem::path fresh_test_folder(const std::string& prefix) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        (prefix + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Only the fonts of fonts-liberation, so that text pixels do not depend on what
// else the machine has.
inline host::HostOptions liberation_fonts_only() {
    host::HostOptions options;
    options.font_dirs = {"/usr/share/fonts/truetype/liberation"};
    return options;
}
