#pragma once

// The engine instruments: six kinds of gauge, each once for engine 1 and once
// for engine 2, twelve version-700 gauges in all. Each gauge is one instance of
// its kind's records (engine_records.cpp), bound to its engine's variables, with
// its own routine set acting on its own root.

#include <cstddef>
#include <cstdint>

#include "gauge_header.h"

// The element callbacks. Engine 1 and engine 2 elements of a kind share them;
// each reads only the element it is given.
double GAUGE_CALL itt_needle_cb(ELEMENT_HEADER* element);
double GAUGE_CALL itt_readout_cb(ELEMENT_HEADER* element);
double GAUGE_CALL ff_needle_cb(ELEMENT_HEADER* element);
double GAUGE_CALL ff_readout_cb(ELEMENT_HEADER* element);
double GAUGE_CALL trq_needle_cb(ELEMENT_HEADER* element);
double GAUGE_CALL trq_readout_cb(ELEMENT_HEADER* element);
double GAUGE_CALL rpm_needle_cb(ELEMENT_HEADER* element);
double GAUGE_CALL rpm_readout_cb(ELEMENT_HEADER* element);
double GAUGE_CALL oil_temp_needle_cb(ELEMENT_HEADER* element);
double GAUGE_CALL oil_press_needle_cb(ELEMENT_HEADER* element);
double GAUGE_CALL ft_needle_cb(ELEMENT_HEADER* element);
double GAUGE_CALL cover_icon_cb(ELEMENT_HEADER* element);

enum class Engine : int { one = 0, two = 1 };

// The simulator variables one engine's gauges read.
struct EngineVariables {
    uint32_t itt;              // degrees Fahrenheit
    uint32_t fuel_flow;        // pounds per hour
    uint32_t torque;           // fraction of full torque
    uint32_t speed;            // percent
    uint32_t oil_temperature;  // the simulator's unit
    uint32_t oil_pressure;     // the simulator's unit
    uint32_t fuel_temperature; // degrees Celsius; one value for both engines
};

inline constexpr EngineVariables ENGINE_VARIABLES[] = {
    {.itt = 631, .fuel_flow = 638, .torque = 629, .speed = 624,
     .oil_temperature = 416, .oil_pressure = 418, .fuel_temperature = 341},
    {.itt = 650, .fuel_flow = 657, .torque = 648, .speed = 643,
     .oil_temperature = 455, .oil_pressure = 457, .fuel_temperature = 341},
};

constexpr const EngineVariables& variables_of(Engine engine) {
    return ENGINE_VARIABLES[static_cast<int>(engine)];
}

// A kind's tables as values, so that every gauge holds its own copy: the host
// writes the scale angles, and the failure and mouse lists belong to one gauge.
template <std::size_t N>
struct ScaleTable {
    NONLINEARITY entries[N];
};
struct FailureList {
    FAILURE_RECORD entries[3];
};
template <std::size_t N>
struct MouseList {
    MOUSERECT records[N];
};

// Every gauge has, besides its kind's records, its header, its background (the
// root) and the root list. Its header names a routine set of its own,
// StandardRoutines<&header, nullptr, KillOrder::elements_first>, which acts on
// that gauge's root whichever gauge the host drives. A version-700 gauge names
// its mouse list in mouse_rect, so the routines hand the host none: install only
// installs the elements, kill only kills them.

// Interstage turbine temperature, torque and engine speed: a dial, a needle and
// a readout under it. The three kinds differ only in values (engine_records.cpp).
enum class DialKind { itt, torque, speed };

template <DialKind K, Engine E>
struct DialGauge {
    static GAUGEHDR header;
    static ELEMENT_STATIC_IMAGE background;
    static ELEMENT_HEADER* const elements[2];
    static ScaleTable<13> scale;
    static const FailureList needle_failures;
    static const FailureList readout_failures;
    static ELEMENT_NEEDLE needle;
    static ELEMENT_STRING readout;
    static ELEMENT_HEADER* const background_children[3];
    static MouseList<3> mouse;
};

template <Engine E> using IttGauge = DialGauge<DialKind::itt, E>;
template <Engine E> using TrqGauge = DialGauge<DialKind::torque, E>;
template <Engine E> using RpmGauge = DialGauge<DialKind::speed, E>;

// Fuel flow: as above, and a cover icon in the readout's child list, drawn over
// the needle's hub.
template <Engine E>
struct FfGauge {
    static GAUGEHDR header;
    static ELEMENT_STATIC_IMAGE background;
    static ELEMENT_HEADER* const elements[2];
    static ScaleTable<11> scale;
    static const FailureList needle_failures;
    static const FailureList readout_failures;
    static ELEMENT_NEEDLE needle;
    static ELEMENT_ICON cover;
    static ELEMENT_HEADER* const readout_children[2];
    static ELEMENT_STRING readout;
    static ELEMENT_HEADER* const background_children[3];
    static MouseList<3> mouse;
};

// Oil: pressure and temperature needles on one dial, both naming one child list
// that holds the cover band over their hubs.
template <Engine E>
struct OilGauge {
    static GAUGEHDR header;
    static ELEMENT_STATIC_IMAGE background;
    static ELEMENT_HEADER* const elements[2];
    static ScaleTable<6> temperature_scale;
    static ScaleTable<4> pressure_scale;
    static const FailureList needle_failures;  // shared by both needles
    static ELEMENT_ICON cover;
    static ELEMENT_HEADER* const needle_children[2];  // named by both needles
    static ELEMENT_NEEDLE temperature_needle;
    static ELEMENT_NEEDLE pressure_needle;
    static ELEMENT_HEADER* const background_children[3];
    static MouseList<7> mouse;
};

// Fuel temperature: a dial and a needle; both engines read the same variable.
template <Engine E>
struct FtGauge {
    static GAUGEHDR header;
    static ELEMENT_STATIC_IMAGE background;
    static ELEMENT_HEADER* const elements[2];
    static ScaleTable<3> scale;
    static const FailureList needle_failures;
    static ELEMENT_NEEDLE needle;
    static ELEMENT_HEADER* const background_children[2];
    static MouseList<3> mouse;
};

extern "C" GAUGESLINKAGE<12> Linkage;
