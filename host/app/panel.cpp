/*
 * Turns window and gauge descriptions into gauges placed in a shared session, and the session's
 * gauge pictures back into window images. Placing goes from add_config through add_window and
 * place to module_for, which loads a module when a gauge first needs it. Drawing goes the other
 * way: kept_picture resamples a gauge's image, draw_scaled puts the results together over the
 * window's background, and draw adds the mouse areas on top. The const drawing methods still write
 * to the two mutable caches, keyed by gauge and by window position. Session points undo the same
 * scaling, so that a click lands on the gauge pixel that was drawn there.
 */
#include "panel.h"

#include <algorithm>
#include <system_error>

#include "area_overlay.h"
#include "expectations.h"
#include "files.h"
#include "picture_limit.h"
#include "text.h"
#include "text_format.h"

namespace host {

namespace {

// Far enough apart that no gauge of one window reaches another: positions lie
// within ±16384 and sizes within 16384 panel units.
constexpr double WINDOW_SPACING = 65536.0;

// A point no gauge covers.
constexpr std::pair<double, double> NOWHERE{-1e9, -1e9};

// A session error, located at the panel line that caused it.
Error at_line(const std::string& source, int line, const Error& e) {
    // The session error's whole text becomes the message, and its file and line give way to those
    // of the panel line; the exit code passes through unchanged.
    return Error{.file = source,
                 .line = static_cast<uint32_t>(line),
                 .message = format_error(e),
                 .exit_code = e.exit_code};
}

// Half-open on both axes: x = 10 with width 5 covers 10 to 14, and a rectangle of zero width holds
// no point. The subtraction is done in 64 bits because two distant int coordinates could overflow.
bool contains(const designer::PixelRect& r, designer::PixelPoint p) {
    return p.x >= r.x && p.y >= r.y && int64_t{p.x} - r.x < r.width &&
           int64_t{p.y} - r.y < r.height;
}

// "; its modules are "climb", "engine" and "talvik"": what the gauges folder
// holds, so that a misspelt module name is seen at once.
std::string modules_in(const std::filesystem::path& folder) {
    constexpr size_t MOST_LISTED = 12;
    std::vector<std::string> names;
    std::error_code ec;
    const std::string shown =
        folder.empty() ? std::string("the working folder") : folder.generic_string();
    // An empty path stands for the working folder, which the filesystem calls need spelled as ".".
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, ec))
        return " (there is no folder " + folder.generic_string() + ")";
    // The error_code forms keep a folder that can't be read from throwing here, in the middle of
    // building another error's message; the loop just ends with the names found so far.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (designer::equals_ignoring_case(p.extension().string(), ".gau"))
            names.push_back(p.stem().string());
    }
    if (names.empty()) return " (" + shown + " holds no .gau file)";
    // Directory order is unspecified, so sorting comes before the cut: the same folder then gives
    // the same message.
    std::sort(names.begin(), names.end());
    std::vector<std::string> quoted;
    for (size_t i = 0; i < names.size() && i < MOST_LISTED; ++i)
        quoted.push_back(in_quotes(names[i]));
    // With 15 modules, 12 are quoted and the last entry reads "3 more".
    if (names.size() > MOST_LISTED)
        quoted.push_back(std::to_string(names.size() - MOST_LISTED) + " more");
    // These views point into the strings of quoted, which must not change until the list is
    // joined.
    std::vector<std::string_view> words(quoted.begin(), quoted.end());
    return "; " + shown + " holds " + designer::listed(words, " and ");
}

}  // namespace

// Loads nothing yet. The session is held by reference and must outlive the panel.
Panel::Panel(Session& session, std::filesystem::path gauges_dir,
             std::optional<std::filesystem::path> shown_gauges_dir)
    : session_(session),
      gauges_dir_(std::move(gauges_dir)),
      shown_gauges_dir_(std::move(shown_gauges_dir)) {}

// Nothing is rolled back when a line fails: the windows and gauges added before the throw stay on
// the panel.
void Panel::add_config(const designer::PanelConfig& config, const std::string& source) {
    for (const designer::PanelWindow& w : config.windows) {
        const size_t index = add_window(w.number, w.size_mm, source, w.line, w.background_color);
        for (const designer::GaugePlacement& p : w.gauges) place(index, p, source);
    }
}

