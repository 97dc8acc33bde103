#pragma once
// Scenario scripts: one command a line that drives a panel session the way the
// simulator and a person would (set variables, switch failures, run cycles,
// click) and checks what a person would look at.

#include "panel_config.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace designer {

// An element of a placed gauge: the index counts, from 1, the elements of the
// kind the command is about (text: strings, picture: icons, needle and angle:
// needles) in tree order: an element, then its children, then its next sibling.
struct ElementRef {
    std::string gauge_name;
    uint32_t index;
};

enum class PointFrame {
    main_window,  // "X,Y": pixels of the first window's image
    window,       // "X,Y in window N": pixels of [WindowN]'s image
    gauge,        // "X,Y in GAUGE": pixels of the gauge's own background bitmap
};

struct Point {
    int32_t x;
    int32_t y;
    PointFrame frame;
    uint32_t window;         // PointFrame::window only
    std::string gauge_name;  // PointFrame::gauge only
};

// panel PATH
struct LoadPanel {
    std::string path;  // as written; a relative path is taken from the script's folder
};

// gauge MODULE!GAUGE NAME at X,Y [size W[,H]]: placed on the script's own window.
struct PlaceGauge {
    GaugePlacement placement;  // number counts the script's gauge lines from 0
};

// set VAR = VALUE
struct SetVariable {
    uint32_t variable;
    double value;
};

// fail KEY on|off
struct SetFailure {
    uint32_t key;
    bool active;
};

// event EVENT...: sent to the simulator as its own controls would send them
struct SendEvents {
    std::vector<uint32_t> events;  // in order, at least one
};

// cycles N
struct RunCycles {
    uint32_t count;
};

// wait N datagrams|changes [within S] / wait var VAR = VALUE [within S] /
// wait S seconds: takes the live feed's datagrams (panelhost run --feed) one
// by one, in the order they came.
struct WaitFeed {
    enum class Until {
        datagrams,  // N datagrams applied
        changes,    // N datagrams applied that changed a variable
        holds,      // the variable holds the value (at once when it already does)
        seconds,    // S seconds gone, whatever came
    };
    Until until = Until::datagrams;
    uint32_t count = 0;
    uint32_t variable = 0;  // for holds
    double value = 0;       // for holds: finite, as a datagram's values are
    double seconds = 0;     // the most it waits
};

constexpr double WAIT_DEFAULT_SECONDS = 10;
constexpr double WAIT_MOST_SECONDS = 3600;

// click POINT
struct Click {
    Point at;
};

// hover POINT
struct Hover {
    Point at;
};

// snapshot PATH [window N] [areas]
struct Snapshot {
    std::string path;                // as written; relative to the script's folder
    std::optional<uint32_t> window;  // none: the first window
    bool show_areas;                 // outline the mouse rectangles
};

// expect text ELEMENT = "TEXT"
struct ExpectText {
    ElementRef element;
    std::string text;
};

// expect picture ELEMENT = N|none
struct ExpectPicture {
    ElementRef element;
    std::optional<int32_t> picture;  // none: nothing of the icon is drawn
};

// expect needle ELEMENT = VALUE [within TOLERANCE]
struct ExpectNeedle {
    ElementRef element;
    double value;
    double tolerance;
};

// expect angle ELEMENT = DEGREES [within TOLERANCE]
struct ExpectAngle {
    ElementRef element;
    double degrees;
    double tolerance;
};

// expect var VAR = VALUE [within TOLERANCE]
struct ExpectVariable {
    uint32_t variable;
    double value;
    double tolerance;
};

// expect events EVENT... | none: the events sent since the previous expect events.
struct ExpectEvents {
    std::vector<uint32_t> events;  // in the order sent; empty: none
};

// expect help POINT = ID|none
struct ExpectHelp {
    Point at;
    uint32_t help_id;  // 0: none
};

// expect snapshot FILE matches REFERENCE [within N]: the picture an earlier
// snapshot of the same run wrote to FILE against a reference picture, pixel by pixel, each of
// red, green, blue and alpha within N (0-255) of the reference's.
struct ExpectSnapshot {
    std::string file;       // as a snapshot names it
    std::string reference;  // relative to the script's folder
    uint32_t tolerance;
};

// expect cursor POINT = N|none
struct ExpectCursor {
    Point at;
    int32_t cursor;  // -1: none
};

using CommandBody =
    std::variant<LoadPanel, PlaceGauge, SetVariable, SetFailure, RunCycles, Click, Hover, Snapshot,
                 ExpectText, ExpectPicture, ExpectNeedle, ExpectAngle, ExpectVariable, ExpectEvents,
                 ExpectHelp, ExpectCursor, SendEvents, ExpectSnapshot, WaitFeed>;

struct Command {
    int line;
    CommandBody body;
};

struct Script {
    std::vector<Command> commands;  // in file order
};

// A verb of the language as the reference lists it.
struct ScriptVerb {
    std::string_view name;       // its words: "set", "expect text"
    std::string_view arguments;  // "VAR = VALUE"
    std::string_view help;       // what it does
    bool in_traces;              // a trace's @ lines may use it
};

// Every verb the parser takes, in the reference's order.
std::vector<ScriptVerb> script_verbs();

// A syntax error throws host::Error with the file, the line and EXIT_USAGE; a
// file that cannot be read, with EXIT_FAILED.
Script parse_script(std::string_view text, std::string_view source_name);
Script load_script(const std::filesystem::path& file);

}  // namespace designer
