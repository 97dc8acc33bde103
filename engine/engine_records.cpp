// The records of the twelve engine gauges, read in place by the host. Each gauge
// is one instance of its kind's record (engine.h), built by its kind's builder
// from the instance's own address, so that every pointer inside it names that
// instance's own elements, lists and header. Positions are pixels of the gauge's
// background bitmap (engine_geometry.h).

#include <cstddef>

#include "engine.h"
#include "engine_geometry.h"
#include "standard_routines.h"

namespace {

// ---- What every element of a sort has in common ----

constexpr PIXPOINT pixpoint(DialPoint p) { return {p.x, p.y}; }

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

// Every gauge's root: its dial, at the background's origin.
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
            .image_flags = IMAGE_FLAGS_DIAL_FACE,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
        },
    };
}

struct NeedleValues {
    GAUGEHDR* gauge;
    int32_t bitmap;
    DialPoint position;  // the pivot on the dial
    DialPoint ofs;       // the pivot in the needle bitmap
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
            .position = pixpoint(v.position),
            .ofs = pixpoint(v.ofs),
            .gauge_header = v.gauge,
            .next_element = v.children,
            .failure_systems = v.failures,
            .image_flags = IMAGE_FLAGS_PICTURE,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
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
            .position = {READOUT_BOX.x, READOUT_BOX.y},
            .ofs = {0, 0},
            .gauge_header = v.gauge,
            .next_element = v.children,
            .failure_systems = v.failures,
            .image_flags = IMAGE_FLAGS_TEXT,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
        },
        .source_var = {{.id = v.variable}, {.id = 0}, {.id = 0}},
        .value_callback = nullptr,
        .box_width = READOUT_BOX.width,
        .box_height = READOUT_BOX.height,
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
constexpr ELEMENT_ICON cover_icon(GAUGEHDR* gauge, int32_t bitmap, DialBox box) {
    return {
        .header = {
            .element_type = ELEMENT_TYPE_ICON,
            .resource_id = bitmap,
            .position = {box.x, box.y},
            .ofs = {0, 0},
            .gauge_header = gauge,
            .next_element = nullptr,
            .failure_systems = nullptr,
            .image_flags = IMAGE_FLAGS_PICTURE,
            .aircraft_special_instrumentation = 0,
            .reserved = 0,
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
// and mouse list. The routines are instantiated for the gauge record they sit
// in, so whichever gauge the host drives through them they hand it that gauge's
// root; one set shared by all twelve would drive the first gauge twelve times.
// A version-700 gauge names its mouse list in mouse_rect, so the routines hand
// the host none: install only installs the elements, kill only kills them.
template <auto* Gauge>
constexpr GAUGEHDR engine_header(const char* name) {
    using Routines = StandardRoutines<Gauge, nullptr, KillOrder::elements_first>;
    return {
        .version = GAUGE_HEADER_VERSION_700,
        .gauge_name = name,
        .elements_list = Gauge->elements,
        .query_routine = Routines::query,
        .install_routine = Routines::install,
        .initialize_routine = Routines::initialize,
        .update_routine = Routines::update,
        .generate_routine = Routines::generate,
        .draw_routine = Routines::draw,
        .kill_routine = Routines::kill,
        .reserved = 0,
        .size_x_mm = 100,
        .mouse_rect = Gauge->mouse.records,
    };
}

// Scale tables, one copy per gauge: the host fills in the angles.
template <std::size_t N>
constexpr ScaleTable<N> scale_table(const ScalePoint (&points)[N]) {
    ScaleTable<N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table.entries[i] = {.pt = {points[i].x, points[i].y}, .value = points[i].value, .degrees = 0};
    }
    return table;
}

// ---- Interstage turbine temperature, torque and engine speed ----

// What tells the three dial, needle and readout kinds apart.
struct DialKind {
    int32_t background_bitmap;
    ScaleTable<13> scale;
    int32_t rate_limit;
    ElementCallback700 needle_callback;
    ElementCallback700 readout_callback;
    uint32_t max_chars;
    uint32_t help_id;
};

constexpr DialKind ITT_DIAL = {
    .background_bitmap = 4352,
    .scale = scale_table(ITT_SCALE_POINTS),
    .rate_limit = 3,
    .needle_callback = itt_needle_cb,
    .readout_callback = itt_readout_cb,
    .max_chars = 3,
    .help_id = HELP_NONE,
};
constexpr DialKind TRQ_DIAL = {
    .background_bitmap = 4608,
    .scale = scale_table(TRQ_SCALE_POINTS),
    .rate_limit = 3,
    .needle_callback = trq_needle_cb,
    .readout_callback = trq_readout_cb,
    .max_chars = 3,
    .help_id = 0xab70,
};
constexpr DialKind RPM_DIAL = {
    .background_bitmap = 5120,
    .scale = scale_table(RPM_SCALE_POINTS),
    .rate_limit = 6,
    .needle_callback = rpm_needle_cb,
    .readout_callback = rpm_readout_cb,
    .max_chars = 3,
    .help_id = 0xab58,
};

// The background, then the needle and the readout over it, both reading `variable`.
template <DialGauge* Self>
constexpr DialGauge dial_gauge(const DialKind& kind, const char* name, uint32_t variable) {
    return {
        .header = engine_header<Self>(name),
        .elements = {&Self->background.header, nullptr},
        .background = dial_background(&Self->header, kind.background_bitmap,
                                      Self->background_children),
        .background_children = {&Self->needle.header, &Self->readout.header, nullptr},
        .needle = engine_needle({
            .gauge = &Self->header, .bitmap = 4096,
            .position = ARC_DIAL_PIVOT, .ofs = ARC_NEEDLE_PIVOT,
            .variable = variable, .scale = Self->scale.entries, .scale_size = 13,
            .rate_limit = kind.rate_limit, .callback = kind.needle_callback,
            .failures = Self->needle_failures.entries, .children = nullptr}),
        .scale = kind.scale,
        .needle_failures = NEEDLE_FAILURES,
        .readout = engine_readout({
            .gauge = &Self->header, .variable = variable, .max_chars = kind.max_chars,
            .callback = kind.readout_callback, .failures = Self->readout_failures.entries,
            .children = nullptr}),
        .readout_failures = READOUT_FAILURES,
        .mouse = help_over_whole_gauge(kind.help_id),
    };
}

// ---- Fuel flow ----

// As a dial gauge, with the KG/H x100 box of the dial repainted over the
// needle's hub by an icon in the readout's child list.
template <FfGauge* Self>
constexpr FfGauge ff_gauge(const char* name, uint32_t variable) {
    return {
        .header = engine_header<Self>(name),
        .elements = {&Self->background.header, nullptr},
        .background = dial_background(&Self->header, 4864, Self->background_children),
        .background_children = {&Self->needle.header, &Self->readout.header, nullptr},
        .needle = engine_needle({
            .gauge = &Self->header, .bitmap = 4096,
            .position = ARC_DIAL_PIVOT, .ofs = ARC_NEEDLE_PIVOT,
            .variable = variable, .scale = Self->scale.entries, .scale_size = 11,
            .rate_limit = 1, .callback = ff_needle_cb,
            .failures = Self->needle_failures.entries, .children = nullptr}),
        .scale = scale_table(FF_SCALE_POINTS),
        .needle_failures = NEEDLE_FAILURES,
        .readout = engine_readout({
            .gauge = &Self->header, .variable = variable, .max_chars = 4,
            .callback = ff_readout_cb, .failures = Self->readout_failures.entries,
            .children = Self->readout_children}),
        .readout_failures = READOUT_FAILURES,
        .readout_children = {&Self->cover.header, nullptr},
        .cover = cover_icon(&Self->header, 4880, FF_COVER_BOX),
        .mouse = help_over_whole_gauge(0xab28),
    };
}

// ---- Oil pressure and temperature ----

struct OilVariables {
    uint32_t temperature;
    uint32_t pressure;
};

// One dial, two needles sharing one failure list and one child list: the band
// down the middle of the dial, hiding both hubs. Help over each half of the
// dial: pressure on the left, temperature on the right.
template <OilGauge* Self>
constexpr OilGauge oil_gauge(const char* name, OilVariables variables) {
    return {
        .header = engine_header<Self>(name),
        .elements = {&Self->background.header, nullptr},
        .background = dial_background(&Self->header, 5376, Self->background_children),
        .background_children = {&Self->temperature_needle.header,
                                &Self->pressure_needle.header, nullptr},
        .temperature_needle = engine_needle({
            .gauge = &Self->header, .bitmap = 5408,
            .position = OIL_TEMPERATURE_PIVOT, .ofs = OIL_NEEDLE_PIVOT,
            .variable = variables.temperature, .scale = Self->temperature_scale.entries,
            .scale_size = 6, .rate_limit = -3, .callback = oil_temp_needle_cb,
            .failures = Self->needle_failures.entries, .children = Self->needle_children}),
        .temperature_scale = scale_table(OIL_TEMP_SCALE_POINTS),
        .pressure_needle = engine_needle({
            .gauge = &Self->header, .bitmap = 5408,
            .position = OIL_PRESSURE_PIVOT, .ofs = OIL_NEEDLE_PIVOT,
            .variable = variables.pressure, .scale = Self->pressure_scale.entries,
            .scale_size = 4, .rate_limit = 1, .callback = oil_press_needle_cb,
            .failures = Self->needle_failures.entries, .children = Self->needle_children}),
        .pressure_scale = scale_table(OIL_PRESS_SCALE_POINTS),
        .needle_failures = NEEDLE_FAILURES,
        .needle_children = {&Self->cover.header, nullptr},
        .cover = cover_icon(&Self->header, 5392, OIL_COVER_BOX),
        .mouse = {{
            mouse_parent(WHOLE_GAUGE, HELP_NONE),
            mouse_parent({19, 18, 135, 266}, 0xab4e),
            mouse_end_parent(),
            mouse_parent({155, 18, 135, 266}, 0xab4f),
            mouse_end_parent(),
            mouse_end_parent(),
            mouse_end_list(),
        }},
    };
}

// ---- Fuel temperature ----

template <FtGauge* Self>
constexpr FtGauge ft_gauge(const char* name, uint32_t variable) {
    return {
        .header = engine_header<Self>(name),
        .elements = {&Self->background.header, nullptr},
        .background = dial_background(&Self->header, 5632, Self->background_children),
        .background_children = {&Self->needle.header, nullptr},
        .needle = engine_needle({
            .gauge = &Self->header, .bitmap = 5664,
            .position = FT_DIAL_PIVOT, .ofs = FT_NEEDLE_PIVOT,
            .variable = variable, .scale = Self->scale.entries, .scale_size = 3,
            .rate_limit = 1, .callback = ft_needle_cb,
            .failures = Self->needle_failures.entries, .children = nullptr}),
        .scale = scale_table(FT_SCALE_POINTS),
        .needle_failures = NEEDLE_FAILURES,
        .mouse = help_over_whole_gauge(HELP_NONE),
    };
}

}  // namespace

// ---- The twelve gauges, in the order of the gauge table ----
// Engine 1 and engine 2 of a kind differ only in their name and variables;
// both fuel temperature gauges read the one fuel temperature.

// Each line: the instance, built from its own address by its kind's builder,
// with (the dial kind,) the gauge name and the variable it reads.
constinit DialGauge itt1_gauge = dial_gauge<&itt1_gauge>(ITT_DIAL, "ITT1_Indicator", 631);
constinit DialGauge itt2_gauge = dial_gauge<&itt2_gauge>(ITT_DIAL, "ITT2_Indicator", 650);
constinit FfGauge ff1_gauge = ff_gauge<&ff1_gauge>("FF1_Indicator", 638);
constinit FfGauge ff2_gauge = ff_gauge<&ff2_gauge>("FF2_Indicator", 657);
constinit DialGauge trq1_gauge = dial_gauge<&trq1_gauge>(TRQ_DIAL, "TRQ1_Indicator", 629);
constinit DialGauge trq2_gauge = dial_gauge<&trq2_gauge>(TRQ_DIAL, "TRQ2_Indicator", 648);
constinit DialGauge rpm1_gauge = dial_gauge<&rpm1_gauge>(RPM_DIAL, "RPM1_Indicator", 624);
constinit DialGauge rpm2_gauge = dial_gauge<&rpm2_gauge>(RPM_DIAL, "RPM2_Indicator", 643);
constinit OilGauge oil1_gauge = oil_gauge<&oil1_gauge>(
    "OIL1_Indicator", {.temperature = 416, .pressure = 418});
constinit OilGauge oil2_gauge = oil_gauge<&oil2_gauge>(
    "OIL2_Indicator", {.temperature = 455, .pressure = 457});
constinit FtGauge ft1_gauge = ft_gauge<&ft1_gauge>("FT1_Indicator", 341);
constinit FtGauge ft2_gauge = ft_gauge<&ft2_gauge>("FT2_Indicator", 341);

extern "C" {
constinit GAUGESLINKAGE<12> Linkage = make_linkage({
    &itt1_gauge.header, &itt2_gauge.header,
    &ff1_gauge.header,  &ff2_gauge.header,
    &trq1_gauge.header, &trq2_gauge.header,
    &rpm1_gauge.header, &rpm2_gauge.header,
    &oil1_gauge.header, &oil2_gauge.header,
    &ft1_gauge.header,  &ft2_gauge.header,
});
}
