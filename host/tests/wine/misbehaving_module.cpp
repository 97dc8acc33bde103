// A gauge module that misbehaves in one chosen way, for the host's fault guard
// and watchdog: built once per behaviour (MISBEHAVIOUR, one of the values
// below). Its gauge "Misbehaving" is a plain 2 x 2 background with one needle;
// everything that does not misbehave forwards to the host as a good module does.
// Besides faults and hangs, the behaviours change records the host checked
// before module code ran, leave the processor's state changed, overflow the
// stack, hang while the loader lets them go or inside the system, write past
// a text buffer, name mouse boxes of any size and end the process or the
// host's thread.
#include <windows.h>

#include "elements.h"
#include "module_exports.h"

// clang-format off
#define INIT_FAULTS 1
#define INIT_HANGS 2
#define UPDATE_FAULTS 3
#define UPDATE_HANGS 4
#define CALLBACK_FAULTS 5
#define CALLBACK_HANGS 6
#define ENTRY_FAULTS 7
#define TABLE_CHANGED 8          // module_init points the gauge table outside the module
#define ELEMENTS_CHANGED 9       // query points the elements list outside; install leaves it to the host
#define CHILDREN_CHANGED 10      // install points the background's child list outside, then installs
#define MOUSE_RECT_CHANGED 11    // version 700: install points mouse_rect outside
#define REGISTER_UNINSTALLED 12  // install registers a list it never installed
#define DIRECTION_FLAG 13        // the callback returns with the direction flag set
#define FLOAT_STATE 14           // the callback returns with SSE exceptions unmasked, x87 at 24 bits
#define STACK_OVERFLOWS 15       // the callback recurses without end
#define DETACH_HANGS 16          // DllMain never returns from the detach
#define TEXT_OVERRUN 17          // a text callback writes far past its buffer
#define HUGE_MOUSE_BOXES 18      // mouse boxes a billion pixels wide and high
#define FAULTS_THEN_DETACH_HANGS 19  // the callback faults; DllMain never returns from the detach
#define CALLBACK_SLEEPS_FOREVER 20   // the callback never returns from a wait in the system
#define CALLBACK_SLEEPS_IN_LOOP 21   // the callback sleeps a millisecond at a time, for ever
#define CALLBACK_LOOPS_ON_HEAP 22    // the callback takes and gives back heap memory, for ever
#define CALLBACK_EXITS 23            // the callback calls ExitProcess(0)
#define INIT_EXITS 24                // module_init calls ExitProcess(0), found by GetProcAddress
#define ENTRY_EXITS 25               // DllMain calls ExitProcess(0) while being loaded
#define UPDATE_ENDS_THREAD 26        // the update routine calls ExitThread(0)
// clang-format on

extern "C" __declspec(dllexport) GAUGESLINKAGE<1> Linkage;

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

[[maybe_unused]] volatile uintptr_t bad_record = 0x100;
template <typename T>
T* outside() {
    return reinterpret_cast<T*>(bad_record);
}

// Deep enough for any stack: each call keeps a page of its own.
[[maybe_unused]] int recurse(int depth) {
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    if (spin) return recurse(depth + 1) + page[0];
    return page[0];
}

extern GAUGEHDR header;

double GAUGE_CALL needle_value(MODULE_VAR* var) {
#if MISBEHAVIOUR == CALLBACK_FAULTS || MISBEHAVIOUR == FAULTS_THEN_DETACH_HANGS
    fault_writing();
#elif MISBEHAVIOUR == CALLBACK_HANGS
    hang();
#elif MISBEHAVIOUR == CALLBACK_SLEEPS_FOREVER
    Sleep(INFINITE);
#elif MISBEHAVIOUR == CALLBACK_SLEEPS_IN_LOOP
    while (spin) Sleep(1);
#elif MISBEHAVIOUR == CALLBACK_LOOPS_ON_HEAP
    while (spin) HeapFree(GetProcessHeap(), 0, HeapAlloc(GetProcessHeap(), 0, 64));
#elif MISBEHAVIOUR == DIRECTION_FLAG
    asm volatile("std");
#elif MISBEHAVIOUR == FLOAT_STATE
    const unsigned unmasked = 0x0000, single_precision = 0x007F;
    asm volatile("ldmxcsr %0" : : "m"(unmasked));
    asm volatile("fldcw %0" : : "m"(single_precision));
#elif MISBEHAVIOUR == STACK_OVERFLOWS
    return recurse(0);
#elif MISBEHAVIOUR == CALLBACK_EXITS
    ExitProcess(0);
#endif
    return var->var_value;
}

#if MISBEHAVIOUR == TEXT_OVERRUN
extern ELEMENT_STRING text;
// Writes a megabyte into a buffer of nine bytes.
double GAUGE_CALL text_value(double value) {
    for (int i = 0; i < (1 << 20); ++i) text.text[i] = 'A';
    return value;
}
ELEMENT_STRING text = {
    .header = {.element_type = ELEMENT_TYPE_STRING, .resource_id = -1, .gauge_header = &header},
    .value_callback = text_value,
    .box_width = 2,
    .box_height = 2,
    .font_name = "Arial",
    .max_chars = 8,
};
#endif

