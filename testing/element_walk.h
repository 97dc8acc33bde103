#pragma once

// The test hosts' walk over a gauge's element tree, and what their kill does to
// each element.

#include <set>

#include "elements.h"

namespace element_walk_detail {
template <typename Visit>
void walk(ELEMENT_HEADER* element, std::set<ELEMENT_HEADER*>& seen, Visit& visit) {
    if (element == nullptr || !seen.insert(element).second) return;
    visit(element);
    if (element->next_element == nullptr) return;
    for (ELEMENT_HEADER* const* child = element->next_element; *child != nullptr; ++child) {
        walk(*child, seen, visit);
    }
}
}  // namespace element_walk_detail

// Visits every element reached from `root` once, in tree order (an element named
// by several lists, like the oil gauges' shared child list, only the first time).
template <typename Visit>
void for_each_element(ELEMENT_HEADER* root, Visit visit) {
    std::set<ELEMENT_HEADER*> seen;
    element_walk_detail::walk(root, seen, visit);
}

// Clears the host-owned words that install filled: image_data and text.
inline void clear_installed(ELEMENT_HEADER* e) {
    switch (e->element_type) {
        case ELEMENT_TYPE_STATIC_IMAGE: as_static_image(e)->image_data = nullptr; break;
        case ELEMENT_TYPE_NEEDLE: as_needle(e)->image_data = nullptr; break;
        case ELEMENT_TYPE_ICON: as_icon(e)->image_data = nullptr; break;
        case ELEMENT_TYPE_STRING: as_string(e)->text = nullptr; break;
        default: break;
    }
}
