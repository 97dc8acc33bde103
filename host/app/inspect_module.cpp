#include "inspect_module.h"

#include <filesystem>

#include "elements.h"
#include "inspect.h"
#include "module_check.h"
#include "panels.h"
#include "record_check.h"
#include "session.h"

namespace host {

namespace {

// A version-610 gauge names its mouse list only to mouse_list_install, inside
// its install routine. The inspection runs that routine against a table that
// only records the list: install gives the root an image record (of size 0 x 0,
// nothing is decoded) because the routine reads the root's size from it before
// it hands the list over; kill takes the record back.
INSTALLED_IMAGE recorded_root_image{{0, 0}};
inspect::InstalledMouseLists* recording = nullptr;

int32_t GAUGE_CALL r_nothing(ELEMENT_HEADER*) { return 0; }
int32_t GAUGE_CALL r_install(ELEMENT_HEADER* root, RESOURCE_HANDLE) {
    if (root != nullptr && root->element_type == ELEMENT_TYPE_STATIC_IMAGE) {
        as_static_image(root)->image_data = &recorded_root_image;
    }
    return 0;
}
int32_t GAUGE_CALL r_generate(ELEMENT_HEADER*, uint32_t) { return 0; }
int32_t GAUGE_CALL r_kill(ELEMENT_HEADER* root) {
    if (root != nullptr && root->element_type == ELEMENT_TYPE_STATIC_IMAGE &&
        as_static_image(root)->image_data == &recorded_root_image) {
        as_static_image(root)->image_data = nullptr;
    }
    return 0;
}
int32_t GAUGE_CALL r_mouse_install(MOUSERECT* list, GAUGEHDR* header, PIXPOINT*) {
    if (recording != nullptr && header != nullptr) (*recording)[header] = list;
    return 0;
}
int32_t GAUGE_CALL r_mouse(MOUSERECT*, GAUGEHDR*) { return 0; }
int32_t GAUGE_CALL r_lookup_var(MODULE_VAR* var) {
    if (var != nullptr) var->var_value = 0.0;
    return 0;
}

constinit PANELS recorder = {
    .element_list_query = r_nothing,
    .element_list_install = r_install,
    .element_list_initialize = r_nothing,
    .element_list_update = r_nothing,
    .element_list_generate = r_generate,
    .element_list_plot = r_nothing,
    .unused_after_plot = nullptr,
    .element_list_kill = r_kill,
    .mouse_list_install = r_mouse_install,
    .mouse_list_register = r_mouse,
    .mouse_list_unregister = r_mouse,
    .unused_after_mouse = {},
    .lookup_var = r_lookup_var,
};

}  // namespace

inspect::Node inspect_module_document(ModulePlatform& platform, const std::string& path) {
    const OpenedModule module = open_checked_module(platform, path);
    const LINKAGE_VIEW* linkage = module.linkage;
    // Every record the inspection follows leads into the module.
    for (GAUGEHDR* g : gauge_table(linkage)) {
        try {
            check_gauge_records(platform.memory(module.handle), g);
        } catch (const Error& e) {
            const std::string message = std::string(g->gauge_name) + ": " + e.message;
            platform.close(module.handle);
            throw Error{.file = path, .message = message};
        }
    }
    panels_entry(module.import_table)->import_ptr = &recorder;
    // The module's code runs under the platform's guard; after a fault in it
    // the file is not let go (its entry point would run again).
    auto run = [&](const std::string* gauge, const char* routine, auto&& body) {
        platform.call(
            ModuleCall{.module = module.handle, .file = &path, .gauge = gauge, .routine = routine},
            body);
    };
    if (ModuleHook init = linkage->module_init) run(nullptr, "module_init", [&] { init(); });

    inspect::InstalledMouseLists lists;
    recording = &lists;
    for (GAUGEHDR* g : gauge_table(linkage)) {
        if (g->version != GAUGE_HEADER_VERSION_610) continue;
        const std::string gauge = g->gauge_name != nullptr ? g->gauge_name : "";
        if (auto install = g->install_routine) {
            run(&gauge, "install_routine", [&] { install(module.handle); });
        }
        if (auto kill = g->kill_routine) run(&gauge, "kill_routine", [&] { kill(); });
    }
    recording = nullptr;

    const std::string name = std::filesystem::path(path).filename().string();
    inspect::Node out = inspect::inspect_module(linkage, name, lists);
    if (ModuleHook deinit = linkage->module_deinit)
        run(nullptr, "module_deinit", [&] { deinit(); });
    platform.close(module.handle);
    return out;
}

}  // namespace host
