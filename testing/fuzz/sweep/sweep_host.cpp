/*
 * Supplies the host side of the callback sweep: a function table that installs elements with
 * guarded text buffers and answers variable reads with fixed, special or random values. One state
 * object holds the buffers, images, mouse lists and random generator, and the table's functions
 * and the sweep both work on it. host_table empties the collected items before a gauge is
 * installed, and release_installed drops them after its kill. A callback is reached through
 * call_element, either straight from the sweep or from the table's update function, so both routes
 * follow the same version rule.
 */
#include "sweep_host.h"

#include <array>
#include <cstring>

#include "element_walk.h"

namespace sweep {
namespace {

HostState state;
PANELS table;

bool is_version_700(ELEMENT_HEADER* e) {
    return e->gauge_header != nullptr && e->gauge_header->version == GAUGE_HEADER_VERSION_700;
}

INSTALLED_IMAGE* new_image() {
    state.images.push_back(std::make_unique<INSTALLED_IMAGE>(INSTALLED_IMAGE{state.installed_size}));
    return state.images.back().get();
}

void install_element(ELEMENT_HEADER* e) {
    switch (e->element_type) {
        case ELEMENT_TYPE_STATIC_IMAGE: as_static_image(e)->image_data = new_image(); break;
        case ELEMENT_TYPE_NEEDLE: as_needle(e)->image_data = new_image(); break;
        case ELEMENT_TYPE_ICON: as_icon(e)->image_data = new_image(); break;
        case ELEMENT_TYPE_STRING: {
            ELEMENT_STRING* s = as_string(e);
            // The element gets no buffer and no entry in texts, and call_element passes over a
            // string whose text is null.
            if (s->max_chars > LONGEST_TEXT) break;  // the host refuses it too
            TextBuffer buffer;
            buffer.element = s;
            buffer.max_chars = s->max_chars;
            // The block is laid out as canary, text, canary. With max_chars at 5 the text part is
            // six bytes, and the second canary starts right behind the sixth, so even a one-byte
            // overrun changes it.
            buffer.bytes = std::make_unique<unsigned char[]>(2 * CANARY_SIZE + s->max_chars + 1);
            buffer.restore_canaries();
            std::memset(buffer.text(), 0, s->max_chars + 1);
            // The pointer must be taken before the move below, which leaves the local buffer
            // without its bytes. It stays valid afterwards because moving a unique_ptr does not
            // move the memory it owns.
            s->text = buffer.text();
            state.texts.push_back(std::move(buffer));
            break;
        }
        default: break;
    }
}

void refresh(MODULE_VAR& var) {
    if (var.id == 0) return;
    var.var_old = var.var_value;
    var.var_value = state.next_value();
}

void update_element(ELEMENT_HEADER* e) {
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: refresh(as_needle(e)->source_var); break;
        case ELEMENT_TYPE_ICON: refresh(as_icon(e)->source_var); break;
        case ELEMENT_TYPE_STRING:
            for (MODULE_VAR& var : as_string(e)->source_var) refresh(var);
            break;
        default: return;
    }
    // call_element writes this value back into the first variable, so for needles and icons the
    // refreshed value stands. A string's second and third variables are drawn anew there.
    call_element(e, first_var_value(e));
}

int32_t GAUGE_CALL no_operation(ELEMENT_HEADER*) { return 0; }
int32_t GAUGE_CALL install(ELEMENT_HEADER* root, RESOURCE_HANDLE) {
    for_each_element(root, install_element);
    return 0;
}
int32_t GAUGE_CALL update(ELEMENT_HEADER* root) {
    for_each_element(root, update_element);
    return 0;
}
int32_t GAUGE_CALL generate(ELEMENT_HEADER*, uint32_t) { return 0; }
int32_t GAUGE_CALL kill(ELEMENT_HEADER* root) {
    for_each_element(root, clear_installed);
    return 0;
}
int32_t GAUGE_CALL mouse_install(MOUSERECT* list, GAUGEHDR*, PIXPOINT*) {
    state.mouse_lists.push_back(list);
    return 0;
}
int32_t GAUGE_CALL mouse_operation(MOUSERECT*, GAUGEHDR*) { return 0; }
int32_t GAUGE_CALL lookup(MODULE_VAR* var) {
    // Id 0 gives 0.0 without a draw, so it does not advance the random sequence.
    var->var_value = var->id == 0 ? 0.0 : state.next_value();
    return 0;
}

}  // namespace

