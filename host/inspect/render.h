#pragma once
// The two forms of a document: indented text for people, JSON for tools.

#include <string>

#include "document.h"

namespace inspect {

std::string render_text(const Node& document);
std::string render_json(const Node& document);

}  // namespace inspect
