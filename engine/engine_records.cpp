// The records of the twelve engine gauges, read in place by the host. Each kind
// is written once, below, as a template over the engine; engine 1 and engine 2
// instantiate it into separate copies that differ only in their name and
// variable ids. Positions are pixels of the gauge's background bitmap.

#include <cstddef>

#include "engine.h"
#include "engine_scales.h"
#include "standard_routines.h"

namespace {

// ---- What every element of a sort has in common ----

constexpr uint32_t BACKGROUND_FLAGS = IMAGE_FLAGS_DIAL_FACE;
constexpr uint32_t NEEDLE_FLAGS = IMAGE_FLAGS_PICTURE;
constexpr uint32_t READOUT_FLAGS = IMAGE_FLAGS_TEXT;
constexpr uint32_t COVER_FLAGS = IMAGE_FLAGS_PICTURE;

constexpr FailureList NEEDLE_FAILURES = {{
    {.key = 20, .action = FAILURE_ACTION_DEAD, .reserved = 0},
    {.key = 2, .action = FAILURE_ACTION_DEAD, .reserved = 0},
    FAILURE_LIST_END,
}};
constexpr FailureList READOUT_FAILURES = {{
    {.key = 20, .action = FAILURE_ACTION_BLANK, .reserved = 0},
    {.key = 2, .action = FAILURE_ACTION_DEAD, .reserved = 0},
    FAILURE_LIST_END,
}};

constexpr ELEMENT_STATIC_IMAGE dial_background(GAUGEHDR* gauge, int32_t bitmap,
                                               ELEMENT_HEADER* const* children) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_STATIC_IMAGE,
            .resource_id = bitmap,
            .position = {0, 0},
            .ofs = {0, 0},
            .gauge_header = gauge,
            .next_element = children,
            .failure_systems = nullptr,
            .image_flags = BACKGROUND_FLAGS,
        },
    };
}

struct NeedleValues {
    GAUGEHDR* gauge;
    int32_t bitmap;
    PIXPOINT position;  // the pivot on the dial
    PIXPOINT ofs;       // the pivot in the needle bitmap
    uint32_t variable;
    NONLINEARITY* scale;
    uint32_t scale_size;
    int32_t rate_limit;
    ElementCallback700 callback;
    const FAILURE_RECORD* failures;
    ELEMENT_HEADER* const* children;
};

constexpr ELEMENT_NEEDLE engine_needle(const NeedleValues& v) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_NEEDLE,
            .resource_id = v.bitmap,
            .position = v.position,
            .ofs = v.ofs,
            .gauge_header = v.gauge,
            .next_element = v.children,
            .failure_systems = v.failures,
            .image_flags = NEEDLE_FLAGS,
        },
        .source_var = {.id = v.variable},
        .value_callback = nullptr,
        .aux_point = {0, 0},
        .scale = v.scale,
        .scale_size = v.scale_size,
        .rate_limit = v.rate_limit,
        .element_callback = v.callback,
    };
}

struct ReadoutValues {
    GAUGEHDR* gauge;
    uint32_t variable;
    uint32_t max_chars;
    ElementCallback700 callback;
    const FAILURE_RECORD* failures;
    ELEMENT_HEADER* const* children;
};

// Every readout sits in the box under its dial, amber on black.
constexpr ELEMENT_STRING engine_readout(const ReadoutValues& v) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_STRING,
            .resource_id = -1,
            .position = {84, 179},
            .ofs = {0, 0},
            .gauge_header = v.gauge,
            .next_element = v.children,
            .failure_systems = v.failures,
            .image_flags = READOUT_FLAGS,
        },
        .source_var = {{.id = v.variable}, {.id = 0}, {.id = 0}},
        .value_callback = nullptr,
        .box_width = 80,
        .box_height = 27,
        .fg_color = rgb_color(246, 146, 4),
        .bg_color = rgb_color(0, 0, 0),
        .hilite_color = rgb_color(92, 92, 92),
        .font_name = "MS Serif",
        .font_weight = 400,
        .font_charset = 1,
        .text_flags = TEXT_EXTERNALLEADING | TEXT_SINGLELINE | TEXT_VCENTER | TEXT_CENTER,
        .max_chars = v.max_chars,
        .element_callback = v.callback,
    };
}
static_assert((TEXT_EXTERNALLEADING | TEXT_SINGLELINE | TEXT_VCENTER | TEXT_CENTER) == 0x225);