// The returned index stays good, since windows are only ever appended; a pointer to a PanelWindow
// may not survive the next call. Windows without a number never clash with one another.
size_t Panel::add_window(std::optional<uint32_t> number, std::optional<designer::SizeMm> size_mm,
                         const std::string& source, int line,
                         std::optional<designer::Rgb> background_color) {
    if (number && window_numbered(*number) != nullptr) {
        throw Error{.file = source,
                    .line = static_cast<uint32_t>(line),
                    .message = "window " + std::to_string(*number) + " is already on the panel"};
    }
    PanelWindow w;
    w.number = number;
    w.size_mm = size_mm;
    if (background_color) {
        w.background =
            opaque(background_color->red, background_color->green, background_color->blue);
    }
    // The origin follows from the window's index: the first lies at 0, the third at 131072. It
    // must be worked out before the push.
    w.origin_x = static_cast<double>(windows_.size()) * WINDOW_SPACING;
    windows_.push_back(std::move(w));
    return windows_.size() - 1;
}

ModuleId Panel::module_for(const std::string& module, const std::string& source, int line) {
    // One load serves all gauges of a module. The key is the name exactly as the placement spells
    // it.
    if (auto found = modules_.find(module); found != modules_.end()) return found->second;
    const auto where = static_cast<uint32_t>(line);
    // The parsers refuse such names already; a placement built any other way
    // still opens nothing outside the gauges folder.
    if (!designer::is_plain_module_name(module)) {
        throw Error{
            .file = source,
            .line = where,
            .message = "expected a module name without folders, found " + in_quotes(module)};
    }
    const std::filesystem::path file = designer::gauge_module_path(gauges_dir_, module);
    // Messages name the module as the user's gauges folder holds it, never
    // the private copy a live window loads.
    const std::filesystem::path& shown_dir = shown_gauges_dir_ ? *shown_gauges_dir_ : gauges_dir_;
    const std::string shown = designer::gauge_module_path(shown_dir, module).generic_string();
    try {
        // The entry is made only after the load succeeded, so a failed module is tried afresh by
        // the next placement.
        const ModuleId id = session_.load_module(file.generic_string(), shown);
        modules_.emplace(module, id);
        return id;
    } catch (const Error& e) {
        std::error_code ec;
        // Whether the file exists is asked only after the load failed, to choose the clearer
        // message. A path that device_name recognises skips the test and keeps the load's own
        // error.
        if (!device_name(file.generic_string()) && !std::filesystem::exists(file, ec)) {
            throw Error{.file = source,
                        .line = where,
                        .message = "unknown module " + in_quotes(module) + ": there is no " +
                                   shown + modules_in(shown_dir)};
        }
        throw at_line(source, line, e);
    }
}

// The gauge is placed in the session first, unscaled, because its bitmap size is known only
// afterwards; the rectangle, the axis maps and the scale all follow from that size.
void Panel::place(size_t window, const designer::GaugePlacement& p, const std::string& source,
                  std::optional<size_t> index) {
    const ModuleId module = module_for(p.module, source, p.line);
    PanelWindow& w = windows_.at(window);
    GaugeId id = -1;
    try {
        id = session_.place_gauge(module, p.gauge_name, w.origin_x + p.x, p.y);
    } catch (const Error& e) {
        throw at_line(source, p.line, e);
    }
    const PIXPOINT size = session_.gauge_size(id);
    PlacedGauge g;
    g.id = id;
    g.name = p.gauge_name;
    g.bitmap = {size.x, size.y};
    g.rect = designer::placed_rect(p, g.bitmap);
    g.placement = p;
    // The same mapping as designer::window_to_gauge; a gauge drawn smaller than
    // its bitmap is averaged instead.
    g.columns = nearest_axis(g.rect.width, g.bitmap.width);
    g.rows = nearest_axis(g.rect.height, g.bitmap.height);
    // A gauge without a background bitmap has no size to scale; it stays 0 x 0.
    if (size.x > 0 && size.y > 0 && g.rect.width > 0 && g.rect.height > 0) {
        // The scale comes from the rectangle in whole pixels, not from the size asked for, so the
        // session agrees with the picture: a bitmap 100 wide in a rectangle 150 wide gives 1.5.
        session_.set_placement(id, w.origin_x + p.x, p.y,
                               static_cast<double>(g.rect.width) / size.x,
                               static_cast<double>(g.rect.height) / size.y);
    }
    // Without an index the gauge goes last, on top; an index past the end is cut to the end.
    // Inserting can move the window's other gauges, so pointers from find_gauge don't outlive this
    // call.
    const size_t at = std::min(index.value_or(w.gauges.size()), w.gauges.size());
    w.gauges.insert(w.gauges.begin() + static_cast<std::ptrdiff_t>(at), g);
}

