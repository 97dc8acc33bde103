#pragma once

// The one check of a gauge's standard routines, natively and under Wine: one whole
// lifecycle through the fake host table (query, install, initialize, one update,
// generate and draw, kill), and every host operation in the expected order with
// the gauge's own root, resource handle, generate value, mouse list and size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_panels.h"

enum class MouseListRelease {
    none,             // version 700: the header names the list, no routine hands it over
    after_elements,   // kill: element_list_kill, then mouse_list_unregister
    before_elements,  // kill: mouse_list_unregister, then element_list_kill
};

struct StandardLifecycle {
    const ELEMENT_HEADER* root;     // what every element-list operation must get
    MouseListRelease mouse_list;
    // The list the mouse-list operations must get; null: whichever list install
    // hands over, as long as all three get the same one.
    const MOUSERECT* mouse_rect = nullptr;
    PIXPOINT installed_size = {100, 100};  // the root bitmap's size, handed to the mouse list
    int lookups_before_update = 0;  // an update routine that reads variables itself first
    uint32_t generate_value = 7;
};

// Runs the lifecycle from a freshly reset fake host (whose table the caller has
// stored into the module's ImportTable) and checks it. Returns the mouse list the
// host got, or null.
inline const MOUSERECT* expect_standard_lifecycle(GAUGEHDR* g, const StandardLifecycle& want) {
    fake::reset(want.installed_size);
    int resources = 0;
    fake::run_lifecycle(*g, &resources, want.generate_value);

    const bool mouse = want.mouse_list != MouseListRelease::none;
    std::vector<std::string> expected = {"element_list_query", "element_list_install"};
    if (mouse) expected.insert(expected.end(), {"mouse_list_install", "mouse_list_register"});
    expected.push_back("element_list_initialize");
    for (int i = 0; i < want.lookups_before_update; ++i) expected.push_back("lookup_var");
    expected.insert(expected.end(), {"element_list_update", "element_list_generate", "element_list_plot"});
    if (want.mouse_list == MouseListRelease::before_elements) expected.push_back("mouse_list_unregister");
    expected.push_back("element_list_kill");
    if (want.mouse_list == MouseListRelease::after_elements) expected.push_back("mouse_list_unregister");
    EXPECT_EQ(fake::host().operations(), expected);
    if (fake::host().operations() != expected) return nullptr;

    const MOUSERECT* list = nullptr;
    for (const fake::Call& call : fake::host().calls) {
        const std::string& op = call.operation;
        if (op.rfind("element_list_", 0) == 0) {
            EXPECT_EQ(call.first, want.root) << op << " got another root";
        }
        if (op == "element_list_install") {
            EXPECT_EQ(call.second, &resources) << op;
        }
        if (op == "element_list_generate") {
            EXPECT_EQ(call.value, want.generate_value) << op;
        }
        if (op.rfind("mouse_list_", 0) == 0) {
            if (list == nullptr) list = static_cast<const MOUSERECT*>(call.first);
            EXPECT_EQ(call.first, list) << op << " got another list";
            if (want.mouse_rect != nullptr) {
                EXPECT_EQ(call.first, want.mouse_rect) << op;
            }
            EXPECT_EQ(call.second, g) << op << " got another header";
        }
        if (op == "mouse_list_install") {
            EXPECT_EQ(call.size.x, want.installed_size.x) << op;
            EXPECT_EQ(call.size.y, want.installed_size.y) << op;
        }
    }
    return list;
}