// A picture drawn over the needle hubs, always its first and only one.
constexpr ELEMENT_ICON cover_icon(GAUGEHDR* gauge, int32_t bitmap, PIXPOINT position) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_ICON,
            .resource_id = bitmap,
            .position = position,
            .ofs = {0, 0},
            .gauge_header = gauge,
            .next_element = nullptr,
            .failure_systems = nullptr,
            .image_flags = COVER_FLAGS,
        },
        .source_var = {.id = 0},
        .value_callback = nullptr,
        .picture_count = 1,
        .element_callback = cover_icon_cb,
    };
}

// The gauges take no clicks; the lists only carry help ids.
constexpr MouseList<3> help_over_whole_gauge(uint32_t help_id) {
    return {{mouse_parent(WHOLE_GAUGE, help_id), mouse_end_parent(), mouse_end_list()}};
}

// All twelve headers alike but for the gauge's own name, root list, routines
// and mouse list. The routines are instantiated for the header they sit in, so
// whichever gauge the host drives through them they hand it that gauge's root;
// one set shared by all twelve would drive the first gauge twelve times.
template <GAUGEHDR* Header>
constexpr GAUGEHDR engine_header(const char* name, ELEMENT_HEADER* const* elements,
                                 MOUSERECT* mouse_list) {
    using Routines = StandardRoutines<Header, nullptr, KillOrder::elements_first>;
    return {
        .version = GAUGE_HEADER_VERSION_700,
        .gauge_name = name,
        .elements_list = elements,
        .query_routine = Routines::query,
        .install_routine = Routines::install,
        .initialize_routine = Routines::initialize,
        .update_routine = Routines::update,
        .generate_routine = Routines::generate,
        .draw_routine = Routines::draw,
        .kill_routine = Routines::kill,
        .reserved = 0,
        .size_x_mm = 100,
        .mouse_rect = mouse_list,
    };
}

// ---- Scale tables, one copy per gauge: the host fills in the angles ----

template <std::size_t N>
constexpr ScaleTable<N> scale_table(const ScalePoint (&points)[N]) {
    ScaleTable<N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table.entries[i] = {.pt = {points[i].x, points[i].y}, .value = points[i].value, .degrees = 0};
    }
    return table;
}

constexpr ScaleTable<13> ITT_SCALE = scale_table(ITT_SCALE_POINTS);
constexpr ScaleTable<13> RPM_SCALE = scale_table(RPM_SCALE_POINTS);
constexpr ScaleTable<13> TRQ_SCALE = scale_table(TRQ_SCALE_POINTS);
constexpr ScaleTable<11> FF_SCALE = scale_table(FF_SCALE_POINTS);
constexpr ScaleTable<6> OIL_TEMP_SCALE = scale_table(OIL_TEMP_SCALE_POINTS);
constexpr ScaleTable<4> OIL_PRESS_SCALE = scale_table(OIL_PRESS_SCALE_POINTS);
constexpr ScaleTable<3> FT_SCALE = scale_table(FT_SCALE_POINTS);

// The pivot of the 250-pixel dials and of their needle bitmap 4096.
constexpr PIXPOINT DIAL_PIVOT = {123, 129};
constexpr PIXPOINT NEEDLE_PIVOT = {6, 5};

}  // namespace

// ---- Interstage turbine temperature, torque and engine speed ----

namespace {

// What tells the three dial, needle and readout kinds apart.
struct DialValues {
    const char* names[2];  // engine 1, engine 2
    int32_t background_bitmap;
    ScaleTable<13> scale;
    int32_t rate_limit;
    uint32_t EngineVariables::*variable;
    ElementCallback700 needle_callback;
    ElementCallback700 readout_callback;
    uint32_t max_chars;
    uint32_t help_id;
};

constexpr DialValues dial_values(DialKind kind) {
    switch (kind) {
        case DialKind::itt:
            return {{"ITT1_Indicator", "ITT2_Indicator"}, 4352, ITT_SCALE, 3,
                    &EngineVariables::itt, itt_needle_cb, itt_readout_cb, 3, 0};
        case DialKind::torque:
            return {{"TRQ1_Indicator", "TRQ2_Indicator"}, 4608, TRQ_SCALE, 3,
                    &EngineVariables::torque, trq_needle_cb, trq_readout_cb, 3, 0xab70};
        case DialKind::speed:
            return {{"RPM1_Indicator", "RPM2_Indicator"}, 5120, RPM_SCALE, 6,
                    &EngineVariables::speed, rpm_needle_cb, rpm_readout_cb, 3, 0xab58};
    }
    return {};
}

}  // namespace