// Placing the gauges again in the returned order restores the drawing order: from A B C D, B and D
// leave with indices 1 and 3; B at 1 gives A B C, then D at 3 completes it.
std::vector<TakenOffGauge> Panel::take_off_module(const std::string& module) {
    std::vector<TakenOffGauge> taken;
    for (size_t w = 0; w < windows_.size(); ++w) {
        std::vector<PlacedGauge>& gauges = windows_[w].gauges;
        size_t original_index = 0;
        // original_index advances on every pass, also after an erase, so it counts places as they
        // were before anything was taken off.
        for (auto it = gauges.begin(); it != gauges.end(); ++original_index) {
            if (it->placement.module != module) {
                ++it;
                continue;
            }
            session_.remove_gauge(it->id);
            // Drops the gauge's kept pictures at all scales. This and the record below read
            // through the iterator, so both must come before the erase.
            std::erase_if(kept_, [&](const auto& entry) { return entry.first.first == it->id; });
            taken.push_back({w, original_index, it->placement});
            it = gauges.erase(it);
        }
    }
    // The module goes after its gauges. Removing the entry makes module_for load the file again at
    // the next placement; a name that was never loaded passes through with an empty result.
    if (auto found = modules_.find(module); found != modules_.end()) {
        session_.unload_module(found->second);
        modules_.erase(found);
    }
    return taken;
}

const PanelWindow* Panel::window_numbered(uint32_t number) const {
    for (const PanelWindow& w : windows_) {
        // An empty number equals no value, so a script's own window is never found here. The
        // pointer holds until the next add_window.
        if (w.number == number) return &w;
    }
    return nullptr;
}

std::vector<uint32_t> Panel::window_numbers() const {
    std::vector<uint32_t> numbers;
    for (const PanelWindow& w : windows_) {
        if (w.number) numbers.push_back(*w.number);
    }
    return numbers;
}

const PlacedGauge* Panel::find_gauge(const std::string& name) const {
    for (const PanelWindow& w : windows_) {
        for (const PlacedGauge& g : w.gauges) {
            if (g.name == name) return &g;
        }
    }
    return nullptr;
}

const PanelWindow& Panel::window_of(const PlacedGauge& gauge) const {
    for (const PanelWindow& w : windows_) {
        for (const PlacedGauge& g : w.gauges) {
            // Compared by address, not by name or id: the gauge must be the panel's own element,
            // and a copy of it ends in the error below.
            if (&g == &gauge) return w;
        }
    }
    throw Error{.message = "gauge " + in_quotes(gauge.name) + " is on no window"};
}

designer::PixelSize Panel::image_size(const PanelWindow& window) const {
    // One pixel for each millimetre: a window of 200 x 150 mm is 200 x 150 pixels, whatever its
    // gauges cover.
    if (window.size_mm) return {window.size_mm->width, window.size_mm->height};
    std::vector<designer::PixelRect> rects;
    for (const PlacedGauge& g : window.gauges) rects.push_back(g.rect);
    // With no size given, the blank shape leaves the gauges' rectangles to decide the image size.
    designer::PanelWindow shape;
    return designer::window_image_size(shape, rects);
}

Image Panel::draw(const PanelWindow& window, bool areas) const {
    Image picture;
    draw(window, areas, picture);
    return picture;
}

// Reads nothing but the copies in the layers, so the session may go on changing its gauges
// meanwhile.
void draw_layers(const WindowLayers& window, Image& picture) {
    make_blank(picture, window.width, window.height, window.background);
    for (const WindowLayers::Layer& l : window.layers) {
        draw_resampled(picture, l.picture, l.x, l.y, l.columns, l.rows, picture.bounds());
    }
}

WindowLayers Panel::layers(const PanelWindow& window) const {
    WindowLayers w;
    layers(window, w);
    return w;
}

