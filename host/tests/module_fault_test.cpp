// What the session does when a call into module code faults or hangs (as the
// Windows guard reports it: the call throws), and when the host refuses a
// gauge whose bitmaps it cannot use: one error, and nothing of the module is
// called again after a fault. A gauge that is gone stays gone for the host,
// whatever pointer a module writes into a header.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bitmap_bytes.h"
#include "fixture_gauges.h"
#include "module_exports.h"
#include "session.h"

namespace {

using host::Session;

// The fixture platform with a guard that reports a fault for one chosen call,
// and a log of every call that reached module code.
struct FaultingPlatform : fixture::Platform {
    std::string faulting;  // ModuleCall::what() of the call that faults
    std::vector<std::string> calls;
    void call_module(const host::ModuleCall& call, void (*body)(void*), void* context) override {
        const std::string what = call.what();
        calls.push_back(what);
        if (what == faulting) {
            throw host::Error{.file = *call.file,
                              .message = what + ": access violation reading 0x00000033"};
        }
        body(context);
    }
    bool called(const std::string& what) const {
        return std::find(calls.begin(), calls.end(), what) != calls.end();
    }
};

struct ModuleFaultTest : testing::Test {
    std::unique_ptr<FaultingPlatform> platform_owner;
    std::unique_ptr<Session> session;
    // A new platform and session over fresh fixture records, for each case.
    void SetUp() override {
        session.reset();
        fixture::reset();
        platform_owner = std::make_unique<FaultingPlatform>();
        host::HostOptions options;
        options.font_dirs = {"/usr/share/fonts/truetype/liberation"};
        session = std::make_unique<Session>(*platform_owner, options);
    }
    void TearDown() override { session.reset(); }
    FaultingPlatform& platform() { return *platform_owner; }

