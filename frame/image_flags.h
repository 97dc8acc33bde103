#pragma once

// The drawing flags of an element's image_flags.

#include <cstdint>

// The one bit a module writes at run time. While it is set the host draws nothing
// of the element; clearing it shows the element with its other flags unchanged.
constexpr uint32_t IMAGE_HIDDEN = 0x40000000;

// The other bits are drawing options of the simulator's own, which the modules
// pass on unchanged and our host ignores. Each gauge uses one of these sets,
// named here by the elements that carry it.
enum : uint32_t {
    IMAGE_FLAGS_SWITCH_FACE = 0x1,     // the arm switch's background
    IMAGE_FLAGS_FLAG_ICON = 0x4,       // the vertical speed power flag
    IMAGE_FLAGS_TEXT = 0x6,            // every string element
    IMAGE_FLAGS_PICTURE = 0x7,         // needles, icons and lamps; the vertical speed dial
    IMAGE_FLAGS_DIAL_FACE = 0x17,      // every engine dial
    IMAGE_FLAGS_PANEL_FACE = 0x4003,   // the annunciator strip and the mode panel face
};
