#pragma once

// Reading and writing the user's files. Each function throws host::Error
// naming the file as the user gave it when it cannot do its job.

#include <cstdint>
#include <filesystem>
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

// The most bytes read_file reads: a trace of a day's flight is far smaller,
// and a file larger than this would not fit the 32-bit host once parsed.
constexpr uint64_t MAX_FILE_BYTES = 64ull << 20;

// A path as the user wrote it (UTF-8) as the system's file functions take it:
// on Windows the wide form, so that any letter opens, and one longer than the
// old 260-character limit too.
// Under Wine, the form Wine takes as it is (see files.cpp).
std::filesystem::path file_path(const std::string& path);
// The same without Wine's own form, for a path the system hands on: a
// module's file, which the module reads back as its own name.
std::filesystem::path system_path(const std::string& path);

// The whole file; `what` names it in the message ("cannot read the file"). A
// file larger than `limit` is refused with its size before anything is read,
// and one that cannot be read to its end is an error, never a shorter text.
std::string read_file(const std::string& path, const std::string& what = "the file",
                      uint64_t limit = MAX_FILE_BYTES);

// Writes the bytes as the whole file, replacing what was there.
void write_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace host
