#pragma once

// Reading and writing the user's files. Each function throws host::Error
// naming the file as the user gave it when it cannot do its job.

#include <cstdint>
#include <span>
#include <string>

namespace host {

// The whole file; `what` names it in the message ("cannot read the file").
std::string read_file(const std::string& path, const std::string& what = "the file");

// Writes the bytes as the whole file, replacing what was there.
void write_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace host
