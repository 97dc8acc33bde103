#pragma once
// A strict reader for the JSON the inspector writes, so tests check the output
// parses and look values up by path instead of matching text.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace json {

struct Value {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> array;
    std::vector<std::pair<std::string, Value>> object;  // in document order

    // "gauges/0/elements/0/kind": object keys and array indices by '/'.
    // Throws std::out_of_range naming the path when a step is missing.
    const Value& at(const std::string& path) const;
    bool has(const std::string& key) const;
    std::vector<std::string> keys() const;
};

// Throws std::runtime_error with the offset of the first fault.
Value parse(const std::string& text);

}  // namespace json