template <DialKind K, Engine E>
constinit ScaleTable<13> DialGauge<K, E>::scale = dial_values(K).scale;
template <DialKind K, Engine E>
constinit const FailureList DialGauge<K, E>::needle_failures = NEEDLE_FAILURES;
template <DialKind K, Engine E>
constinit const FailureList DialGauge<K, E>::readout_failures = READOUT_FAILURES;
template <DialKind K, Engine E> constinit ELEMENT_NEEDLE DialGauge<K, E>::needle = engine_needle({
    .gauge = &header, .bitmap = 4096, .position = DIAL_PIVOT, .ofs = NEEDLE_PIVOT,
    .variable = variables_of(E).*dial_values(K).variable, .scale = scale.entries,
    .scale_size = 13, .rate_limit = dial_values(K).rate_limit,
    .callback = dial_values(K).needle_callback, .failures = needle_failures.entries,
    .children = nullptr});
template <DialKind K, Engine E> constinit ELEMENT_STRING DialGauge<K, E>::readout = engine_readout({
    .gauge = &header, .variable = variables_of(E).*dial_values(K).variable,
    .max_chars = dial_values(K).max_chars, .callback = dial_values(K).readout_callback,
    .failures = readout_failures.entries, .children = nullptr});
template <DialKind K, Engine E>
constinit ELEMENT_HEADER* const DialGauge<K, E>::background_children[3] = {
    &needle.header, &readout.header, nullptr};
template <DialKind K, Engine E> constinit ELEMENT_STATIC_IMAGE DialGauge<K, E>::background =
    dial_background(&header, dial_values(K).background_bitmap, background_children);
template <DialKind K, Engine E> constinit ELEMENT_HEADER* const DialGauge<K, E>::elements[2] = {
    &background.header, nullptr};
template <DialKind K, Engine E>
constinit MouseList<3> DialGauge<K, E>::mouse = help_over_whole_gauge(dial_values(K).help_id);
template <DialKind K, Engine E> constinit GAUGEHDR DialGauge<K, E>::header = engine_header<&header>(
    dial_values(K).names[static_cast<int>(E)], elements, mouse.records);

// ---- Fuel flow ----

template <Engine E> constinit ScaleTable<11> FfGauge<E>::scale = FF_SCALE;
template <Engine E> constinit const FailureList FfGauge<E>::needle_failures = NEEDLE_FAILURES;
template <Engine E> constinit const FailureList FfGauge<E>::readout_failures = READOUT_FAILURES;
template <Engine E> constinit ELEMENT_NEEDLE FfGauge<E>::needle = engine_needle({
    .gauge = &header, .bitmap = 4096, .position = DIAL_PIVOT, .ofs = NEEDLE_PIVOT,
    .variable = variables_of(E).fuel_flow, .scale = scale.entries, .scale_size = 11,
    .rate_limit = 1, .callback = ff_needle_cb, .failures = needle_failures.entries,
    .children = nullptr});
// The KG/H x100 box of the dial, repainted over the needle's hub.
template <Engine E> constinit ELEMENT_ICON FfGauge<E>::cover =
    cover_icon(&header, 4880, {104, 110});
template <Engine E> constinit ELEMENT_HEADER* const FfGauge<E>::readout_children[2] = {
    &cover.header, nullptr};
template <Engine E> constinit ELEMENT_STRING FfGauge<E>::readout = engine_readout({
    .gauge = &header, .variable = variables_of(E).fuel_flow, .max_chars = 4,
    .callback = ff_readout_cb, .failures = readout_failures.entries,
    .children = readout_children});
template <Engine E> constinit ELEMENT_HEADER* const FfGauge<E>::background_children[3] = {
    &needle.header, &readout.header, nullptr};
template <Engine E> constinit ELEMENT_STATIC_IMAGE FfGauge<E>::background =
    dial_background(&header, 4864, background_children);
template <Engine E> constinit ELEMENT_HEADER* const FfGauge<E>::elements[2] = {
    &background.header, nullptr};
template <Engine E> constinit MouseList<3> FfGauge<E>::mouse = help_over_whole_gauge(0xab28);
template <Engine E> constinit GAUGEHDR FfGauge<E>::header = engine_header<&header>(
    E == Engine::one ? "FF1_Indicator" : "FF2_Indicator", elements, mouse.records);

// ---- Oil pressure and temperature ----

template <Engine E> constinit ScaleTable<6> OilGauge<E>::temperature_scale = OIL_TEMP_SCALE;
template <Engine E> constinit ScaleTable<4> OilGauge<E>::pressure_scale = OIL_PRESS_SCALE;
template <Engine E> constinit const FailureList OilGauge<E>::needle_failures = NEEDLE_FAILURES;
// The band down the middle of the dial, hiding both hubs.
template <Engine E> constinit ELEMENT_ICON OilGauge<E>::cover =
    cover_icon(&header, 5392, {107, 28});
template <Engine E> constinit ELEMENT_HEADER* const OilGauge<E>::needle_children[2] = {
    &cover.header, nullptr};
