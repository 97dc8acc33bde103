#pragma once
// The pieces of the record walk, one file each: element trees and mouse lists.
// Each returns document nodes and never follows a null or revisits a record.

#include <map>
#include <string>
#include <vector>

#include "document.h"
#include "gauge_header.h"
#include "inspect.h"

namespace inspect {

// One gauge's element tree. Elements are numbered from 1 in the order they are
// shown, so that a shared or repeated record can refer back to its number.
struct TreeWalk {
    uint32_t header_version = 0;
    const GAUGEHDR* gauge = nullptr;
    int next_index = 1;
    std::map<const ELEMENT_HEADER*, int> shown_elements;
    // Child lists already shown, by the number of the element that named them
    // first; 0 is the gauge's own elements_list.
    std::map<ELEMENT_HEADER* const*, int> shown_lists;
    std::vector<std::string> notes;  // for the gauge as a whole
};

// The gauge's elements_list and everything beneath it.
Node element_tree(TreeWalk& walk, ELEMENT_HEADER* const* elements_list);

// A mouse list as flat records with their nesting depth; notes about its shape
// go into `owner`.
Node mouse_records(const MOUSERECT* records, Node& owner);

// "set" or "null": a slot is reported by whether it holds a function, never by
// its address, which differs from run to run.
Node slot(const void* pointer);
template <typename F>
Node slot(F* function) {
    return slot(reinterpret_cast<const void*>(function));
}

}  // namespace inspect
