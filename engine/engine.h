#pragma once

// The engine instruments: six kinds of gauge, each once for engine 1 and once
// for engine 2, twelve version-700 gauges in all.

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

// A kind's tables as values, so that each gauge record holds its own copy: the
// host writes the scale angles, and the failure and mouse lists belong to one
// gauge.
template <std::size_t N>
struct ScaleTable {
    NONLINEARITY entries[N];
};
struct FailureList {
    FAILURE_RECORD entries[3];  // two entries, then the end
};
template <std::size_t N>
struct MouseList {
    MOUSERECT records[N];
};

// One record per gauge kind, holding everything one gauge is made of. Each of the
// twelve gauges is one instance (engine_records.cpp), whose header names a
// routine set of its own, bound to that instance's root.

// Interstage turbine temperature, torque and engine speed: a dial, a needle and
// a readout under it.
struct DialGauge {
    GAUGEHDR header;
    ELEMENT_HEADER* const elements[2];             // the background, then null
    ELEMENT_STATIC_IMAGE background;
    ELEMENT_HEADER* const background_children[3];  // needle, readout, null
    ELEMENT_NEEDLE needle;
    ScaleTable<13> scale;
    const FailureList needle_failures;
    ELEMENT_STRING readout;
    const FailureList readout_failures;
    MouseList<3> mouse;
};

// Fuel flow: as above, and a cover icon in the readout's child list, drawn over
// the needle's hub.
struct FfGauge {
    GAUGEHDR header;
    ELEMENT_HEADER* const elements[2];
    ELEMENT_STATIC_IMAGE background;
    ELEMENT_HEADER* const background_children[3];  // needle, readout, null
    ELEMENT_NEEDLE needle;
    ScaleTable<11> scale;
    const FailureList needle_failures;
    ELEMENT_STRING readout;
    const FailureList readout_failures;
    ELEMENT_HEADER* const readout_children[2];     // cover, null
    ELEMENT_ICON cover;
    MouseList<3> mouse;
};

// Oil: temperature and pressure needles on one dial, both naming one child list
// that holds the cover band over their hubs.
struct OilGauge {
    GAUGEHDR header;
    ELEMENT_HEADER* const elements[2];
    ELEMENT_STATIC_IMAGE background;
    ELEMENT_HEADER* const background_children[3];  // temperature, pressure, null
    ELEMENT_NEEDLE temperature_needle;
    ScaleTable<6> temperature_scale;
    ELEMENT_NEEDLE pressure_needle;
    ScaleTable<4> pressure_scale;
    const FailureList needle_failures;             // shared by both needles
    ELEMENT_HEADER* const needle_children[2];      // cover, null; named by both needles
    ELEMENT_ICON cover;
    MouseList<7> mouse;
};

// Fuel temperature: a dial and a needle.
struct FtGauge {
    GAUGEHDR header;
    ELEMENT_HEADER* const elements[2];
    ELEMENT_STATIC_IMAGE background;
    ELEMENT_HEADER* const background_children[2];  // needle, null
    ELEMENT_NEEDLE needle;
    ScaleTable<3> scale;
    const FailureList needle_failures;
    MouseList<3> mouse;
};

// The twelve gauges, in the order of the gauge table.
extern DialGauge itt1_gauge;
extern DialGauge itt2_gauge;
extern FfGauge ff1_gauge;
extern FfGauge ff2_gauge;
extern DialGauge trq1_gauge;
extern DialGauge trq2_gauge;
extern DialGauge rpm1_gauge;
extern DialGauge rpm2_gauge;
extern OilGauge oil1_gauge;
extern OilGauge oil2_gauge;
extern FtGauge ft1_gauge;
extern FtGauge ft2_gauge;

extern "C" GAUGESLINKAGE<12> Linkage;
