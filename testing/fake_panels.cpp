/*
 * Plays the host's side of a gauge's lifecycle for the tests. One shared state logs the calls made
 * through the table and owns the images and text buffers that install hands out as raw pointers.
 * Update reads variable values from that state, passes them through each element's callback and
 * stores the results in the element. Kill clears the elements' pointers but frees nothing;
 * release_installed, or the next reset, does that.
 */
#include "fake_panels.h"

#include <cstring>

#include "element_walk.h"

namespace fake {
namespace {

Host state;

void record(const char* operation, const void* first, const void* second = nullptr,
            uint32_t value = 0) {
    if (state.record_calls) state.calls.push_back({operation, first, second, value, {0, 0}});
}

// A value_source replaces the map completely, even for ids the map holds. Without one, an id
// missing from the map reads 0.0.
double value_of(uint32_t id) {
    if (state.value_source) return state.value_source(id);
    auto it = state.variables.find(id);
    return it == state.variables.end() ? 0.0 : it->second;
}

void refresh(MODULE_VAR& var) {
    // Id 0 marks an unused slot, whose values stay as they are.
    if (var.id == 0) return;
    // The old value has to be saved before the new one is fetched: going from 100 to 250 leaves
    // var_old 100 and var_value 250.
    var.var_old = var.var_value;
    var.var_value = value_of(var.id);
}

INSTALLED_IMAGE* new_image() {
    // Each image has its own allocation, so pointers already given to elements survive growth of
    // the vector.
    state.images.push_back(std::make_unique<INSTALLED_IMAGE>(INSTALLED_IMAGE{state.installed_size}));
    return state.images.back().get();
}

void install_text(ELEMENT_STRING* s) {
    if (s->max_chars > LONGEST_TEXT) return;  // the host refuses it too
    TextBuffer buffer;
    buffer.element = s;
    buffer.max_chars = s->max_chars;
    buffer.guard = state.text_guard;
    // With guard 16 and max_chars 5 this is 38 bytes: 16 guard, 6 text, 16 guard. make_unique
    // zeroes them, so the text starts out empty.
    buffer.bytes = std::make_unique<unsigned char[]>(2 * buffer.guard + s->max_chars + 1);
    buffer.restore_guards();
    s->text = buffer.text();
    // The move hands over the heap block without relocating it, so s->text stays valid.
    state.texts.push_back(std::move(buffer));
}

void install_element(ELEMENT_HEADER* e) {
    switch (e->element_type) {
        case ELEMENT_TYPE_STATIC_IMAGE: as_static_image(e)->image_data = new_image(); break;
        case ELEMENT_TYPE_NEEDLE: as_needle(e)->image_data = new_image(); break;
        case ELEMENT_TYPE_ICON: as_icon(e)->image_data = new_image(); break;
        case ELEMENT_TYPE_STRING: install_text(as_string(e)); break;
        default: break;
    }
}

void update_element(ELEMENT_HEADER* e) {
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: {
            ELEMENT_NEEDLE* n = as_needle(e);
            // The refresh comes before the callback because the callback is given the record or
            // the element, not the value, and reads the variable from there.
            refresh(n->source_var);
            n->needle_value = callback_value(e, n->source_var.var_value);
            break;
        }
        case ELEMENT_TYPE_ICON: {
            ELEMENT_ICON* i = as_icon(e);
            refresh(i->source_var);
            const double v = callback_value(e, i->source_var.var_value);
            // The range is tested before the cast, since converting an out-of-range double to an
            // integer is undefined; NaN fails both comparisons. With 3 pictures, 2.7 selects
            // picture 2, while 3.0 and -0.5 give -1.
            const bool shown = v >= 0.0 && v < static_cast<double>(i->picture_count);
            i->picture = shown ? static_cast<int32_t>(v) : -1;
            break;
        }
        case ELEMENT_TYPE_STRING: {
            ELEMENT_STRING* s = as_string(e);
            // All the variables are refreshed before the callback runs, though just the first
            // one's value is passed to it.
            for (MODULE_VAR& var : s->source_var) refresh(var);
            const double v = s->source_var[0].id != 0 ? s->source_var[0].var_value : 0.0;
            s->string_value = callback_value(e, v);
            break;
        }
        default: break;
    }
}

int32_t GAUGE_CALL query(ELEMENT_HEADER* root) {
    record("element_list_query", root);
    return 0;
}
int32_t GAUGE_CALL install(ELEMENT_HEADER* root, RESOURCE_HANDLE resources) {
    record("element_list_install", root, resources);
    for_each_element(root, install_element);
    return 0;
}
int32_t GAUGE_CALL initialize(ELEMENT_HEADER* root) {
    record("element_list_initialize", root);
    return 0;
}
int32_t GAUGE_CALL update(ELEMENT_HEADER* root) {
    record("element_list_update", root);
    for_each_element(root, update_element);
    return 0;
}
int32_t GAUGE_CALL generate(ELEMENT_HEADER* root, uint32_t value) {
    record("element_list_generate", root, nullptr, value);
    return 0;
}
int32_t GAUGE_CALL plot(ELEMENT_HEADER* root) {
    record("element_list_plot", root);
    return 0;
}
int32_t GAUGE_CALL kill(ELEMENT_HEADER* root) {
    record("element_list_kill", root);
    for_each_element(root, clear_installed);
    return 0;
}
int32_t GAUGE_CALL mouse_install(MOUSERECT* list, GAUGEHDR* gauge, PIXPOINT* size) {
    record("mouse_list_install", list, gauge);
    // Uses the entry record has just pushed, so it must test the same record_calls flag; otherwise
    // back() could be an older call or an empty vector.
    if (state.record_calls && size != nullptr) state.calls.back().size = *size;
    state.mouse_lists.push_back(list);
    return 0;
}
int32_t GAUGE_CALL mouse_register(MOUSERECT* list, GAUGEHDR* gauge) {
    record("mouse_list_register", list, gauge);
    return 0;
}
int32_t GAUGE_CALL mouse_unregister(MOUSERECT* list, GAUGEHDR* gauge) {
    record("mouse_list_unregister", list, gauge);
    return 0;
}
int32_t GAUGE_CALL lookup(MODULE_VAR* var) {
    record("lookup_var", var, nullptr, var->id);
    // Unlike refresh, this leaves var_old alone and also looks up id 0.
    var->var_value = value_of(var->id);
    return 0;
}

constinit PANELS table = {
    .element_list_query = query,
    .element_list_install = install,
    .element_list_initialize = initialize,
    .element_list_update = update,
    .element_list_generate = generate,
    .element_list_plot = plot,
    .unused_after_plot = nullptr,
    .element_list_kill = kill,
    .mouse_list_install = mouse_install,
    .mouse_list_register = mouse_register,
    .mouse_list_unregister = mouse_unregister,
    .unused_after_mouse = {},
    .lookup_var = lookup,
};

}  // namespace

