#pragma once
// The two forms of a document: indented text for people, JSON for tools.

#include <string>

#include "document.h"

namespace inspect {

std::string render_text(const Node& document);
std::string render_json(const Node& document);

// Shared by both forms, so that a number reads the same in each.
std::string format_real(double value);  // shortest form that reads back exactly
std::string format_hex(uint32_t value);  // 0x followed by lower-case digits

}  // namespace inspect
