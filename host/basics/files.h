#pragma once

// Reading and writing the user's files. Each function throws host::Error
// naming the file as the user gave it when it cannot do its job.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace host {

// The device a path names on Windows, as written ("aux" for "gauges/aux.csv"),
// or nothing. CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$ and CONOUT$ are
// devices in any case, with any extension and with trailing dots or blanks.
std::optional<std::string> device_name(const std::string& path);

// Refuses a name Windows opens as a device, and anything that exists but is not
// a regular file (a folder, a pipe): reading one hangs or reads nothing, and
// writing one reports success and writes nothing. A path that does not exist
// yet passes.
void check_usable_file(const std::string& path);

// The whole file; `what` names it in the message ("cannot read the file").
std::string read_file(const std::string& path, const std::string& what = "the file");

// Writes the bytes as the whole file, replacing what was there.
void write_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace host