void Panel::layers(const PanelWindow& window, WindowLayers& into) const {
    const designer::PixelSize size = image_size(window);
    // Checked before anything is written, so a refused window leaves the caller's layers as they
    // were.
    check_picture_size(
        size.width, size.height,
        window.number ? "window " + std::to_string(*window.number) : std::string("the window"));
    into.width = size.width;
    into.height = size.height;
    into.background = window.background;
    into.layers.resize(window.gauges.size());
    for (size_t i = 0; i < window.gauges.size(); ++i) {
        const PlacedGauge& g = window.gauges[i];
        const Image& picture = session_.gauge_image(g.id);
        WindowLayers::Layer& l = into.layers[i];
        // Assigned into the storage the layer had: a play copies every
        // gauge's picture for every frame.
        l.picture.width = picture.width;
        l.picture.height = picture.height;
        l.picture.pixels.assign(picture.pixels.begin(), picture.pixels.end());
        l.x = g.rect.x;
        l.y = g.rect.y;
        l.columns = g.columns;
        l.rows = g.rows;
    }
}

std::pair<const Image*, Rect> Panel::kept_picture(const PlacedGauge& g, int scale) const {
    // A first request creates the entry with generation 0, which the test below takes as nothing
    // drawn yet.
    KeptPlacement& k = kept_[{g.id, scale}];
    const designer::PixelRect rect{g.rect.x * scale, g.rect.y * scale, g.rect.width * scale,
                                   g.rect.height * scale};
    // Only sizes are compared: a gauge that merely moved keeps its resampled picture, since its
    // position matters only when the window is put together.
    const bool same_place = k.kept.generation != 0 && k.rect.width == rect.width &&
                            k.rect.height == rect.height && k.bitmap.width == g.bitmap.width &&
                            k.bitmap.height == g.bitmap.height;
    const AxisMap columns = same_place   ? AxisMap{}
                            : scale == 1 ? g.columns
                                         : nearest_axis(rect.width, g.bitmap.width);
    const AxisMap rows = same_place   ? AxisMap{}
                         : scale == 1 ? g.rows
                                      : nearest_axis(rect.height, g.bitmap.height);
    k.rect = rect;
    k.bitmap = g.bitmap;
    const uint64_t generation = session_.gauge_image_generation(g.id);
    // Asked against the generation the kept picture was drawn from, so this must come before
    // keep_up brings it up to date.
    const std::optional<Rect> changed = session_.gauge_image_changed_since(g.id, k.kept.generation);
    // Maps the kept picture holds already are compared with themselves.
    const Rect drawn =
        keep_up(k.kept, session_.gauge_image(g.id), generation, changed,
                same_place ? k.kept.columns : columns, same_place ? k.kept.rows : rows);
    // The address stays good while further gauges add entries, because std::map doesn't move its
    // elements; draw_scaled collects these pointers before using them.
    return {&k.kept.picture, drawn};
}

void Panel::draw_scaled(const PanelWindow& window, int scale, Image& picture) const {
    const designer::PixelSize size = image_size(window);
    // Multiplied in 64 bits, so that a large scale reaches the size check as its true value
    // instead of overflowing.
    const int64_t width = int64_t{size.width} * scale;
    const int64_t height = int64_t{size.height} * scale;
    check_picture_size(
        static_cast<double>(width), static_cast<double>(height),
        window.number ? "window " + std::to_string(*window.number) : std::string("the window"));
    std::vector<std::pair<GaugeId, Rect>> shown;
    std::vector<const Image*> pictures;
    std::vector<Rect> changed;  // in the window
    for (const PlacedGauge& g : window.gauges) {
        const Rect at{g.rect.x * scale, g.rect.y * scale, g.rect.width * scale,
                      g.rect.height * scale};
        // Runs for every gauge even when the window is then drawn whole, as the pictures must be
        // current either way. The part drawn is relative to the gauge: (4, 6) in a gauge at (200,
        // 100) becomes (204, 106) in the window.
        const auto [kept, drawn] = kept_picture(g, scale);
        shown.emplace_back(g.id, at);
        pictures.push_back(kept);
        if (!drawn.empty())
            changed.push_back({at.x + drawn.x, at.y + drawn.y, drawn.width, drawn.height});
    }
    // A window not of this panel's (a copy) is put together whole, and not kept.
    const bool ours = &window >= windows_.data() && &window < windows_.data() + windows_.size();
    KeptWindow* kept =
        ours ? &kept_windows_[{static_cast<size_t>(&window - windows_.data()), scale}] : nullptr;
    Image& target = kept ? kept->picture : picture;
    auto put_together = [&](const Rect& area) {
        for (size_t i = 0; i < pictures.size(); ++i) {
            draw_image(target, *pictures[i], shown[i].second.x, shown[i].second.y, area);
        }
    };
    // A gauge added, removed, moved, resized or reordered changes the list, and the whole window
    // is drawn again; that also clears the place a gauge has left.
    if (!kept || kept->picture.width != width || kept->picture.height != height ||
        kept->background != window.background || kept->gauges != shown) {
        make_blank(target, static_cast<int>(width), static_cast<int>(height), window.background);
        put_together(target.bounds());
    } else {
        // Each pixel is its background under every gauge over it, so a part
        // put together again is what putting together the whole gives there.
        for (const Rect& area : changed) {
            // A gauge may reach past the window's edge, so its changed part is cut to the picture
            // first.
            const Rect inside = intersect(area, target.bounds());
            if (inside.empty()) continue;
            // The background goes down first, or see-through gauge pixels would be laid over the
            // former picture. Then all gauges are drawn within the area, not just the changed one,
            // since others may lie above or beneath it.
            fill(target, inside, window.background);
            put_together(inside);
        }
    }
    // Without a kept window, target was the caller's picture itself and is already finished.
    if (!kept) return;
    kept->background = window.background;
    // put_together reads shown, so it can't be called after this move.
    kept->gauges = std::move(shown);
    picture.width = target.width;
    picture.height = target.height;
    // A copy, so that what the caller paints on it, such as the mouse areas, never gets into the
    // kept picture.
    picture.pixels = target.pixels;  // in picture's storage when that is large enough
}

