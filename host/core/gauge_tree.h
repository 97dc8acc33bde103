#pragma once

// The host's side of one placed gauge's element tree: what install took for each
// element record, the values update gave them, and the drawing of the tree into
// the gauge's image.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "elements.h"
#include "failures.h"
#include "fonts.h"
#include "image.h"
#include "module_platform.h"
#include "needle_shape.h"
#include "picture_runs.h"
#include "simulator_model.h"
#include "walk_limits.h"

namespace host {

// What image_data of an installed element refers to: the record the modules
// read (the pixel size) comes first.
struct InstalledBitmap {
    INSTALLED_IMAGE info;
    const Image* image;
};

struct ElementNode {
    ELEMENT_HEADER* element = nullptr;
    // What install found in the record, for everything the host does with it
    // later: module code runs between the cycles and may change the record,
    // and a kind read again could make the host write past its end.
    uint32_t kind = 0;
    bool version_700 = false;                    // its gauge header's version
    std::vector<FAILURE_RECORD> failures;        // its failure list, ended by a zero key
    std::vector<std::unique_ptr<Image>> images;  // decoded bitmaps; icons: one per picture
    std::vector<PictureRuns> runs;               // per image: its rows as runs, for drawing it
    std::vector<std::unique_ptr<InstalledBitmap>> installed;
    ModuleBuffer text{nullptr, nullptr};  // strings: the buffer `text` refers to
    size_t text_size = 0;
    // Strings: the font last drawn in and what it was found for (a cache the
    // plot keeps; the library keeps its fonts as long as it lives).
    struct FontChoice {
        const FontLibrary* library = nullptr;
        char name[32] = {};
        int box_height = -1;
        const SizedFont* font = nullptr;
    };
    mutable FontChoice font;
    // Where each source variable was found in the model last.
    VariableSlot variable_slots[std::extent_v<decltype(ELEMENT_STRING::source_var)>];
    std::vector<NONLINEARITY> scale;  // needles: the scale with this needle's directions
    NeedleShape shape;                // needles: where the bitmap has ink
    FailureEffect effect = FailureEffect::none;
    double value = 0;        // the element's value after its callback
    double degrees = 0;      // needles: the direction shown
    double shown_value = 0;  // needles: the value the needle points at (rate_limit)
    // Needles: `degrees` is the scale's direction for `value` itself, worked
    // out without rate_limit: the same value again needs no new direction.
    bool degrees_of_value = false;
    int picture = -1;  // icons: the picture shown, -1 none
    // Needles: the pixels the needle touched when last composed, and what they
    // were worked out from, so that they are only worked out again on a change.
    struct Reach {
        bool known = false;
        double degrees = 0;
        PIXPOINT position{0, 0};
        PIXPOINT ofs{0, 0};
        Rect bounds;
    } reach;
};

// One element as the next draw shows it.
struct DrawItem {
    // First what a steady cycle reads of every item, together.
    const ElementNode* node = nullptr;
    // What it was composed from, besides a string's text: composed from the
    // same again, it is the same item, and nothing need be worked out.
    struct Source {
        uint32_t kind = 0;
        FailureEffect effect = FailureEffect::none;
        int picture = -1;
        int32_t x = 0, y = 0;          // position
        int32_t ofs_x = 0, ofs_y = 0;  // needles
        uint32_t box_width = 0;
        uint32_t box_height = 0;
        uint64_t degrees_bits = 0;
        bool operator==(const Source&) const = default;
    } source;
    bool drawable = false;  // as composed; the hidden bit is applied at plot
    bool visible = false;
    // Composed differently since the last plot; else it looks as it was
    // plotted, unless its hidden bit changed.
    bool changed = true;
    const Image* image = nullptr;
    const PictureRuns* runs = nullptr;  // the image's
    double degrees = 0;
    std::string text;
    Rect bounds;  // the pixels it may touch
    bool same_look(const DrawItem& other) const;
};

// Who the tree asks for bitmaps, fonts and variables, and where it reports.
struct TreeServices {
    // Where the module's records may lie: the tree is checked against it at
    // install, after the module's code ran. Null: not checked.
    const ModuleMemory* memory = nullptr;
    std::function<std::optional<std::span<const uint8_t>>(void* resources, int32_t id)> bitmap;
    std::function<void(const std::string&)> warn;
    // Where a text element's buffer comes from (ModulePlatform::buffer); none:
    // the heap.
    std::function<ModuleBuffer(size_t)> buffer;
    FontLibrary* fonts = nullptr;
    // Runs an element's callback (`callback` names its slot, `element` is the
    // element's number in tree order from 1) as a call into module code, under
    // its guard; `call_host` is passed first. Null: the callback is called
    // directly. A plain function: every element callback of every cycle goes
    // through it.
    void (*call)(void* call_host, const char* callback, size_t element, void (*body)(void*),
                 void* context) = nullptr;
    void* call_host = nullptr;
};

class GaugeTree {
public:
    ~GaugeTree();