    // Loads the dial, places it, runs a cycle and clicks its mouse function:
    // every kind of call the host makes. The error of the first call that
    // fails, as the user sees it.
    std::string drive_the_dial() {
        try {
            const host::ModuleId m = session->load_module("dial.gau");
            session->place_gauge(m, "Dial");
            session->run_cycles(1);
            session->click(12, 3);
            session->unload_module(m);
        } catch (const host::Error& e) {
            return host::format_error(e);
        }
        return "";
    }
};

TEST_F(ModuleFaultTest, AFaultAnywhereIsOneErrorNamingTheCallAndTheModuleIsNotCalledAgain) {
    struct Case {
        const char* faulting;
        const char* error;
    };
    const Case cases[] = {
        {"module_init", "dial.gau: module_init: access violation reading 0x00000033"},
        {"Dial: query_routine",
         "dial.gau: Dial: query_routine: access violation reading 0x00000033"},
        {"Dial: install_routine",
         "dial.gau: Dial: install_routine: access violation reading 0x00000033"},
        {"Dial: update_routine",
         "dial.gau: Dial: update_routine: access violation reading 0x00000033"},
        {"Dial: value_callback of element #2",
         "dial.gau: Dial: value_callback of element #2: access violation reading 0x00000033"},
        {"Dial: draw_routine", "dial.gau: Dial: draw_routine: access violation reading 0x00000033"},
        {"Dial: mouse_function of mouse record #3",
         "dial.gau: Dial: mouse_function of mouse record #3: access violation reading 0x00000033"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faulting);
        SetUp();
        platform().faulting = c.faulting;
        EXPECT_EQ(drive_the_dial(), c.error);
        // Nothing after the fault: no kill, no deinit, and the file is not let go.
        EXPECT_EQ(platform().calls.back(), c.faulting);
        EXPECT_FALSE(platform().called("Dial: kill_routine"));
        EXPECT_FALSE(platform().called("module_deinit"));
        EXPECT_TRUE(session->gauges().empty());
        // Nothing the host gave the module is left in its records.
        EXPECT_EQ(fixture::dial_background.image_data, nullptr);
        EXPECT_EQ(fixture::dial_text.text, nullptr);
        EXPECT_EQ(fixture::dial_header.host_data, nullptr);
        const int closes = platform().closes;
        session.reset();
        EXPECT_EQ(platform().closes, closes);
        EXPECT_FALSE(platform().called("module_deinit"));
    }
}

TEST_F(ModuleFaultTest, TheSameCallsWithoutAFaultRunToTheEnd) {
    EXPECT_EQ(drive_the_dial(), "");
    for (const char* call :
         {"module_init", "Dial: query_routine", "Dial: install_routine", "Dial: initialize_routine",
          "Dial: update_routine", "Dial: value_callback of element #2",
          "Dial: value_callback of element #3", "Dial: value_callback of element #4",
          "Dial: generate_routine", "Dial: draw_routine", "Dial: mouse_function of mouse record #3",
          "Dial: kill_routine", "module_deinit"}) {
        EXPECT_TRUE(platform().called(call)) << call;
    }
    EXPECT_EQ(platform().calls.back(), "module_deinit");
}

// The bench's yardstick: the element callbacks alone are the same guarded
// calls, named the same, as a cycle's update makes, and nothing else.
TEST_F(ModuleFaultTest, TheCallbacksAloneAreTheCyclesCallbackCallsUnderTheSameGuard) {
    const host::ModuleId m = session->load_module("dial.gau");
    session->place_gauge(m, "Dial");
    platform().calls.clear();
    session->run_cycles(1);
    std::vector<std::string> callbacks_of_cycle;
    for (const std::string& call : platform().calls) {
        if (call.find("callback of element #") != std::string::npos)
            callbacks_of_cycle.push_back(call);
    }
    ASSERT_FALSE(callbacks_of_cycle.empty());
    platform().calls.clear();
    session->run_callbacks();
    EXPECT_EQ(platform().calls, callbacks_of_cycle);
    // Unguarded, the same callbacks are called directly, past the platform.
    platform().calls.clear();
    session->run_callbacks(false);
    EXPECT_TRUE(platform().calls.empty());

    platform().faulting = callbacks_of_cycle.back();
    try {
        session->run_callbacks();
        ADD_FAILURE() << "the faulting callback did not end run_callbacks";
    } catch (const host::Error& e) {
        EXPECT_EQ(host::format_error(e), "dial.gau: " + callbacks_of_cycle.back() +
                                             ": access violation reading 0x00000033");
    }
}

TEST_F(ModuleFaultTest, AFaultEndsOnlyItsModuleAndAnotherModuleGoesOn) {
    platform().faulting = "Dial: update_routine";
    const host::ModuleId dial = session->load_module("dial.gau");
    const host::ModuleId shared = session->load_module("shared.gau");
    session->place_gauge(dial, "Dial");
    const host::GaugeId other = session->place_gauge(shared, "Shared");
    EXPECT_THROW(session->run_cycles(1), host::Error);
    EXPECT_EQ(session->gauges(), (std::vector<host::GaugeId>{other}));
    session->run_cycles(2);
    EXPECT_GT(session->gauge_size(other).x, 0);
    try {
        session->place_gauge(dial, "Dial");
        ADD_FAILURE() << "placed a gauge of a stopped module";
    } catch (const host::Error& e) {
        EXPECT_EQ(
            host::format_error(e),
            "dial.gau: Dial: query_routine: not called: the module was stopped after a fault");
    }
}

// A gauge whose bitmap the host cannot use is refused whole, at install: its
// install routine goes no further, nothing is left installed, and the module
// itself is fine (the gauge can be placed once the bitmap is there).
TEST_F(ModuleFaultTest, ABitmapThatCannotBeUsedRefusesTheGaugeWhole) {
    std::vector<uint8_t> huge = host_test::dib_solid(4, 4, fixture::ICON_RED);
    for (int at : {4, 8}) {  // 13000 x 13000
        huge[at] = 0xC8;
        huge[at + 1] = 0x32;
    }
    std::vector<uint8_t> cut = host_test::dib_solid(6, 6, fixture::ICON_RED);
    cut.resize(cut.size() - 5);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // for bitmap 303, the icon's second picture; empty: none
        const char* error;
    };
    const Case cases[] = {
        {"missing", {}, "dial.gau: Dial: bitmap 303 is not among the module's resources"},
        {"too large", huge,
         "dial.gau: Dial: bitmap 303: bitmap size 13000 x 13000 is over the 16777216 pixels a "
         "bitmap may have"},
        {"cut short", cut, "dial.gau: Dial: bitmap 303: pixel data ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const host::ModuleId m = session->load_module("dial.gau");
        platform().set_bitmap("dial.gau", 303, c.bytes);
        try {
            session->place_gauge(m, "Dial");
            ADD_FAILURE() << "placed";
        } catch (const host::Error& e) {
            EXPECT_EQ(host::format_error(e), c.error);
        }
        EXPECT_TRUE(session->gauges().empty());
        EXPECT_EQ(fixture::dial_background.image_data, nullptr);
        EXPECT_EQ(fixture::dial_needle.image_data, nullptr);
        EXPECT_EQ(fixture::dial_text.text, nullptr);
        EXPECT_FALSE(platform().called("Dial: initialize_routine"));
        EXPECT_FALSE(platform().called("Dial: kill_routine"));

        platform().set_bitmap("dial.gau", 303, host_test::dib_solid(6, 6, fixture::ICON_RED));
        const host::GaugeId g = session->place_gauge(m, "Dial");
        session->run_cycles(1);
        EXPECT_EQ(session->gauge_size(g).x, 40);
        session->unload_module(m);
        EXPECT_TRUE(platform().called("module_deinit"));
    }
}

// A module may write any value into its header's host_data, among them a
// pointer it read in a header (its own or another module's: they share one
// process) from a gauge that is gone since. An operation naming that gauge is
// one on a gauge that is not placed, ignored, and the gauge the header belongs
// to is left as it was. (From a mouse function, where no routine of one gauge
// narrows what the operations may name.) No gauge is placed after the one that
// goes, so none can be given its freed memory.
TEST_F(ModuleFaultTest, AGaugeThatIsGoneIsNoGaugeWhenAModuleNamesItAgain) {
    struct Case {
        const char* name;
        std::function<void(ModuleFaultTest&, host::GaugeId)> end_shared;
    };
    const Case cases[] = {
        {"removed", [](ModuleFaultTest& t, host::GaugeId g) { t.session->remove_gauge(g); }},
        {"dropped after a fault of its module",
         [](ModuleFaultTest& t, host::GaugeId) {
             t.platform().faulting = "Shared: update_routine";
             EXPECT_THROW(t.session->run_cycles(1), host::Error);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        session->place_gauge(session->load_module("dial.gau"), "Dial");
        const host::GaugeId shared =
            session->place_gauge(session->load_module("shared.gau"), "Shared");
        void* const gone = fixture::shared_header.host_data;
        c.end_shared(*this, shared);
        ASSERT_EQ(session->gauges().size(), 1u);
        fixture::record().on_click = [gone] {
            GAUGEHDR& header = fixture::dial_header;
            ELEMENT_HEADER* const root = &fixture::dial_background.header;
            void* const own = header.host_data;
            header.host_data = gone;
            panels()->element_list_update(root);
            panels()->element_list_plot(root);
            panels()->element_list_kill(root);
            panels()->mouse_list_unregister(fixture::dial_mouse, &header);
            header.host_data = own;
        };
        const size_t warnings = session->warnings().size();
        EXPECT_TRUE(session->click(12, 3));
        EXPECT_EQ(session->warnings().size(), warnings);
        // Dial is still installed and still takes clicks.
        EXPECT_NE(fixture::dial_background.image_data, nullptr);
        EXPECT_NE(fixture::dial_text.text, nullptr);
        fixture::record().on_click = nullptr;
        EXPECT_TRUE(session->click(12, 3));
        EXPECT_EQ(fixture::record().mouse_calls.size(), 2u);
        session->run_cycles(1);
        EXPECT_EQ(session->gauges().size(), 1u);
    }
}

}  // namespace
