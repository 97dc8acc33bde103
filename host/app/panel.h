#pragma once

// A panel as panel.cfg and scenario scripts build it: windows, each an image
// whose pixels are panel units, with gauges placed and sized on them. All
// windows share one host session; each lies in a region of the session's panel
// plane of its own, far from the others, so that a click never reaches a gauge
// of another window.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image.h"
#include "kept_picture.h"
#include "panel_config.h"
#include "placement.h"
#include "resample.h"
#include "session.h"

namespace host {

struct PlacedGauge {
    GaugeId id = -1;
    std::string name;
    designer::PixelRect rect{};            // in its window's image
    designer::PixelSize bitmap{};          // the background bitmap's size
    designer::GaugePlacement placement{};  // as it was asked for, to place it again
    // How the bitmap's columns and rows map onto the rectangle's, made once.
    AxisMap columns;
    AxisMap rows;
};

// Where a gauge taken off the panel was: its window, its place in the window's
// drawing order, its line.
struct TakenOffGauge {
    size_t window = 0;
    size_t index = 0;
    designer::GaugePlacement placement{};
};

// A window's picture as it stands, to be drawn later (on another thread):
// each gauge's picture copied, with where and how it is drawn.
struct WindowLayers {
    struct Layer {
        Image picture;
        int x = 0;
        int y = 0;
        AxisMap columns;
        AxisMap rows;
    };
    int width = 0;
    int height = 0;
    Pixel background{};
    std::vector<Layer> layers;  // bottom first
};

// Draws the layers into `picture` (in its storage when that is large enough),
// the picture Panel::draw draws without areas.
void draw_layers(const WindowLayers& window, Image& picture);

struct PanelWindow {
    std::optional<uint32_t> number;  // [WindowNN]; none for a script's own window
    std::optional<designer::SizeMm> size_mm;
    Pixel background{};               // under the gauges: background_color, else transparent
    std::vector<PlacedGauge> gauges;  // in placing order, later ones on top
    double origin_x = 0;              // where the window's (0, 0) lies in the session
};

class Panel {
public:
    // Modules are loaded from `gauges_dir`; messages name them in
    // `shown_gauges_dir` when given (a live window loads private copies).
    Panel(Session& session, std::filesystem::path gauges_dir,
          std::optional<std::filesystem::path> shown_gauges_dir = std::nullopt);

    // Opens a window for each of the configuration's and places their gauges.
    // Errors are thrown with the file and the line: "panel.cfg:4: unknown module ...".
    void add_config(const designer::PanelConfig& config, const std::string& source);
    // A new empty window; returns its place in windows().
    size_t add_window(std::optional<uint32_t> number, std::optional<designer::SizeMm> size_mm,
                      const std::string& source, int line,
                      std::optional<designer::Rgb> background_color = std::nullopt);
    // Places the gauge over the window's others, or at `index` of its drawing
    // order (at most at the end).
    void place(size_t window, const designer::GaugePlacement& placement, const std::string& source,
               std::optional<size_t> index = std::nullopt);
    // Kills every gauge of the module and lets the module go, so that a new
    // build of its file can be loaded; returns where the gauges were, each
    // window's in drawing order, for placing them again in the same places.
    std::vector<TakenOffGauge> take_off_module(const std::string& module);

    const std::vector<PanelWindow>& windows() const { return windows_; }
    const PanelWindow* window_numbered(uint32_t number) const;
    std::vector<uint32_t> window_numbers() const;  // of the [WindowNN] windows, in order
    // The first placement of the gauge, in the order the windows and gauges came.
    const PlacedGauge* find_gauge(const std::string& name) const;

    designer::PixelSize image_size(const PanelWindow& window) const;
    // The window as a person sees it: each gauge pixel under each window pixel's
    // centre, over the window's background; with `areas` the mouse rectangles.
    Image draw(const PanelWindow& window, bool areas) const;
    // The same into `picture`, in its storage when that is large enough.
    void draw(const PanelWindow& window, bool areas, Image& picture) const;
    // The window `scale` times its size, each gauge's rectangle with it, without
    // areas. Each gauge's resampled picture is kept for its placement and scale
    // and resampled again only where its image changed since, and the window's
    // picture is kept too and put together again only where those changed, so
    // a window is not to be drawn on two threads at once.
    void draw_scaled(const PanelWindow& window, int scale, Image& picture) const;
    // What draw(window, false) would draw now, for drawing later; a picture
    // too large is refused here, as draw refuses it.
    WindowLayers layers(const PanelWindow& window) const;
    // The same into `into`, in the storage its layers have.
    void layers(const PanelWindow& window, WindowLayers& into) const;

    // The session point a click or hover at a window pixel goes to: the middle
    // of the pixel of the topmost gauge under the window pixel's centre, or a
    // point on no gauge.
    std::pair<double, double> session_point(const PanelWindow& window,
                                            designer::PixelPoint pixel) const;
    // The middle of a gauge's own background pixel.
    std::pair<double, double> session_point(const PlacedGauge& gauge,
                                            designer::PixelPoint pixel) const;

private:
    ModuleId module_for(const std::string& module, const std::string& source, int line);
    const PanelWindow& window_of(const PlacedGauge& gauge) const;
    // A gauge's picture at a scale, up to date with its image, and the part of
    // it drawn again.
    std::pair<const Image*, Rect> kept_picture(const PlacedGauge& gauge, int scale) const;

    // What a kept picture was drawn for; its maps are made again when it changes.
    struct KeptPlacement {
        designer::PixelRect rect{};
        designer::PixelSize bitmap{};
        KeptPicture kept;
    };

    Session& session_;
    std::filesystem::path gauges_dir_;
    std::optional<std::filesystem::path> shown_gauges_dir_;
    std::map<std::string, ModuleId> modules_;
    std::vector<PanelWindow> windows_;
    mutable std::map<std::pair<GaugeId, int>, KeptPlacement> kept_;  // by gauge and scale

    // A window's picture at a scale as the kept pictures put it together, and
    // what it shows: the gauges in drawing order, where each is drawn, and the
    // colour under them. Anything else than what it shows is drawn whole.
    struct KeptWindow {
        Image picture;
        Pixel background{};
        std::vector<std::pair<GaugeId, Rect>> gauges;
    };
    mutable std::map<std::pair<size_t, int>, KeptWindow>
        kept_windows_;  // by place in windows_ and scale
};

}  // namespace host