// Fills the text to its full length and closes it. With max_chars at 5 this is XXXXX and a zero,
// so a callback that writes six characters and no zero destroys the only terminator, and
// ends_inside reports it although both canaries are intact.
void TextBuffer::refill() const {
    std::memset(text(), 'X', max_chars);
    text()[max_chars] = '\0';
}

bool TextBuffer::canaries_intact() const {
    // The pattern is built on the first call and reused, since this check runs for every buffer
    // after every swept call.
    static const auto intact = [] {
        std::array<unsigned char, CANARY_SIZE> canary;
        canary.fill(CANARY_BYTE);
        return canary;
    }();
    const unsigned char* before = bytes.get();
    const unsigned char* after = before + CANARY_SIZE + max_chars + 1;
    return std::memcmp(before, intact.data(), CANARY_SIZE) == 0 &&
           std::memcmp(after, intact.data(), CANARY_SIZE) == 0;
}

void TextBuffer::restore_canaries() const {
    std::memset(bytes.get(), CANARY_BYTE, CANARY_SIZE);
    std::memset(bytes.get() + CANARY_SIZE + max_chars + 1, CANARY_BYTE, CANARY_SIZE);
}

bool TextBuffer::ends_inside() const {
    // The search is bounded to the text's own bytes, so a missing zero does not lead it into the
    // canary.
    return std::memchr(text(), '\0', max_chars + 1) != nullptr;
}

double HostState::next_value() {
    // Fixed mode returns before the generator is touched, so it leaves the random sequence where
    // it was.
    if (use_fixed) return fixed;
    const uint64_t pick = random.next();
    // About one draw in four takes a special value. The index uses the bits from the eighth up
    // because the lowest two are known to be zero here and would favour some entries. A pick of
    // 1284 divides by 4, and shifted it gives 5, so with three specials entry 2 is returned.
    if (specials != nullptr && !specials->empty() && pick % 4 == 0) {
        return (*specials)[(pick >> 8) % specials->size()];
    }
    return random.next_double();
}

HostState& host_state() { return state; }

// Leaves the generator, the specials and the fixed value as they are, so a sweep's random sequence
// runs on from gauge to gauge. Buffers of an earlier gauge are freed here, so that gauge must be
// finished with.
PANELS* host_table() {
    state.texts.clear();
    state.images.clear();
    state.mouse_lists.clear();
    table = PANELS{};
    table.element_list_query = no_operation;
    table.element_list_install = install;
    table.element_list_initialize = no_operation;
    table.element_list_update = update;
    table.element_list_generate = generate;
    table.element_list_plot = no_operation;
    table.element_list_kill = kill;
    table.mouse_list_install = mouse_install;
    table.mouse_list_register = mouse_operation;
    table.mouse_list_unregister = mouse_operation;
    table.lookup_var = lookup;
    return &table;
}

void release_installed() {
    state.texts.clear();
    state.images.clear();
    state.mouse_lists.clear();
}

void call_element(ELEMENT_HEADER* e, double value) {
    const bool v700 = is_version_700(e);
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: {
            ELEMENT_NEEDLE* n = as_needle(e);
            n->source_var.var_value = value;
            if (v700 && n->element_callback) n->needle_value = n->element_callback(e);
            if (!v700 && n->value_callback) n->needle_value = n->value_callback(&n->source_var);
            break;
        }
        case ELEMENT_TYPE_ICON: {
            ELEMENT_ICON* i = as_icon(e);
            i->source_var.var_value = value;
            // The result is dropped, since the sweep is after faults inside the callback and not
            // the picture it picks.
            if (v700 && i->element_callback) i->element_callback(e);
            if (!v700 && i->value_callback) i->value_callback(&i->source_var);
            break;
        }
        case ELEMENT_TYPE_STRING: {
            ELEMENT_STRING* s = as_string(e);
            if (s->text == nullptr) break;  // refused at install
            s->source_var[0].var_value = value;
            // Both are drawn even when the slot has no variable, so an element_callback that reads
            // them meets changing values. In fixed mode they equal the fixed value.
            s->source_var[1].var_value = state.next_value();
            s->source_var[2].var_value = state.next_value();
            if (v700 && s->element_callback) s->string_value = s->element_callback(e);
            if (!v700 && s->value_callback) s->string_value = s->value_callback(value);
            break;
        }
        default: break;
    }
}

}  // namespace sweep
