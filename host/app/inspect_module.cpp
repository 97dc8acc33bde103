#include "inspect_module.h"

#include <filesystem>
#include <optional>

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
const ModuleMemory* recording_memory = nullptr;  // the module's, while its code runs

// The root a routine hands over, when it is a static image the host may write
// into; the module's code may hand anything.
ELEMENT_STATIC_IMAGE* writable_root(ELEMENT_HEADER* root) {
    if (root == nullptr || recording_memory == nullptr ||
        !recording_memory->writable(root, sizeof(ELEMENT_HEADER)) ||
        root->element_type != ELEMENT_TYPE_STATIC_IMAGE ||
        !recording_memory->writable(root, sizeof(ELEMENT_STATIC_IMAGE)))
        return nullptr;
    return as_static_image(root);
}

int32_t GAUGE_CALL r_nothing(ELEMENT_HEADER*) { return 0; }
int32_t GAUGE_CALL r_install(ELEMENT_HEADER* root, RESOURCE_HANDLE) {
    if (ELEMENT_STATIC_IMAGE* image = writable_root(root)) image->image_data = &recorded_root_image;
    return 0;
}
int32_t GAUGE_CALL r_generate(ELEMENT_HEADER*, uint32_t) { return 0; }
int32_t GAUGE_CALL r_kill(ELEMENT_HEADER* root) {
    ELEMENT_STATIC_IMAGE* image = writable_root(root);
    if (image != nullptr && image->image_data == &recorded_root_image) image->image_data = nullptr;
    return 0;
}
int32_t GAUGE_CALL r_mouse_install(MOUSERECT* list, GAUGEHDR* header, PIXPOINT*) {
    if (recording != nullptr && header != nullptr) (*recording)[header] = list;
    return 0;
}
int32_t GAUGE_CALL r_mouse(MOUSERECT*, GAUGEHDR*) { return 0; }
int32_t GAUGE_CALL r_lookup_var(MODULE_VAR* var) {
    if (var != nullptr && recording_memory != nullptr &&
        recording_memory->writable(var, sizeof *var))
        var->var_value = 0.0;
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

namespace {

// Every record the inspection follows leads into the module: checked before
// the module's code runs and again after it ran, since its code may change
// them. A refused module is let go.
void check_records(ModulePlatform& platform, const OpenedModule& module, const std::string& path,
                   const ModuleMemory& memory, const inspect::InstalledMouseLists& lists) {
    std::string gauge;
    try {
        check_module_records(memory, module.linkage, module.import_table);
        for (GAUGEHDR* g : gauge_table(module.linkage)) {
            gauge = g->gauge_name != nullptr ? g->gauge_name : "";
            check_gauge_records(memory, g);
            if (auto found = lists.find(g); found != lists.end())
                check_mouse_records(memory, found->second);
        }
    } catch (const Error& e) {
        platform.close(module.handle);
        throw Error{.file = path, .message = (gauge.empty() ? "" : gauge + ": ") + e.message};
    }
}

}  // namespace

inspect::Node inspect_module_document(ModulePlatform& platform, const std::string& path) {
    const OpenedModule module = open_checked_module(platform, path);
    const LINKAGE_VIEW* linkage = module.linkage;
    const ModuleMemory memory = platform.memory(module.handle);
    check_records(platform, module, path, memory, {});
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
    struct Recording {
        Recording(inspect::InstalledMouseLists& l, const ModuleMemory& m) {
            recording = &l;
            recording_memory = &m;
        }
        ~Recording() {
            recording = nullptr;
            recording_memory = nullptr;
        }
    };
    std::optional<Recording> recorder_on(std::in_place, lists, memory);
    // Each gauge's routines may change the table and the next gauge's header.
    for (size_t i = 0;; ++i) {
        check_records(platform, module, path, memory, lists);
        const std::vector<GAUGEHDR*> table = gauge_table(linkage);
        if (i >= table.size()) break;
        GAUGEHDR* g = table[i];
        if (g->version != GAUGE_HEADER_VERSION_610) continue;
        const std::string gauge = g->gauge_name != nullptr ? g->gauge_name : "";
        if (auto install = g->install_routine) {
            run(&gauge, "install_routine", [&] { install(module.handle); });
        }
        if (auto kill = g->kill_routine) run(&gauge, "kill_routine", [&] { kill(); });
    }
    recorder_on.reset();
    check_records(platform, module, path, memory, lists);

    const std::string name = std::filesystem::path(path).filename().string();
    inspect::Node out = inspect::inspect_module(linkage, name, lists);
    if (ModuleHook deinit = linkage->module_deinit)
        run(nullptr, "module_deinit", [&] { deinit(); });
    platform.close(module.handle);
    return out;
}

}  // namespace host
