#pragma once

// Two small gauge modules built from the frame's records, for driving the host
// natively: "dial" (one version-610 gauge with a needle, an icon, two texts and
// clickable areas) and "shared" (version-700 gauges whose two needles name one
// child list). A fake platform hands them out by file name, with their bitmaps
// as DIB bytes.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gauge_header.h"
#include "image.h"
#include "module_platform.h"

namespace fixture {

// Colours of the fixture bitmaps.
constexpr host::Pixel DIAL_FACE = host::opaque(80, 80, 80);
constexpr host::Pixel NEEDLE_WHITE = host::opaque(255, 255, 255);
constexpr host::Pixel ICON_RED = host::opaque(200, 0, 0);
constexpr host::Pixel COVER_BLUE = host::opaque(0, 0, 200);

// What the callbacks saw and what they answer.
struct Record {
    std::vector<const MODULE_VAR*> needle_args;       // dial needle (610)
    std::vector<const MODULE_VAR*> icon_args;         // dial icon (610)
    std::vector<double> string_args;                  // dial text with variables (610)
    std::vector<double> bare_string_args;             // dial text without a variable (610)
    std::vector<size_t> buffer_space_seen;            // dial text: bytes it could write
    std::vector<const ELEMENT_HEADER*> element_args;  // shared gauges (700), in call order
    std::vector<std::pair<int32_t, int32_t>> mouse_calls;
    std::function<void()> on_click;  // run by the dial's mouse function, as its module's code
    int inits = 0;
    int deinits = 0;
    double needle_result_override = 0;  // used while use_override is set
    bool use_override = false;
    double icon_result = 0;
    std::string text = "AB";  // what the dial text callback writes
};
Record& record();
void reset();  // clears the record and restores every record the host or a test changed

extern GAUGEHDR dial_header;
extern ELEMENT_STATIC_IMAGE dial_background;
extern ELEMENT_NEEDLE dial_needle;
extern ELEMENT_ICON dial_icon;
extern ELEMENT_STRING dial_text;
extern ELEMENT_STRING dial_bare_text;
extern MODULE_VAR dial_free_var;  // looked up by the dial's update routine
extern MOUSERECT dial_mouse[];

extern GAUGEHDR shared_header;
extern ELEMENT_STATIC_IMAGE shared_background;
extern GAUGEHDR second_header;  // names the first gauge's routines
extern ELEMENT_NEEDLE shared_needle_a;
extern ELEMENT_NEEDLE shared_needle_b;
extern ELEMENT_ICON shared_cover;
extern ELEMENT_STRING shared_text;

// The fake platform: "dial.gau", "shared.gau", "wrong-id.gau" (module id 0x12),
// "no-import.gau" (Linkage only); anything else cannot be loaded.
class Platform : public host::ModulePlatform {
public:
    Platform();
    host::OpenedModule open(const std::string& path) override;
    void close(void* handle) override;
    std::optional<std::span<const uint8_t>> bitmap(void* resources, int32_t id) override;
    // Gives a file one more bitmap, or takes one away (empty bytes).
    void set_bitmap(const std::string& file, int32_t id, std::vector<uint8_t> bytes);

    std::map<int32_t, int> bitmap_loads;
    int closes = 0;

private:
    struct File {
        host::OpenedModule opened;
        std::map<int32_t, std::vector<uint8_t>> bitmaps;
    };
    std::map<std::string, File> files_;
};

}  // namespace fixture
