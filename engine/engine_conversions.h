#pragma once

// The engine gauges' unit conversions, free of any element record, so that they
// can be checked against tables of values. Each returns the number in the dial's
// own units; the needles' scale tables place it on the face. Arithmetic is plain
// double precision in the order written here, so each result is exact to the bit.

// Interstage turbine temperature, degrees Fahrenheit in: the dial's 0 to 120
// (it never passes 110). Celsius up to 925 folds linearly onto 0 to 35, 925 to
// 1150 onto 35 to 110, and anything hotter stays at 110.
double itt_mapping(double fahrenheit);

// Fuel flow, pounds per hour in.
double fuel_flow_kg_per_hour(double pounds_per_hour);
double fuel_flow_hundreds_kg_per_hour(double pounds_per_hour);

// Torque as a fraction of full torque in, percent out; never below 0.
double torque_percent(double fraction);

// Oil temperature, the simulator's unit in: what the needle shows against the
// Fahrenheit marks.
double oil_temperature_dial(double raw);

// Fuel temperature, degrees Celsius in: 0 at -25 and below, 100 at 55 and above.
double fuel_temperature_dial(double celsius);
