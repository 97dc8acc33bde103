// Module code that changes what the host took at install: a callback that
// kills its own tree, a record whose kind changes, a mouse list registered
// without install. The host goes on from what it installed; under the
// sanitizers any read or write through the changed records, or through the
// nodes a kill freed, fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixture_gauges.h"
#include "session.h"
#include "session_fixture.h"

namespace {

using host::Session;

struct ChangedRecordsTest : SessionFixture<> {
    void SetUp() override { fresh(liberation_fonts_only()); }
    bool warned(const std::string& part) const {
        const auto& w = session->warnings();
        return std::any_of(w.begin(), w.end(),
                           [&](const std::string& s) { return s.find(part) != std::string::npos; });
    }
};

// Sets a record's field for one test and puts it back afterwards.
template <typename T>
struct Changed {
    T& field;
    T was;
    Changed(T& f, T now) : field(f), was(f) { field = now; }
    ~Changed() { field = was; }
};

ELEMENT_HEADER* dial_root() { return &fixture::dial_background.header; }

// Each callback acts on the dial's own tree through the host's table, as a
// module's would.
double GAUGE_CALL kills_its_tree(MODULE_VAR*) {
    Session::table()->element_list_kill(dial_root());
    return 1.0;
}
double GAUGE_CALL kills_and_updates(MODULE_VAR*) {
    Session::table()->element_list_kill(dial_root());
    Session::table()->element_list_update(dial_root());
    return 1.0;
}

TEST_F(ChangedRecordsTest, ACallbackThatKillsItsOwnTreeEndsTheUpdateSafely) {
    for (auto callback : {kills_its_tree, kills_and_updates}) {
        fresh(liberation_fonts_only());
        const Changed<NeedleCallback610> cb(fixture::dial_needle.value_callback, callback);
        const auto m = session->load_module("dial.gau");
        const auto g = session->place_gauge(m, "Dial");
        session->run_cycles(2);
        EXPECT_TRUE(session->elements(g).empty());
        // Killed: none of the host's pointers are left in the records.
        EXPECT_EQ(fixture::dial_text.text, nullptr);
        EXPECT_EQ(fixture::dial_background.image_data, nullptr);
        session->unload_module(m);
    }
}

TEST_F(ChangedRecordsTest, ARecordWhoseKindChangesIsDrivenAndKilledAsInstalled) {
    const auto m = session->load_module("dial.gau");
    const auto g = session->place_gauge(m, "Dial");
    // An icon record is smaller than a text's: written as a text, the host
    // would write past its end.
    const Changed<uint32_t> kind(fixture::dial_icon.header.element_type, ELEMENT_TYPE_STRING);
    rec().icon_result = 1.0;
    session->run_cycles(2);
    const std::vector<host::ElementInfo> elements = session->elements(g);
    const auto icon = std::find_if(elements.begin(), elements.end(), [](const auto& e) {
        return e.resource_id == fixture::dial_icon.header.resource_id;
    });
    ASSERT_NE(icon, elements.end());
    EXPECT_EQ(icon->kind, ELEMENT_TYPE_ICON);
    EXPECT_EQ(icon->picture, 1);
    EXPECT_EQ(fixture::dial_icon.picture, 1);
    session->unload_module(m);
    EXPECT_EQ(fixture::dial_icon.image_data, nullptr);
}

// A list never installed: its one child covers the whole gauge and sends 77.
MOUSERECT stray_list[] = {mouse_parent(WHOLE_GAUGE, HELP_NONE),
                          mouse_child_event(WHOLE_GAUGE, CURSOR_PUSH, MOUSE_CLICK, 77),
                          mouse_end_parent(), mouse_end_list()};
double GAUGE_CALL registers_a_stray_list(MODULE_VAR* var) {
    Session::table()->mouse_list_unregister(fixture::dial_mouse, &fixture::dial_header);
    Session::table()->mouse_list_register(stray_list, &fixture::dial_header);
    return var->var_value;
}

TEST_F(ChangedRecordsTest, AListRegisteredWithoutInstallTakesNoClicks) {
    const Changed<NeedleCallback610> cb(fixture::dial_needle.value_callback,
                                        registers_a_stray_list);
    const auto m = session->load_module("dial.gau");
    const auto g = session->place_gauge(m, "Dial");
    session->run_cycles(1);
    EXPECT_TRUE(warned("Dial: mouse_list_register: the list at "));
    EXPECT_TRUE(warned("was never installed (mouse_list_install); it takes no clicks"));
    EXPECT_TRUE(session->mouse_areas(g).empty());  // its own list was unregistered
    for (int x = 0; x < 40; x += 7) EXPECT_FALSE(session->click(x, 5));
    EXPECT_TRUE(session->events_since_last_check().empty());
    session->unload_module(m);
}

}  // namespace
