// A gauge module that misbehaves in one chosen way, for the host's fault guard
// and watchdog: built once per behaviour (MISBEHAVIOUR, one of the values
// below). Its gauge "Misbehaving" is a plain 2 x 2 background with one needle;
// everything that does not misbehave forwards to the host as a good module does.
#include <windows.h>

#include "elements.h"
#include "module_exports.h"

#define INIT_FAULTS 1
#define INIT_HANGS 2
#define UPDATE_FAULTS 3
#define UPDATE_HANGS 4
#define CALLBACK_FAULTS 5
#define CALLBACK_HANGS 6
#define ENTRY_FAULTS 7

namespace {

volatile int spin = 1;
// Read at run time, so that the compiler cannot see the bad accesses coming.
volatile uintptr_t read_at = 0x33;
volatile uintptr_t write_at = 0x10;

[[maybe_unused]] void fault_reading() { (void)*reinterpret_cast<volatile int*>(read_at); }
[[maybe_unused]] void fault_writing() { *reinterpret_cast<volatile int*>(write_at) = 1; }
[[maybe_unused]] void hang() {
    while (spin) {}
}

extern GAUGEHDR header;

double GAUGE_CALL needle_value(MODULE_VAR* var) {
#if MISBEHAVIOUR == CALLBACK_FAULTS
    fault_writing();
#elif MISBEHAVIOUR == CALLBACK_HANGS
    hang();
#endif
    return var->var_value;
}

NONLINEARITY scale[] = {{{1, 0}, 0, 0}, {{1, 1}, 100, 0}};
ELEMENT_NEEDLE needle = {
    .header = {.element_type = ELEMENT_TYPE_NEEDLE, .resource_id = 4096, .gauge_header = &header},
    .source_var = {65, 0, 0},
    .value_callback = needle_value,
    .scale = scale,
    .scale_size = 2,
};
ELEMENT_HEADER* children[] = {&needle.header, nullptr};
ELEMENT_STATIC_IMAGE background = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE,
               .resource_id = 4096,
               .gauge_header = &header,
               .next_element = children},
};
ELEMENT_HEADER* roots[] = {&background.header, nullptr};

MOUSERECT mouse[] = {mouse_parent(WHOLE_GAUGE, HELP_NONE), mouse_end_parent(), mouse_end_list()};

ELEMENT_HEADER* root() { return &background.header; }
void GAUGE_CALL query() { panels()->element_list_query(root()); }
void GAUGE_CALL install(RESOURCE_HANDLE resources) {
    panels()->element_list_install(root(), resources);
    panels()->mouse_list_install(mouse, &header, &background.image_data->size);
    panels()->mouse_list_register(mouse, &header);
}
void GAUGE_CALL initialize() { panels()->element_list_initialize(root()); }
void GAUGE_CALL update() {
#if MISBEHAVIOUR == UPDATE_FAULTS
    fault_reading();
#elif MISBEHAVIOUR == UPDATE_HANGS
    hang();
#endif
    panels()->element_list_update(root());
}
void GAUGE_CALL generate(uint32_t value) { panels()->element_list_generate(root(), value); }
void GAUGE_CALL draw() { panels()->element_list_plot(root()); }
void GAUGE_CALL kill() {
    panels()->mouse_list_unregister(mouse, &header);
    panels()->element_list_kill(root());
}

GAUGEHDR header = {
    .version = GAUGE_HEADER_VERSION_610,
    .gauge_name = "Misbehaving",
    .elements_list = roots,
    .query_routine = query,
    .install_routine = install,
    .initialize_routine = initialize,
    .update_routine = update,
    .generate_routine = generate,
    .draw_routine = draw,
    .kill_routine = kill,
};

void GAUGE_CALL init() {
#if MISBEHAVIOUR == INIT_FAULTS
    fault_reading();
#elif MISBEHAVIOUR == INIT_HANGS
    hang();
#endif
}

}  // namespace

#if MISBEHAVIOUR == ENTRY_FAULTS
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) fault_reading();
    return TRUE;
}
#endif

extern "C" {
__declspec(dllexport) GAUGESLINKAGE<1> Linkage = {
    LINKAGE_MODULE_ID, init, module_deinit_empty, 0, 0, 0, {&header, nullptr}};
}
