#pragma once
// The two forms of a document: indented text for people, JSON for tools.

#include <string>

#include "document.h"

namespace inspect {

std::string render_text(const Node& document);
std::string render_json(const Node& document);

// Shared by both forms, so that a number reads the same in each.
std::string format_real(double value);   // shortest form that reads back exactly
std::string format_hex(uint32_t value);  // 0x followed by lower-case digits
// A module's text as the text form shows it: in quotes, unprintable bytes as \xNN.
std::string quoted_text(const std::string& value);

}  // namespace inspect
