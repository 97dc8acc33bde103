// The element callbacks of the engine gauges: each reads its element's first
// source variable, converts it (engine_conversions.h) and, for a readout, writes
// the text into the buffer the host gave the element.

#include "engine.h"
#include "engine_conversions.h"
#include "readout_text.h"

namespace {

// Readouts show the truncated value; a value whose text would not fit the box
// shows dashes instead of digits that read as another value.
double show(ELEMENT_HEADER* element, const char* format, double value) {
    ELEMENT_STRING* readout = as_string(element);
    write_readout_number(readout->text, readout->max_chars, format, value);
    return value;
}

}  // namespace

double GAUGE_CALL itt_needle_cb(ELEMENT_HEADER* element) {
    return itt_mapping(first_var_value(element));
}

// Prints the dial value, not the Celsius temperature.
double GAUGE_CALL itt_readout_cb(ELEMENT_HEADER* element) {
    return show(element, "%03ld", itt_mapping(first_var_value(element)));
}

// The needle shows hundreds of kilograms per hour, the readout kilograms.
double GAUGE_CALL ff_needle_cb(ELEMENT_HEADER* element) {
    return fuel_flow_hundreds_kg_per_hour(first_var_value(element));
}

double GAUGE_CALL ff_readout_cb(ELEMENT_HEADER* element) {
    return show(element, "%04d", fuel_flow_kg_per_hour(first_var_value(element)));
}

double GAUGE_CALL trq_needle_cb(ELEMENT_HEADER* element) {
    return torque_percent(first_var_value(element));
}

double GAUGE_CALL trq_readout_cb(ELEMENT_HEADER* element) {
    return show(element, "%03ld", torque_percent(first_var_value(element)));
}

double GAUGE_CALL rpm_needle_cb(ELEMENT_HEADER* element) { return first_var_value(element); }

double GAUGE_CALL rpm_readout_cb(ELEMENT_HEADER* element) {
    return show(element, "%03d", first_var_value(element));
}

double GAUGE_CALL oil_temp_needle_cb(ELEMENT_HEADER* element) {
    return oil_temperature_dial(first_var_value(element));
}

// The scale table turns the raw pressure into PSI on the dial.
double GAUGE_CALL oil_press_needle_cb(ELEMENT_HEADER* element) {
    return first_var_value(element);
}

double GAUGE_CALL ft_needle_cb(ELEMENT_HEADER* element) {
    return fuel_temperature_dial(first_var_value(element));
}

double GAUGE_CALL cover_icon_cb(ELEMENT_HEADER*) { return 0.0; }
