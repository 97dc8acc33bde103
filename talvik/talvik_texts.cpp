// The annunciator's texts. Every callback rewrites its element's whole text
// through the readout helpers, which never write more than max_chars characters
// and the zero, and show dashes instead of a text that does not fit.
//
// The selected altitude is clamped first, so its text is always five digits.
// The vertical speed and speed are not clamped: a not-a-number value, or one
// whose text outgrows its element (vertical speed below -9999 or above 99999,
// speed below -999 or above 9999), shows dashes rather than digits that would
// read as another, valid value.

#include "readout_text.h"
#include "talvik.h"

namespace {

// A mode state counts as engaged only when it is exactly 1.0.
double show_mode_word(ELEMENT_STRING& element, const char* word, double value) {
    write_readout_word(element.text, element.max_chars, "%3s", value == 1.0 ? word : "   ");
    return value;
}

double show_label(ELEMENT_STRING& element, const char* label, double value) {
    write_readout_word(element.text, element.max_chars, "%4s", label);
    return value;
}

}  // namespace

double clamp_selected_altitude(double value) {
    if (value > SELECTED_ALTITUDE_MAX) return SELECTED_ALTITUDE_MAX;
    if (!(value >= 0.0)) return 0.0;  // negative, or not a number
    return value;
}

double GAUGE_CALL selected_altitude_cb(double value) {
    const double altitude = clamp_selected_altitude(value);
    write_readout_number(selected_altitude_text.text, selected_altitude_text.max_chars, "%05d",
                         altitude);
    return altitude;
}

double GAUGE_CALL selected_vertical_speed_cb(double value) {
    write_readout_number(selected_vertical_speed_text.text, selected_vertical_speed_text.max_chars,
                         "%05d", value);
    return value;
}

// The value passed in is the selected speed; the element's second variable
// plays no part.
double GAUGE_CALL selected_speed_cb(double value) {
    write_readout_number(selected_speed_text.text, selected_speed_text.max_chars, "%03d", value);
    return value;
}

double GAUGE_CALL alt_word_cb(double value) { return show_mode_word(alt_word_text, "ALT", value); }
double GAUGE_CALL ap_word_cb(double value) { return show_mode_word(ap_word_text, " AP", value); }
double GAUGE_CALL hdg_word_cb(double value) { return show_mode_word(hdg_word_text, "HDG", value); }
double GAUGE_CALL bc_word_cb(double value) { return show_mode_word(bc_word_text, " BC", value); }
double GAUGE_CALL nav_word_cb(double value) { return show_mode_word(nav_word_text, "NAV", value); }
double GAUGE_CALL apr_word_cb(double value) { return show_mode_word(apr_word_text, "APR", value); }

// The labels show whatever they are passed; the IAS label's variable is ignored.
double GAUGE_CALL sel_label_cb(double value) { return show_label(sel_label_text, "SEL", value); }
double GAUGE_CALL vs_label_cb(double value) { return show_label(vs_label_text, "V/S", value); }
double GAUGE_CALL ias_label_cb(double value) { return show_label(ias_label_text, " IAS", value); }