void Panel::draw(const PanelWindow& window, bool areas, Image& picture) const {
    draw_scaled(window, 1, picture);
    if (areas) {
        // All gauges at once, so that no label covers another gauge's areas.
        std::vector<GaugeAreas> overlay;
        for (const PlacedGauge& g : window.gauges) {
            // A gauge without a background bitmap has no scale; skipping it also avoids dividing
            // by zero.
            if (g.bitmap.width <= 0 || g.bitmap.height <= 0) continue;
            const GaugeOnPicture where{
                .x = static_cast<double>(g.rect.x),
                .y = static_cast<double>(g.rect.y),
                .scale_x = static_cast<double>(g.rect.width) / g.bitmap.width,
                .scale_y = static_cast<double>(g.rect.height) / g.bitmap.height};
            overlay.push_back({session_.mouse_areas(g.id),
                               where,
                               {g.rect.x, g.rect.y, g.rect.width, g.rect.height}});
        }
        draw_mouse_areas(picture, overlay);
    }
}

std::pair<double, double> Panel::session_point(const PanelWindow& window,
                                               designer::PixelPoint pixel) const {
    const designer::PixelSize size = image_size(window);
    // Tested before the gauges, because one that overhangs the window must not take a click
    // outside the image.
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= size.width || pixel.y >= size.height)
        return NOWHERE;
    // Backwards, since later gauges lie on top. If the topmost gives no pixel for this point, the
    // search goes on to the one beneath.
    for (size_t i = window.gauges.size(); i-- > 0;) {
        const PlacedGauge& g = window.gauges[i];
        if (!contains(g.rect, pixel)) continue;
        if (const auto p = designer::window_to_gauge(pixel, g.rect, g.bitmap))
            return session_point(g, *p);
    }
    // On bare window the point is the pixel's middle within this window's own region of the
    // session.
    return {window.origin_x + pixel.x + 0.5, pixel.y + 0.5};
}

// The pixel is in the bitmap's own coordinates and isn't checked against its size. With origin
// 65536, a rectangle at x = 100 and a bitmap 50 wide drawn 100 wide, pixel 3 gives 65536 + 100 +
// 3.5 * 2 = 65643.
std::pair<double, double> Panel::session_point(const PlacedGauge& g,
                                               designer::PixelPoint pixel) const {
    const PanelWindow& w = window_of(g);
    if (g.bitmap.width <= 0 || g.bitmap.height <= 0) return NOWHERE;
    const double sx = static_cast<double>(g.rect.width) / g.bitmap.width;
    const double sy = static_cast<double>(g.rect.height) / g.bitmap.height;
    return {w.origin_x + g.rect.x + (pixel.x + 0.5) * sx, g.rect.y + (pixel.y + 0.5) * sy};
}

}  // namespace host
