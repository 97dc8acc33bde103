/*
 * Feeds sweep values to one element's callback at a time. A single HostState supplies both the
 * fake host's variable reads and a string's second and third inputs, so its fields must be set
 * before call_element runs. host_table resets the fake host but leaves that state as it was.
 */
#include "sweep_host.h"

namespace sweep {
namespace {

HostState state;

}  // namespace

double HostState::next_value() {
    if (use_fixed) return fixed;
    // One draw serves twice: its low two bits decide whether a special is used, the bits from 8 up
    // which one. With 10 specials, 0x504 gives index 5.
    const uint64_t pick = random.next();
    if (specials != nullptr && !specials->empty() && pick % 4 == 0) {
        return (*specials)[(pick >> 8) % specials->size()];
    }
    return random.next_double();
}

HostState& host_state() { return state; }

PANELS* host_table() {
    PANELS* table = fake::reset({256, 128});
    fake::Host& host = fake::host();
    host.record_calls = false;
    host.text_guard = CANARY_SIZE;
    host.value_source = [](uint32_t id) { return id == 0 ? 0.0 : state.next_value(); };
    return table;
}

void call_element(ELEMENT_HEADER* e, double value) {
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE:
            as_needle(e)->source_var.var_value = value;
            as_needle(e)->needle_value = fake::callback_value(e, value);
            break;
        case ELEMENT_TYPE_ICON:
            as_icon(e)->source_var.var_value = value;
            fake::callback_value(e, value);
            break;
        case ELEMENT_TYPE_STRING: {
            ELEMENT_STRING* s = as_string(e);
            if (s->text == nullptr) break;  // refused at install
            s->source_var[0].var_value = value;
            s->source_var[1].var_value = state.next_value();
            s->source_var[2].var_value = state.next_value();
            s->string_value = fake::callback_value(e, value);
            break;
        }
        default: break;
    }
}

}  // namespace sweep
