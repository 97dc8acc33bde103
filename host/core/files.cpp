/*
 * Moves whole files between disk and memory in binary mode, throwing Error when the stream fails.
 */
#include "files.h"

#include <fstream>
#include <sstream>

#include "error.h"

namespace host {

std::string read_file(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error{.file = path, .message = "cannot read " + what};
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file sets failbit on content, so only the input stream is asked.
    if (in.bad()) throw Error{.file = path, .message = "cannot read " + what};
    return content.str();
}

void write_file(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a failure to write the last bytes still reaches the test.
    out.close();
    if (!out) throw Error{.file = path, .message = "cannot write the file"};
}

}  // namespace host
