#pragma once

// Every fuzz target defines this one function: libFuzzer's entry point, called
// with each input. The same sources build the libFuzzer programs (clang, make
// fuzz) and the corpus replays (the native compiler, make test).

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline std::string input_text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