void TextBuffer::refill() const {
    std::memset(text(), 'X', max_chars);
    text()[max_chars] = '\0';
}

bool TextBuffer::guards_intact() const {
    const unsigned char* before = bytes.get();
    // The first byte after the text's final zero: offset 22 for guard 16 and max_chars 5. With
    // guard 0 the loop does not run and the guards count as intact.
    const unsigned char* after = before + guard + max_chars + 1;
    for (size_t i = 0; i < guard; ++i) {
        if (before[i] != GUARD_BYTE || after[i] != GUARD_BYTE) return false;
    }
    return true;
}

void TextBuffer::restore_guards() const {
    std::memset(bytes.get(), GUARD_BYTE, guard);
    std::memset(bytes.get() + guard + max_chars + 1, GUARD_BYTE, guard);
}

bool TextBuffer::ends_inside() const {
    return std::memchr(text(), '\0', max_chars + 1) != nullptr;
}

std::vector<std::string> Host::operations() const {
    std::vector<std::string> names;
    for (const Call& c : calls) names.push_back(c.operation);
    return names;
}

PANELS* reset(PIXPOINT installed_size) {
    // Replacing the state frees the previous texts and images, so a gauge installed earlier should
    // have been killed by then.
    state = Host{};
    state.installed_size = installed_size;
    return &table;
}

Host& host() { return state; }

// Call after kill, while no element still points into these objects. The call log and the
// variables are kept.
void release_installed() {
    state.texts.clear();
    state.images.clear();
    state.mouse_lists.clear();
}

void run_lifecycle(GAUGEHDR& gauge, RESOURCE_HANDLE resources, uint32_t generate_value) {
    gauge.query_routine();
    gauge.install_routine(resources);
    gauge.initialize_routine();
    gauge.update_routine();
    gauge.generate_routine(generate_value);
    gauge.draw_routine();
    gauge.kill_routine();
}

}  // namespace fake
