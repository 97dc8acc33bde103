#pragma once

// The annunciator's texts, checked through the records the way the host reaches
// them: each element's value_callback, called with a text buffer of exactly
// max_chars + 1 bytes. Shared by the native tests and the tests of the built
// module under Wine, which give the buffer from different places (so that a
// write past it is caught in both builds).

#include <cstring>
#include <map>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "fake_panels.h"
#include "lifecycle_checks.h"
#include "talvik_cases.h"
#include "talvik_record_checks.h"

// A buffer of exactly `size` bytes, valid until the next call.
using ExactTextBuffer = char* (*)(uint32_t size);

inline bool same_double(double a, double b) { return (a != a && b != b) || a == b; }

// One call: element c.element gets a fresh buffer holding another text, every
// other element a marked buffer of its own that the call must leave alone.
inline void expect_text_case(GAUGEHDR* g, const TextCase& c, ExactTextBuffer exact_buffer) {
    SCOPED_TRACE(testing::Message() << TEXT_ELEMENTS[c.element - 1].what << ", passed " << c.value);
    char marked[12][8];
    for (int n = 1; n <= 12; ++n) {
        ELEMENT_STRING* other = talvik_text(g, n);
        std::memset(marked[n - 1], '#', sizeof marked[n - 1]);
        marked[n - 1][other->max_chars] = '\0';
        other->text = marked[n - 1];
    }
    ELEMENT_STRING* s = talvik_text(g, c.element);
    char* text = exact_buffer(s->max_chars + 1);
    std::memset(text, 'X', s->max_chars);
    text[s->max_chars] = '\0';
    s->text = text;

    const double returned = s->value_callback(c.value);

    EXPECT_STREQ(text, c.text);
    EXPECT_TRUE(same_double(returned, c.returns)) << "returned " << returned << ", not " << c.returns;
    for (int n = 1; n <= 12; ++n) {
        if (n == c.element) continue;
        const std::string untouched(talvik_text(g, n)->max_chars, '#');
        EXPECT_EQ(std::string(marked[n - 1]), untouched) << "element " << n << " was written";
    }
    for (int n = 1; n <= 12; ++n) talvik_text(g, n)->text = nullptr;
}

inline void expect_text_cases(GAUGEHDR* g, std::span<const TextCase> cases,
                              ExactTextBuffer exact_buffer) {
    for (const TextCase& c : cases) expect_text_case(g, c, exact_buffer);
}

inline void expect_mode_words(GAUGEHDR* g, ExactTextBuffer exact_buffer) {
    for (const ModeWord& w : MODE_WORDS) {
        for (const ModeValue& v : MODE_VALUES) {
            expect_text_case(g, {w.element, v.value, v.shows_word ? w.word : "   ", v.value},
                             exact_buffer);
        }
    }
}

inline void expect_labels(GAUGEHDR* g, ExactTextBuffer exact_buffer) {
    for (const Label& l : LABELS) {
        for (double value : LABEL_VALUES) expect_text_case(g, {l.element, value, l.text, value}, exact_buffer);
    }
}

// Whole updates through the fake host: each text follows its own variable.
struct UpdateStep {
    const char* what;
    std::map<uint32_t, double> variables;  // the others read 0
    const char* texts[12];
    double altitude_shown;  // what element 1's callback returned
};

inline const UpdateStep UPDATE_STEPS[] = {
    {"everything off",
     {},
     {"00000", "   ", "00000", "000", "   ", "   ", "   ", "   ", "   ", " SEL", " V/S", " IAS"},
     0.0},
    {"autopilot engaged in heading mode",
     {{103, 1.0}, {106, 1.0}, {109, 12000.0}, {120, -700.0}, {116, 180.0}, {118, 250.0}, {115, 1.0}},
     {"12000", "   ", "-0700", "180", " AP", "HDG", "   ", "   ", "   ", " SEL", " V/S", " IAS"},
     12000.0},
    {"heading gives way to navigation, altitude held",
     {{103, 1.0}, {105, 1.0}, {108, 1.0}, {109, 12000.0}, {116, 180.0}},
     {"12000", "ALT", "00000", "180", " AP", "   ", "   ", "NAV", "   ", " SEL", " V/S", " IAS"},
     12000.0},
    {"approach on the back course, altitude beyond the readout",
     {{103, 1.0}, {112, 1.0}, {113, 1.0}, {109, 150000.0}, {120, 1500.0}, {116, 7.9}, {118, 320.0}},
     {"99999", "   ", "01500", "007", " AP", "   ", " BC", "   ", "APR", " SEL", " V/S", " IAS"},
     99999.0},
    {"autopilot off again, a mode state of 2",
     {{103, 0.0}, {106, 2.0}, {109, -50.0}},
     {"00000", "   ", "00000", "000", "   ", "   ", "   ", "   ", "   ", " SEL", " V/S", " IAS"},
     0.0},
};

// Runs the steps in order on one installed gauge; the caller has stored the fake
// host's table into the module's ImportTable.
inline void expect_texts_follow_their_variables(GAUGEHDR* g) {
    fake::reset({350, 83});
    g->install_routine(nullptr);
    g->initialize_routine();
    for (const UpdateStep& step : UPDATE_STEPS) {
        SCOPED_TRACE(step.what);
        fake::host().variables = step.variables;
        g->update_routine();
        for (int n = 1; n <= 12; ++n) {
            ASSERT_NE(talvik_text(g, n)->text, nullptr);
            EXPECT_STREQ(talvik_text(g, n)->text, step.texts[n - 1]) << TEXT_ELEMENTS[n - 1].what;
        }
        EXPECT_EQ(talvik_text(g, 1)->string_value, step.altitude_shown);
    }
    g->kill_routine();
}

// The standard routines in the host's order: the strip's size goes to the mouse
// list, and removal withdraws the mouse list before the elements.
inline void expect_talvik_lifecycle(GAUGEHDR* g) {
    const MOUSERECT* list = expect_standard_lifecycle(g, {
        .root = g->elements_list[0],
        .mouse_list = MouseListRelease::before_elements,
        .installed_size = {350, 83},
    });
    ASSERT_NE(list, nullptr);
    expect_talvik_mouse_list(list);
}