    // Install: every element record reached from `root` (each once, however many
    // lists name it) gets its bitmaps, its text buffer and its scale directions.
    // Installs all or nothing: an element whose bitmap is missing or cannot be
    // used throws Error ("bitmap 4096: ...") and leaves no record installed.
    void install(ELEMENT_HEADER* root, void* resources, const TreeServices& services);
    // Refreshes variables, calls callbacks by the header's version (through
    // services.call), applies failures and the results.
    void update(const SimulatorModel& model, const ActiveFailures& failures,
                const TreeServices& services);
    void compose();
    // Draws what changed since the last plot. The hidden bit is read here.
    void plot(const TreeServices& services);
    // Releases everything install took and clears the host-owned pointers.
    void kill();

    bool installed() const { return root_ != nullptr; }
    ELEMENT_HEADER* root() const { return root_; }
    PIXPOINT size() const;  // the root bitmap's pixel size
    const Image& image() const { return image_; }
    // Pixels redrawn by every plot so far (the changed area of each).
    uint64_t pixels_drawn() const { return pixels_drawn_; }
    // Every change of image() gets a number of its own, unique in the process,
    // so that a picture made from the image knows what it was made from.
    uint64_t image_generation() const { return generation_; }
    // The union of the image's changes after `generation` (empty when none);
    // none when that generation is not one of the image's recent ones (an image
    // made again, or too many changes ago): then all of it may have changed.
    std::optional<Rect> changed_since(uint64_t generation) const;
    // Each element's callback once, as update calls it (through services.call,
    // under the same guard), and nothing else: what a cycle costs the modules
    // themselves.
    void run_callbacks(const TreeServices& services);
    // Element records in tree order, each once.
    const std::vector<ELEMENT_HEADER*>& order() const { return order_; }
    const ElementNode* node(const ELEMENT_HEADER* e) const;
    // Whether `size` is the pixel size of a bitmap the tree installed (what a
    // module hands to mouse_list_install).
    bool installed_size(const PIXPOINT* size) const;
    bool drawn_at_last_plot(const ELEMENT_HEADER* e) const;

    // Needles follow their value at their rate_limit (needle_motion.h) instead
    // of at once; off by default, so that a single cycle shows the target.
    void set_rate_limited(bool on) { rate_limited_ = on; }

private:
    void install_records(ELEMENT_HEADER* root, void* resources, const TreeServices& services);
    // A callback may kill or install its own tree while the tree walks its
    // elements: the nodes it walks are kept until the walk ends, and the walk
    // stops when the tree's make-up changed under it.
    struct Walk {
        GaugeTree& tree;
        uint64_t makeup;
        explicit Walk(GaugeTree& t) : tree(t), makeup(t.makeup_) { ++t.walking_; }
        ~Walk();
        bool changed() const { return tree.makeup_ != makeup; }
    };
    uint64_t makeup_ = 0;  // counts the kills and installs
    int walking_ = 0;
    std::list<std::map<const ELEMENT_HEADER*, ElementNode>> retired_;
    bool rate_limited_ = false;
    ELEMENT_HEADER* root_ = nullptr;
    std::map<const ELEMENT_HEADER*, ElementNode> nodes_;
    std::vector<ELEMENT_HEADER*> order_;
    std::vector<ElementNode*> order_nodes_;  // the nodes of order_, in that order
    std::vector<ElementNode*> draw_nodes_;   // drawing order, built at install
    std::vector<DrawItem> composed_;
    std::vector<DrawItem> plotted_;
    bool composed_valid_ = false;
    void image_made();
    void image_changed(const Rect& area);
    Image image_;
    struct ImageChange {
        uint64_t generation = 0;
        Rect area;
    };
    uint64_t generation_ = 0;
    uint64_t oldest_generation_ = 0;    // the state before changes_[0]
    std::vector<ImageChange> changes_;  // the recent ones, oldest first
    uint64_t pixels_drawn_ = 0;
};

// The element records reached from `root`, each once, in tree order (an
// element, then its children). Lists longer than MAX_CHILDREN or nesting deeper
// than MAX_DEPTH are read no further.
std::vector<ELEMENT_HEADER*> unique_elements(ELEMENT_HEADER* root);

// The elements in drawing order: an element, then its children lists; a list
// named by two elements is drawn after each of them.
std::vector<ELEMENT_HEADER*> drawing_order(ELEMENT_HEADER* root);

// The picture an icon's value selects: n for n <= value < n + 1 with
// 0 <= n < picture_count; -1 (no picture) otherwise, not-a-number included.
int picture_for(double value, uint32_t picture_count);

}  // namespace host
