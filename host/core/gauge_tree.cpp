/*
 * Turns a gauge's element records into nodes, keeps them up to date and paints them. install loads
 * pictures and text buffers and builds two node lists: one with each element once, for update and
 * run_callbacks, and one in painting order. Each cycle update reads variables, runs callbacks and
 * settles what each element shows; plot then composes draw items, compares them with those last
 * plotted and repaints only the changed rectangle. A callback may kill or reinstall the tree in
 * mid-walk, so walks check for that and retired nodes outlive them. kill takes back the pointers
 * the records were given.
 */
#include "gauge_tree.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>

#include "dib.h"
#include "gauge_header.h"
#include "needle_draw.h"
#include "needle_motion.h"
#include "needle_scale.h"
#include "record_check.h"
#include "text_layout.h"

namespace host {
namespace {

// Goes depth first and takes each element at its first meeting: with a root listing A and B, and
// both of these listing C, the result is root, A, C, B. The seen set also ends cycles. A child
// list ends at a null entry or after MAX_CHILDREN.
void collect_unique(ELEMENT_HEADER* e, int depth, std::set<const ELEMENT_HEADER*>& seen,
                    std::vector<ELEMENT_HEADER*>& out) {
    if (e == nullptr || depth > MAX_DEPTH || !seen.insert(e).second) return;
    out.push_back(e);
    if (e->next_element == nullptr) return;
    for (int i = 0; i < MAX_CHILDREN && e->next_element[i] != nullptr; ++i) {
        collect_unique(e->next_element[i], depth + 1, seen, out);
    }
}

// Unlike collect_unique, the set holds only the elements between the root and e, so a cycle is cut
// but a shared child is listed under each parent: root, A, C, B, C for the same tree. Parents come
// before their children, which are thus painted over them.
void collect_drawing(ELEMENT_HEADER* e, int depth, std::set<const ELEMENT_HEADER*>& on_path,
                     std::vector<ELEMENT_HEADER*>& out) {
    if (e == nullptr || depth > MAX_DEPTH || on_path.count(e) != 0) return;
    out.push_back(e);
    if (e->next_element == nullptr) return;
    on_path.insert(e);
    for (int i = 0; i < MAX_CHILDREN && e->next_element[i] != nullptr; ++i) {
        collect_drawing(e->next_element[i], depth + 1, on_path, out);
    }
    // Taken off the path again so that another parent can still reach e.
    on_path.erase(e);
}

void refresh(MODULE_VAR& var, const SimulatorModel& model, VariableSlot& slot) {
    // An id of zero means that no variable is named here; both values stay as they are.
    if (var.id == 0) return;
    var.var_old = var.var_value;
    var.var_value = model.variable(var.id, slot);
}

}  // namespace

std::vector<ELEMENT_HEADER*> unique_elements(ELEMENT_HEADER* root) {
    std::set<const ELEMENT_HEADER*> seen;
    std::vector<ELEMENT_HEADER*> out;
    collect_unique(root, 0, seen, out);
    return out;
}

std::vector<ELEMENT_HEADER*> drawing_order(ELEMENT_HEADER* root) {
    std::set<const ELEMENT_HEADER*> on_path;
    std::vector<ELEMENT_HEADER*> out;
    collect_drawing(root, 0, on_path, out);
    return out;
}

int picture_for(double value, uint32_t picture_count) {
    // Written so that not-a-number fails the first test too. With 3 pictures, 2.9 picks picture 2,
    // while 3.0 and -0.5 pick none. The range is tested before the cast, which is undefined for
    // values an int cannot hold.
    if (!(value >= 0.0) || !(value < static_cast<double>(picture_count))) return -1;
    return static_cast<int>(value);
}

bool DrawItem::same_look(const DrawItem& o) const {
    if (visible != o.visible) return false;
    // Two items that are not drawn look alike whatever else differs, so a hidden needle that moves
    // makes nothing dirty.
    if (!visible) return true;
    return node == o.node && image == o.image && degrees == o.degrees && text == o.text &&
           bounds == o.bounds;
}

// kill writes through the installed records, so they must still be in memory when the tree is
// destroyed.
GaugeTree::~GaugeTree() { kill(); }

namespace {

// The host-owned image_data word of the kinds that have a bitmap. The records
// hold a pointer to INSTALLED_IMAGE; the host's record begins with one.
void set_image_data(ELEMENT_HEADER* e, uint32_t kind, InstalledBitmap* b) {
    INSTALLED_IMAGE* info = b ? &b->info : nullptr;
    switch (kind) {
        case ELEMENT_TYPE_STATIC_IMAGE:
            as_static_image(e)->image_data = info;
            break;
        case ELEMENT_TYPE_NEEDLE:
            as_needle(e)->image_data = info;
            break;
        case ELEMENT_TYPE_ICON:
            as_icon(e)->image_data = info;
            break;
        default:
            break;
    }
}

// The gauge's background is drawn whole, so that a gauge is a complete
// rectangle; in every other element's bitmap pure black is not drawn.
std::unique_ptr<Image> load_bitmap(void* resources, int32_t id, bool is_root,
                                   const TreeServices& s) {
    const std::string name = "bitmap " + std::to_string(id);
    std::optional<std::span<const uint8_t>> bytes;
    try {
        if (s.bitmap) bytes = s.bitmap(resources, id);
    } catch (const Error& e) {
        throw Error{.message = name + ": " + e.message};
    }
    // Reached both when the service finds nothing and when no bitmap service is set.
    if (!bytes) throw Error{.message = name + " is not among the module's resources"};
    Image image;
    try {
        image = decode_dib(*bytes);
    } catch (const Error& e) {
        throw Error{.message = name + ": " + e.message};
    }
    if (!is_root) make_black_transparent(image);
    return std::make_unique<Image>(std::move(image));
}

// An element's callback, called as module code.
template <typename F>
double call_back(const TreeServices& s, const char* callback, size_t element, F&& f) {
    // The lambda travels as a void pointer beside a plain function pointer. It lives in this stack
    // frame, so s.call has to run it before returning; if it returns without running it, the
    // result is 0.
    double v = 0;
    auto body = [&] { v = f(); };
    if (s.call != nullptr) {
        s.call(
            s.call_host, callback, element, [](void* c) { (*static_cast<decltype(body)*>(c))(); },
            &body);
    } else {
        body();
    }
    return v;
}

// A needle's or an icon's callback: either kind's value callback is given
// its source variable.
template <typename Element>
double source_callback_value(Element* element, ELEMENT_HEADER* e, bool v700, size_t number,
                             double value, const TreeServices& services) {
    // Only the callback that belongs to the header's version is looked at: a version 700 element
    // with just a value_callback keeps the value it was given.
    if (v700 && element->element_callback) {
        return call_back(services, "element_callback", number,
                         [&] { return element->element_callback(e); });
    }
    if (!v700 && element->value_callback) {
        return call_back(services, "value_callback", number,
                         [&] { return element->value_callback(&element->source_var); });
    }
    return value;
}

// Calls the element's callback by its header's version, as module code: its
// result, or `value` (the element's variable) when it has none. A string's
// value callback is given `value`.
double element_callback_value(const ElementNode& n, size_t number, double value,
                              const TreeServices& services) {
    ELEMENT_HEADER* e = n.element;
    const bool v700 = n.version_700;
    switch (n.kind) {
        case ELEMENT_TYPE_NEEDLE:
            return source_callback_value(as_needle(e), e, v700, number, value, services);
        case ELEMENT_TYPE_ICON:
            return source_callback_value(as_icon(e), e, v700, number, value, services);
        case ELEMENT_TYPE_STRING: {
            ELEMENT_STRING* s = as_string(e);
            if (v700 && s->element_callback) {
                return call_back(services, "element_callback", number,
                                 [&] { return s->element_callback(e); });
            }
            if (!v700 && s->value_callback) {
                return call_back(services, "value_callback", number,
                                 [&] { return s->value_callback(value); });
            }
            return value;
        }
        default:
            return value;
    }
}

}  // namespace

void GaugeTree::install(ELEMENT_HEADER* root, void* resources, const TreeServices& services) {
    try {
        install_records(root, resources, services);
    } catch (...) {
        kill();  // nothing half-installed is left for the module to write through
        throw;
    }
}

void GaugeTree::install_records(ELEMENT_HEADER* root, void* resources,
                                const TreeServices& services) {
    // A tree that is still installed is killed before the new records are checked or written, so
    // its old records lose their pointers into nodes that are about to go.
    if (root_ != nullptr) kill();
    // The module's install routine ran just before: what it left is checked
    // now, and nothing of the module runs again until install is done.
    if (services.memory != nullptr) check_element_records(*services.memory, root);
    ++makeup_;
    root_ = root;
    order_ = unique_elements(root);
    for (ELEMENT_HEADER* e : order_) {
        ElementNode& n = nodes_[e];
        n.element = e;
        n.kind = e->element_type;
        n.version_700 =
            e->gauge_header != nullptr && e->gauge_header->version == GAUGE_HEADER_VERSION_700;
        // The list is copied up to its first zero key, at most MAX_FAILURE_ENTRIES, and closed
        // with an empty record, so update reads a terminated list even when the module's own had
        // no end within the limit.
        if (const FAILURE_RECORD* f = e->failure_systems) {
            for (int i = 0; i < MAX_FAILURE_ENTRIES && f[i].key != 0; ++i)
                n.failures.push_back(f[i]);
            n.failures.push_back(FAILURE_RECORD{});
        }
        e->previous_position = {0, 0};
        auto add_picture = [&](int32_t id) {
            n.images.push_back(load_bitmap(resources, id, e == root, services));
            const Image* img = n.images.back().get();
            n.runs.push_back(picture_runs(*img));
            // Images and installed bitmaps are each held by pointer: the records and the draw
            // items keep their addresses, which must not move when these vectors grow.
            n.installed.push_back(std::make_unique<InstalledBitmap>(
                InstalledBitmap{{{img->width, img->height}}, img}));
        };
        switch (n.kind) {
            case ELEMENT_TYPE_STATIC_IMAGE:
                add_picture(e->resource_id);
                set_image_data(e, n.kind, n.installed[0].get());
                break;
            case ELEMENT_TYPE_NEEDLE: {
                ELEMENT_NEEDLE* needle = as_needle(e);
                add_picture(e->resource_id);
                set_image_data(e, n.kind, n.installed[0].get());
                n.shape = needle_shape(*n.images[0]);
                // A null scale counts as empty, and a longer one is cut at MAX_SCALE_ENTRIES.
                const uint32_t size =
                    std::min(needle->scale ? needle->scale_size : 0u, MAX_SCALE_ENTRIES);
                if (size > 0) {
                    fill_scale_degrees(needle->scale, size, e->position);
                    // Copied after fill_scale_degrees, so that the node's copy has what that call
                    // wrote. update works from this copy, so later changes the module makes to its
                    // scale do not reach the needle.
                    n.scale.assign(needle->scale, needle->scale + size);
                }
                // The needle starts at its rest, and shown_value with it, so a rate-limited needle
                // sets off from there.
                n.value = scale_rest_value(n.scale.data(), size);
                n.shown_value = n.value;
                n.degrees = scale_degrees(n.scale.data(), size, n.value);
                break;
            }
            case ELEMENT_TYPE_ICON: {
                ELEMENT_ICON* icon = as_icon(e);
                const uint32_t count = std::min<uint32_t>(icon->picture_count, 64);
                // Resource numbers wrap around the 32-bit range rather than overflow.
                for (uint32_t p = 0; p < count; ++p) {
                    // The pictures of an icon are three resource numbers apart: resource_id 100
                    // with three pictures loads 100, 103 and 106.
                    add_picture(
                        static_cast<int32_t>(static_cast<uint32_t>(e->resource_id) + 3u * p));
                }
                // No picture is chosen until the first update.
                icon->image_data = nullptr;
                icon->picture = -1;
                break;
            }
            case ELEMENT_TYPE_STRING: {
                ELEMENT_STRING* s = as_string(e);
                // Widened before the terminator is added: 0xFFFFFFFF characters plus one would
                // wrap to 0 in 32 bits and slip under the limit below.
                uint64_t size = static_cast<uint64_t>(s->max_chars) + 1;
                if (size > MAX_TEXT_BUFFER) {
                    services.warn("a text element asks for " + std::to_string(s->max_chars) +
                                  " characters; it gets " + std::to_string(MAX_TEXT_BUFFER - 1));
                    size = MAX_TEXT_BUFFER;
                }
                n.text_size = static_cast<size_t>(size);
                // Zero-filled: an empty text.
                n.text = services.buffer
                             ? services.buffer(n.text_size)
                             : ModuleBuffer(new char[n.text_size](), [](char* p) { delete[] p; });
                s->text = n.text.get();
                break;
            }
            default:
                services.warn("element of unknown kind " + std::to_string(n.kind) +
                              " is not drawn");
                break;
        }
    }
    // The host-owned parent links: a child reached through two lists keeps the
    // first parent that names it.
    std::set<const ELEMENT_HEADER*> linked;
    for (ELEMENT_HEADER* e : order_) {
        if (e->next_element == nullptr) continue;
        for (int i = 0; i < MAX_CHILDREN && e->next_element[i] != nullptr; ++i) {
            ELEMENT_HEADER* child = e->next_element[i];
            if (linked.insert(child).second) child->previous_element = e;
        }
    }
    // The lists are read once, here: the drawing order and the nodes in tree
    // order serve every cycle until the next install.
    order_nodes_.clear();
    // These lists point into nodes_, so a node may not be removed while they stand; kill clears
    // them together.
    for (ELEMENT_HEADER* e : order_) order_nodes_.push_back(&nodes_.at(e));
    draw_nodes_.clear();
    for (ELEMENT_HEADER* e : drawing_order(root)) {
        // A node can be missing. unique_elements may meet an element first at the depth limit and
        // not go below it, then skip it as seen on a shorter path, while drawing_order does follow
        // that shorter path to the children. Such children have no node and are left out.
        auto it = nodes_.find(e);
        if (it != nodes_.end()) draw_nodes_.push_back(&it->second);
    }
    composed_.clear();
    composed_valid_ = false;
    plotted_.clear();
    // size reads the root's installed picture, so it can be asked only after the loop above; a
    // root without one gives a 0 x 0 image.
    const PIXPOINT sz = size();
    image_ = Image(sz.x, sz.y);
    image_made();
}

namespace {

// Shared by every tree, so that no two images of the process, nor two states of
// one, have the same number: a picture kept for a gauge that was installed
// again cannot be taken for up to date.
std::atomic<uint64_t> last_generation{0};

// Enough for the cycles between two pictures of a window; past it a picture
// is made again whole.
constexpr size_t KEPT_CHANGES = 64;

}  // namespace

// Starts a new history: with the changes gone, changed_since answers nothing for a number given
// out earlier, and the caller has to take the whole picture.
void GaugeTree::image_made() {
    generation_ = ++last_generation;
    oldest_generation_ = generation_;
    changes_.clear();
}

void GaugeTree::image_changed(const Rect& area) {
    if (changes_.size() == KEPT_CHANGES) {
        // The dropped change's own number becomes the oldest usable one: a picture of that number
        // already shows this change, and the 64 that follow are enough to bring it up to date.
        oldest_generation_ = changes_.front().generation;
        changes_.erase(changes_.begin());
    }
    generation_ = ++last_generation;
    changes_.push_back({generation_, area});
}

// Unites the areas of the changes made after the given number, which must be one this tree's
// present history knows. With changes 5, 8 and 9 kept (6 and 7 went to other trees), 5 gives the
// areas of 8 and 9, 9 gives an empty area, and 6 gives nothing.
std::optional<Rect> GaugeTree::changed_since(uint64_t generation) const {
    if (generation == generation_) return Rect{};
    bool known = generation == oldest_generation_;
    Rect area;
    for (const ImageChange& c : changes_) {
        if (c.generation == generation) known = true;
        if (c.generation > generation) area = unite(area, c.area);
    }
    if (!known) return std::nullopt;
    return area;
}

PIXPOINT GaugeTree::size() const {
    if (root_ == nullptr) return {0, 0};
    auto it = nodes_.find(root_);
    if (it == nodes_.end() || it->second.installed.empty()) return {0, 0};
    return it->second.installed[0]->info.size;
}

const ElementNode* GaugeTree::node(const ELEMENT_HEADER* e) const {
    auto it = nodes_.find(e);
    return it == nodes_.end() ? nullptr : &it->second;
}

bool GaugeTree::installed_size(const PIXPOINT* size) const {
    for (const auto& [record, node] : nodes_) {
        for (const auto& b : node.installed) {
            // Compares addresses, not dimensions: it tells whether the pointer is one into this
            // tree's own bitmap records.
            if (&b->info.size == size) return true;
        }
    }
    return false;
}

namespace {

// Asks for the nodes and records a cycle reads next, two and one elements
// ahead: each element calls into module code, which keeps the processor from
// running ahead to them, and each was a cache miss of its own.
void prefetch_ahead(const std::vector<ElementNode*>& nodes, size_t index) {
    if (index + 2 < nodes.size()) __builtin_prefetch(nodes[index + 2]);
    if (index + 1 < nodes.size()) {
        // Reading this node is cheap by now, since the step before asked for it as index + 2.
        const ElementNode* next = nodes[index + 1];
        __builtin_prefetch(next->element);
        if (next->variable_slots[0].value != nullptr)
            __builtin_prefetch(next->variable_slots[0].value);
    }
}

}  // namespace

GaugeTree::Walk::~Walk() {
    // Only the outermost walk frees the retired nodes; a walk started from inside a callback must
    // not pull them from under the one around it.
    if (--tree.walking_ == 0 && !tree.retired_.empty()) tree.retired_.clear();
}

void GaugeTree::update(const SimulatorModel& model, const ActiveFailures& failures,
                       const TreeServices& services) {
    const Walk walk(*this);
    for (size_t index = 0; index < order_nodes_.size(); ++index) {
        prefetch_ahead(order_nodes_, index);
        ElementNode& n = *order_nodes_[index];
        const size_t number = index + 1;
        ELEMENT_HEADER* e = n.element;
        // Worked out afresh each cycle from the node's own copy of the list. A failed element
        // still has its variables read and its callback run; only what it shows is changed.
        n.effect = failures.empty() || n.failures.empty()
                       ? FailureEffect::none
                       : failure_effect(n.failures.data(), failures);
        switch (n.kind) {
            case ELEMENT_TYPE_NEEDLE: {
                ELEMENT_NEEDLE* needle = as_needle(e);
                refresh(needle->source_var, model, n.variable_slots[0]);
                double v = needle->source_var.id != 0 ? needle->source_var.var_value : 0.0;
                // The order matters: the callback's result replaces the variable's value, and a
                // dead failure then replaces the callback's result.
                v = element_callback_value(n, number, v, services);
                // The callback may have killed or reinstalled the tree, which empties the list
                // being walked and takes back the pointers in the records. Going on would use
                // nodes that no longer belong to the tree.
                if (walk.changed()) return;
                const auto size = static_cast<uint32_t>(n.scale.size());
                if (n.effect == FailureEffect::dead) v = scale_rest_value(n.scale.data(), size);
                // Compared bit for bit: a not-a-number value is worked out once too.
                const bool same_value = std::memcmp(&v, &n.value, sizeof v) == 0;
                n.value = v;
                if (!rate_limited_) {
                    if (!(same_value && n.degrees_of_value))
                        n.degrees = scale_degrees(n.scale.data(), size, v);
                    n.shown_value = v;
                    n.degrees_of_value = true;
                } else {
                    // Cleared so that the first cycle after the limit is lifted works out the
                    // angle again, even if the value has stayed the same.
                    n.degrees_of_value = false;
                    n.shown_value = rate_limited_value(n.shown_value, v, needle->rate_limit);
                    n.degrees = scale_degrees(n.scale.data(), size, n.shown_value);
                    if (n.shown_value != v) {
                        const double target = scale_degrees(n.scale.data(), size, v);
                        // Once it is close enough the needle is put exactly on its target, so that
                        // it stops creeping and later plots have nothing to redraw for it.
                        if (std::abs(target - n.degrees) < SETTLED_DEGREES) {
                            n.shown_value = v;
                            n.degrees = target;
                        }
                    }
                }
                // The record gets the value asked for but the angle shown; the two differ while a
                // rate-limited needle is still on its way.
                needle->needle_value = v;
                needle->needle_degrees = n.degrees;
                break;
            }
            case ELEMENT_TYPE_ICON: {
                ELEMENT_ICON* icon = as_icon(e);
                refresh(icon->source_var, model, n.variable_slots[0]);
                double v = icon->source_var.id != 0 ? icon->source_var.var_value : 0.0;
                v = element_callback_value(n, number, v, services);
                if (walk.changed()) return;
                n.value = v;
                // The index is bounded by the pictures loaded at install, not by the record's
                // picture_count, which may have changed since. A result of -1 means no picture and
                // leaves image_data null.
                n.picture = n.effect == FailureEffect::dead
                                ? -1
                                : picture_for(v, static_cast<uint32_t>(n.installed.size()));
                icon->picture = n.picture;
                icon->image_data = n.picture >= 0 ? &n.installed[n.picture]->info : nullptr;
                break;
            }
            case ELEMENT_TYPE_STRING: {
                ELEMENT_STRING* s = as_string(e);
                // Every source variable is refreshed before the callback runs, but only the first
                // supplies the string's value.
                for (size_t k = 0; k < std::size(s->source_var); ++k) {
                    refresh(s->source_var[k], model, n.variable_slots[k]);
                }
                double v = s->source_var[0].id != 0 ? s->source_var[0].var_value : 0.0;
                v = element_callback_value(n, number, v, services);
                if (walk.changed()) return;
                // A callback that wrote no terminator still ends inside the buffer.
                if (n.text) n.text[n.text_size - 1] = '\0';
                n.value = v;
                s->string_value = v;
                break;
            }
            default:
                break;
        }
    }
    // The next plot has to compose again; until then composed_ still describes the cycle before.
    composed_valid_ = false;
}

namespace {

// The font a string is drawn in, at its box's height. Looked up again only
// when the record names another font or the box changed height: the lookup
// builds strings and walks maps, every plot, for each text.
const SizedFont* string_font(const ElementNode& n, const ELEMENT_STRING& s, int box_height,
                             const TreeServices& services) {
    ElementNode::FontChoice& chosen = n.font;
    if (chosen.font != nullptr && chosen.library == services.fonts &&
        chosen.box_height == box_height &&
        std::memcmp(chosen.name, s.font_name, sizeof s.font_name) == 0) {
        return chosen.font;
    }
    // One byte longer than the field and zero-filled, so a name that fills the whole field is
    // still terminated.
    char name[sizeof s.font_name + 1] = {};
    std::memcpy(name, s.font_name, sizeof s.font_name);
    const FontFace* face = services.fonts ? services.fonts->face_for(name) : nullptr;
    if (services.fonts != nullptr) {
        for (const std::string& problem : services.fonts->broken_files())
            services.warn(problem + " (passed over)");
    }
    // Nothing is stored for a missing font, so the lookup and the warning are repeated the next
    // time the text is drawn.
    if (face == nullptr) {
        services.warn(std::string("no font file found for \"") + name +
                      "\": its texts are not drawn");
        return nullptr;
    }
    const SizedFont& font = face->at_height(pixel_height_for_box(box_height));
    chosen.library = services.fonts;
    std::memcpy(chosen.name, s.font_name, sizeof s.font_name);
    chosen.box_height = box_height;
    chosen.font = &font;
    return &font;
}

// Keeps the bounds until the angle, position or offset changes. The image is not part of the test
// because a node's needle picture stays the same from install to kill.
const Rect& needle_reach(ElementNode& n, const Image& image) {
    ElementNode::Reach& r = n.reach;
    const ELEMENT_HEADER* e = n.element;
    // Compared bit for bit, so that a not-a-number direction is worked out once too.
    const bool same = r.known && std::memcmp(&r.degrees, &n.degrees, sizeof n.degrees) == 0 &&
                      r.position.x == e->position.x && r.position.y == e->position.y &&
                      r.ofs.x == e->ofs.x && r.ofs.y == e->ofs.y;
    if (!same) {
        r = {true, n.degrees, e->position, e->ofs,
             needle_bounds(image, e->position, e->ofs, n.degrees)};
    }
    return r.bounds;
}

}  // namespace

namespace {

// Gathers what decides an item's look apart from its text, filling only the fields its kind uses.
// compose skips an item whose source is unchanged, so anything that can alter its picture, angle
// or bounds has to be included here, or the change would not be drawn.
DrawItem::Source source_of(const ElementNode& n) {
    const ELEMENT_HEADER* e = n.element;
    DrawItem::Source source{
        .kind = n.kind, .effect = n.effect, .x = e->position.x, .y = e->position.y};
    switch (n.kind) {
        case ELEMENT_TYPE_NEEDLE:
            // The bits are kept rather than the number: not-a-number never equals itself and would
            // make the item count as changed every cycle.
            std::memcpy(&source.degrees_bits, &n.degrees, sizeof n.degrees);
            source.ofs_x = e->ofs.x;
            source.ofs_y = e->ofs.y;
            break;
        case ELEMENT_TYPE_ICON:
            source.picture = n.picture;
            break;
        case ELEMENT_TYPE_STRING: {
            const ELEMENT_STRING* s = as_string(const_cast<ELEMENT_HEADER*>(e));
            source.box_width = s->box_width;
            source.box_height = s->box_height;
            break;
        }
        default:
            break;
    }
    return source;
}

// A string's text, taken into the item only when it changed: a steady readout
// copies nothing. Returns whether it changed.
bool take_text(const ElementNode& n, std::string& text) {
    if (!n.text) {
        if (text.empty()) return false;
        text.clear();
        return true;
    }
    // The length is bounded by the buffer, so the scan ends there even when no terminator is
    // found.
    const size_t length = strnlen(n.text.get(), n.text_size);
    if (text.size() == length && std::memcmp(text.data(), n.text.get(), length) == 0) return false;
    text.assign(n.text.get(), length);
    return true;
}

}  // namespace

void GaugeTree::compose() {
    // In place: the items keep their text's storage from cycle to cycle.
    composed_.resize(draw_nodes_.size());
    for (size_t i = 0; i < draw_nodes_.size(); ++i) {
        prefetch_ahead(draw_nodes_, i);
        ElementNode& n = *draw_nodes_[i];
        const ELEMENT_HEADER* e = n.element;
        DrawItem& item = composed_[i];
        const DrawItem::Source source = source_of(n);
        if (n.kind == ELEMENT_TYPE_STRING) {
            if (take_text(n, item.text)) item.changed = true;
        }
        // Everything below depends on the source alone, so an unchanged item keeps its picture and
        // bounds. A changed text has already been marked above and needs no more than that.
        if (item.node == &n && source == item.source) continue;
        item.changed = true;
        item.source = source;
        item.node = &n;
        // IMAGE_HIDDEN is left out here: plot reads that flag afresh each time and combines it
        // with drawable into visible.
        item.drawable = n.effect != FailureEffect::blank;
        item.image = nullptr;
        item.runs = nullptr;
        item.degrees = 0;
        item.bounds = {};
        switch (n.kind) {
            case ELEMENT_TYPE_STATIC_IMAGE:
                item.image = n.images.empty() ? nullptr : n.images[0].get();
                item.runs = n.images.empty() ? nullptr : &n.runs[0];
                break;
            case ELEMENT_TYPE_NEEDLE:
                item.image = n.images.empty() ? nullptr : n.images[0].get();
                item.degrees = n.degrees;
                if (item.image) item.bounds = needle_reach(n, *item.image);
                break;
            case ELEMENT_TYPE_ICON:
                item.image = n.picture >= 0 ? n.images[n.picture].get() : nullptr;
                item.runs = n.picture >= 0 ? &n.runs[n.picture] : nullptr;
                break;
            case ELEMENT_TYPE_STRING: {
                const ELEMENT_STRING* s = as_string(const_cast<ELEMENT_HEADER*>(e));
                item.drawable = item.drawable && n.effect != FailureEffect::dead;
                // Limited to 16384 before the cast, so a width of 0xFFFFFFFF becomes 16384 and not
                // a negative int.
                item.bounds = {e->position.x, e->position.y,
                               static_cast<int>(std::min<uint32_t>(s->box_width, 1u << 14)),
                               static_cast<int>(std::min<uint32_t>(s->box_height, 1u << 14))};
                break;
            }
            default:
                item.drawable = false;
                break;
        }
        if (n.kind == ELEMENT_TYPE_STATIC_IMAGE || n.kind == ELEMENT_TYPE_ICON) {
            if (item.image)
                item.bounds = {e->position.x, e->position.y, item.image->width, item.image->height};
        }
        // An icon whose picture is -1 ends here, so plot may use the image of a visible item
        // without testing it.
        if (n.kind != ELEMENT_TYPE_STRING && item.image == nullptr) item.drawable = false;
    }
    composed_valid_ = true;
}

bool GaugeTree::drawn_at_last_plot(const ELEMENT_HEADER* e) const {
    // An element listed by two parents has an item for each; one visible item is enough.
    for (const DrawItem& item : plotted_) {
        if (item.node->element == e && item.visible) return true;
    }
    return false;
}

void GaugeTree::plot(const TreeServices& services) {
    if (root_ == nullptr) return;
    if (!composed_valid_) compose();
    std::vector<DrawItem>& items = composed_;
    const PIXPOINT sz = size();
    Rect dirty;
    // The first plot after an install goes this way too when there is anything to draw, since
    // plotted_ is then empty. The whole image is made anew and becomes dirty.
    if (image_.width != sz.x || image_.height != sz.y || items.size() != plotted_.size()) {
        for (DrawItem& item : items) {
            item.visible = item.drawable && (item.node->element->image_flags & IMAGE_HIDDEN) == 0;
        }
        image_ = Image(sz.x, sz.y);
        image_made();
        dirty = image_.bounds();
        for (DrawItem& item : items) item.changed = false;
        plotted_ = items;
    } else {
        // An item that looks the same is left as it was plotted: same_look
        // compares everything the next plot compares, and a steady cycle
        // copies nothing.
        for (size_t i = 0; i < items.size(); ++i) {
            if (i + 1 < items.size()) __builtin_prefetch(items[i + 1].node->element);
            DrawItem& item = items[i];
            item.visible = item.drawable && (item.node->element->image_flags & IMAGE_HIDDEN) == 0;
            // Visibility is compared separately because the module can flip IMAGE_HIDDEN without
            // compose marking the item.
            if (!item.changed && item.visible == plotted_[i].visible) continue;
            item.changed = false;
            // A new source need not change the look, as when a dead failure reaches a static
            // image, which is drawn just as before.
            if (item.same_look(plotted_[i])) continue;
            // Both places count: the old one has to be cleared and the new one drawn. A 20 x 20
            // item that moves from x 10 to x 20 makes an area of 30 x 20 dirty.
            if (plotted_[i].visible) dirty = unite(dirty, plotted_[i].bounds);
            if (item.visible) dirty = unite(dirty, item.bounds);
            plotted_[i] = item;
        }
    }
    // Items may reach past the gauge's edge; only the part inside the image is counted, recorded
    // and drawn.
    dirty = intersect(dirty, image_.bounds());
    if (!dirty.empty()) {
        pixels_drawn_ += static_cast<uint64_t>(dirty.width) * static_cast<uint64_t>(dirty.height);
        image_changed(dirty);
        // Under an opaque first picture that covers the changed area (a
        // background) the clearing would only be overwritten.
        const DrawItem* first = nullptr;
        for (const DrawItem& item : items) {
            if (!item.visible || intersect(item.bounds, dirty).empty()) continue;
            first = &item;
            break;
        }
        // runs is null for needles and texts, so only a static image or an icon can count as a
        // cover. The last test holds only if the item's bounds contain the whole dirty area.
        const bool covered = first != nullptr && first->runs != nullptr &&
                             first->runs->all_opaque && intersect(first->bounds, dirty) == dirty;
        if (!covered) fill(image_, dirty, Pixel{});
        // Each visible item that touches the area is drawn again in order, changed or not, because
        // the clearing or the background has painted over it. Clipping to dirty leaves the pixels
        // outside as they were.
        for (const DrawItem& item : items) {
            if (!item.visible || intersect(item.bounds, dirty).empty()) continue;
            const ELEMENT_HEADER* e = item.node->element;
            switch (item.node->kind) {
                case ELEMENT_TYPE_NEEDLE:
                    draw_needle(image_, *item.image, item.node->shape, e->position, e->ofs,
                                item.degrees, dirty);
                    break;
                case ELEMENT_TYPE_STRING: {
                    const ELEMENT_STRING* s = as_string(const_cast<ELEMENT_HEADER*>(e));
                    const SizedFont* sized =
                        string_font(*item.node, *s, item.bounds.height, services);
                    if (sized == nullptr) break;
                    const SizedFont& font = *sized;
                    const auto lines = layout_text(item.text, item.bounds.width, item.bounds.height,
                                                   s->text_flags, font);
                    // A bg_color of zero is passed on as an empty Pixel instead of being converted
                    // as a colour.
                    const Pixel bg = s->bg_color == 0 ? Pixel{} : from_colorref(s->bg_color);
                    draw_text(image_, item.bounds, lines, font, from_colorref(s->fg_color), bg,
                              dirty);
                    break;
                }
                default:
                    // Only static images and icons get here: compose makes unknown kinds
                    // undrawable, and it sets runs together with the image.
                    draw_runs(image_, *item.image, *item.runs, e->position.x, e->position.y, dirty);
                    break;
            }
        }
    }
}

// Calls the elements' callbacks for their side effects alone: no variable is refreshed and the
// results are dropped. A string is given the value its first variable had at the last refresh.
// Elements are numbered from 1 in the same order as in update.
void GaugeTree::run_callbacks(const TreeServices& services) {
    const Walk walk(*this);
    for (size_t index = 0; index < order_nodes_.size(); ++index) {
        ElementNode* node = order_nodes_[index];
        ELEMENT_HEADER* e = node->element;
        const bool is_string = node->kind == ELEMENT_TYPE_STRING;
        const double given = is_string ? as_string(e)->source_var[0].var_value : 0.0;
        element_callback_value(*node, index + 1, given, services);
        if (walk.changed()) return;
        // The callback may have filled the buffer to its last byte, so the terminator is put back
        // as in update.
        if (is_string && node->text) node->text[node->text_size - 1] = '\0';
    }
}

void GaugeTree::kill() {
    // What install set, by the kinds install found: the records may say
    // something else by now.
    for (auto& [record, node] : nodes_) {
        // The pointers are taken back while the nodes still exist; once the nodes go, the pictures
        // and texts behind them are freed and the records would point at nothing.
        ELEMENT_HEADER* e = node.element;
        set_image_data(e, node.kind, nullptr);
        e->previous_element = nullptr;
        if (node.kind == ELEMENT_TYPE_STRING) as_string(e)->text = nullptr;
    }
    ++makeup_;
    // Killed from a callback while the tree walks its nodes: the walk still
    // holds them.
    if (walking_ > 0) {
        // Moved out rather than destroyed, so the references a walk holds stay good until the
        // outermost Walk ends.
        retired_.push_back(std::move(nodes_));
    }
    nodes_.clear();
    order_.clear();
    order_nodes_.clear();
    draw_nodes_.clear();
    composed_.clear();
    plotted_.clear();
    composed_valid_ = false;
    root_ = nullptr;
}

}  // namespace host