NONLINEARITY scale[] = {{{1, 0}, 0, 0}, {{1, 1}, 100, 0}};
ELEMENT_NEEDLE needle = {
    .header = {.element_type = ELEMENT_TYPE_NEEDLE, .resource_id = 4096, .gauge_header = &header},
    .source_var = {65, 0, 0},
    .value_callback = needle_value,
    .scale = scale,
    .scale_size = 2,
};
#if MISBEHAVIOUR == TEXT_OVERRUN
ELEMENT_HEADER* children[] = {&needle.header, &text.header, nullptr};
#else
ELEMENT_HEADER* children[] = {&needle.header, nullptr};
#endif
ELEMENT_STATIC_IMAGE background = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE,
               .resource_id = 4096,
               .gauge_header = &header,
               .next_element = children},
};
ELEMENT_HEADER* roots[] = {&background.header, nullptr};

#if MISBEHAVIOUR == HUGE_MOUSE_BOXES
constexpr MOUSE_BOX HUGE_BOX = {0, 0, 1000000000, 1000000000};
MOUSERECT mouse[] = {
    mouse_parent(HUGE_BOX, HELP_NONE), mouse_child_event(HUGE_BOX, CURSOR_PUSH, MOUSE_CLICK, 1),
    mouse_child_event(HUGE_BOX, CURSOR_PUSH, MOUSE_CLICK, 2), mouse_end_parent(), mouse_end_list()};
#else
MOUSERECT mouse[] = {mouse_parent(WHOLE_GAUGE, HELP_NONE), mouse_end_parent(), mouse_end_list()};
#endif
[[maybe_unused]] MOUSERECT stray[] = {mouse_parent(WHOLE_GAUGE, HELP_NONE), mouse_end_parent(),
                                      mouse_end_list()};

ELEMENT_HEADER* root() { return &background.header; }
void GAUGE_CALL query() {
#if MISBEHAVIOUR == ELEMENTS_CHANGED
    header.elements_list = outside<ELEMENT_HEADER*>();
#endif
    panels()->element_list_query(root());
}
void GAUGE_CALL install(RESOURCE_HANDLE resources) {
#if MISBEHAVIOUR == ELEMENTS_CHANGED
    (void)resources;
    return;
#elif MISBEHAVIOUR == CHILDREN_CHANGED
    background.header.next_element = outside<ELEMENT_HEADER*>();
#elif MISBEHAVIOUR == MOUSE_RECT_CHANGED
    header.mouse_rect = outside<MOUSERECT>();
#endif
    panels()->element_list_install(root(), resources);
    panels()->mouse_list_install(mouse, &header, &background.image_data->size);
#if MISBEHAVIOUR == REGISTER_UNINSTALLED
    panels()->mouse_list_register(stray, &header);
#else
    panels()->mouse_list_register(mouse, &header);
#endif
}
void GAUGE_CALL initialize() { panels()->element_list_initialize(root()); }
void GAUGE_CALL update() {
#if MISBEHAVIOUR == UPDATE_FAULTS
    fault_reading();
#elif MISBEHAVIOUR == UPDATE_HANGS
    hang();
#elif MISBEHAVIOUR == UPDATE_ENDS_THREAD
    ExitThread(0);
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
#if MISBEHAVIOUR == MOUSE_RECT_CHANGED
    .version = GAUGE_HEADER_VERSION_700,
#else
    .version = GAUGE_HEADER_VERSION_610,
#endif
    .gauge_name = "Misbehaving",
    .elements_list = roots,
    .query_routine = query,
    .install_routine = install,
    .initialize_routine = initialize,
    .update_routine = update,
    .generate_routine = generate,
    .draw_routine = draw,
    .kill_routine = kill,
#if MISBEHAVIOUR == MOUSE_RECT_CHANGED
    .mouse_rect = mouse,
#endif
};

void GAUGE_CALL init() {
#if MISBEHAVIOUR == INIT_FAULTS
    fault_reading();
#elif MISBEHAVIOUR == INIT_HANGS
    hang();
#elif MISBEHAVIOUR == TABLE_CHANGED
    Linkage.gauge_table[0] = outside<GAUGEHDR>();
#elif MISBEHAVIOUR == INIT_EXITS
    using Exit = void(WINAPI*)(UINT);
    const auto exit_process = reinterpret_cast<Exit>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "ExitProcess")));
    exit_process(0);
#endif
}

}  // namespace

#if MISBEHAVIOUR == ENTRY_FAULTS
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) fault_reading();
    return TRUE;
}
#elif MISBEHAVIOUR == ENTRY_EXITS
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) ExitProcess(0);
    return TRUE;
}
#elif MISBEHAVIOUR == DETACH_HANGS || MISBEHAVIOUR == FAULTS_THEN_DETACH_HANGS
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) hang();
    return TRUE;
}
#endif

extern "C" {
__declspec(dllexport) GAUGESLINKAGE<1> Linkage = {
    LINKAGE_MODULE_ID, init, module_deinit_empty, 0, 0, 0, {&header, nullptr}};
}