template <Engine E> constinit ELEMENT_NEEDLE OilGauge<E>::temperature_needle = engine_needle({
    .gauge = &header, .bitmap = 5408, .position = {171, 149}, .ofs = {1, 7},
    .variable = variables_of(E).oil_temperature, .scale = temperature_scale.entries,
    .scale_size = 6, .rate_limit = -3, .callback = oil_temp_needle_cb,
    .failures = needle_failures.entries, .children = needle_children});
template <Engine E> constinit ELEMENT_NEEDLE OilGauge<E>::pressure_needle = engine_needle({
    .gauge = &header, .bitmap = 5408, .position = {135, 149}, .ofs = {1, 7},
    .variable = variables_of(E).oil_pressure, .scale = pressure_scale.entries,
    .scale_size = 4, .rate_limit = 1, .callback = oil_press_needle_cb,
    .failures = needle_failures.entries, .children = needle_children});
template <Engine E> constinit ELEMENT_HEADER* const OilGauge<E>::background_children[3] = {
    &temperature_needle.header, &pressure_needle.header, nullptr};
template <Engine E> constinit ELEMENT_STATIC_IMAGE OilGauge<E>::background =
    dial_background(&header, 5376, background_children);
template <Engine E> constinit ELEMENT_HEADER* const OilGauge<E>::elements[2] = {
    &background.header, nullptr};
// Help over each half of the dial: pressure on the left, temperature on the right.
template <Engine E> constinit MouseList<7> OilGauge<E>::mouse = {{
    mouse_parent(WHOLE_GAUGE, HELP_NONE),
    mouse_parent({19, 18, 135, 266}, 0xab4e),
    mouse_end_parent(),
    mouse_parent({155, 18, 135, 266}, 0xab4f),
    mouse_end_parent(),
    mouse_end_parent(),
    mouse_end_list(),
}};
template <Engine E> constinit GAUGEHDR OilGauge<E>::header = engine_header<&header>(
    E == Engine::one ? "OIL1_Indicator" : "OIL2_Indicator", elements, mouse.records);

// ---- Fuel temperature ----

template <Engine E> constinit ScaleTable<3> FtGauge<E>::scale = FT_SCALE;
template <Engine E> constinit const FailureList FtGauge<E>::needle_failures = NEEDLE_FAILURES;
template <Engine E> constinit ELEMENT_NEEDLE FtGauge<E>::needle = engine_needle({
    .gauge = &header, .bitmap = 5664, .position = {94, 139}, .ofs = {5, 5},
    .variable = variables_of(E).fuel_temperature, .scale = scale.entries, .scale_size = 3,
    .rate_limit = 1, .callback = ft_needle_cb, .failures = needle_failures.entries,
    .children = nullptr});
template <Engine E> constinit ELEMENT_HEADER* const FtGauge<E>::background_children[2] = {
    &needle.header, nullptr};
template <Engine E> constinit ELEMENT_STATIC_IMAGE FtGauge<E>::background =
    dial_background(&header, 5632, background_children);
template <Engine E> constinit ELEMENT_HEADER* const FtGauge<E>::elements[2] = {
    &background.header, nullptr};
template <Engine E> constinit MouseList<3> FtGauge<E>::mouse = help_over_whole_gauge(HELP_NONE);
template <Engine E> constinit GAUGEHDR FtGauge<E>::header = engine_header<&header>(
    E == Engine::one ? "FT1_Indicator" : "FT2_Indicator", elements, mouse.records);

// ---- One gauge per kind and engine ----

template struct DialGauge<DialKind::itt, Engine::one>;
template struct DialGauge<DialKind::itt, Engine::two>;
template struct FfGauge<Engine::one>;
template struct FfGauge<Engine::two>;
template struct DialGauge<DialKind::torque, Engine::one>;
template struct DialGauge<DialKind::torque, Engine::two>;
template struct DialGauge<DialKind::speed, Engine::one>;
template struct DialGauge<DialKind::speed, Engine::two>;
template struct OilGauge<Engine::one>;
template struct OilGauge<Engine::two>;
template struct FtGauge<Engine::one>;
template struct FtGauge<Engine::two>;

extern "C" {
constinit GAUGESLINKAGE<12> Linkage = make_linkage({
    &IttGauge<Engine::one>::header, &IttGauge<Engine::two>::header,
    &FfGauge<Engine::one>::header,  &FfGauge<Engine::two>::header,
    &TrqGauge<Engine::one>::header, &TrqGauge<Engine::two>::header,
    &RpmGauge<Engine::one>::header, &RpmGauge<Engine::two>::header,
    &OilGauge<Engine::one>::header, &OilGauge<Engine::two>::header,
    &FtGauge<Engine::one>::header,  &FtGauge<Engine::two>::header,
});
}
