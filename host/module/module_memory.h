#pragma once

// Checked reads of a loaded module's memory. A module's records are data in its
// own image; a damaged or hostile file can hold any pointer in them. Before the
// host follows a pointer it asks whether the bytes lie in the module's mapped
// image (and, for records the host writes into, in a writable part of it). A
// pointer that fails throws host::Error naming what was being read and where.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "error.h"

namespace host {

// Addresses begin .. end - 1.
struct AddressRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool writable = false;
    bool readable = true;  // false: mapped with no access to read
};

class ModuleMemory {
public:
    // No checks: records that are the host's own program, as in the native tests.
    static ModuleMemory anywhere();
    explicit ModuleMemory(std::vector<AddressRange> ranges);

    bool readable(const void* at, size_t size) const;
    bool writable(const void* at, size_t size) const;

    // `what` names the record for the message ("the gauge header").
    void check_readable(const void* at, size_t size, const std::string& what) const;
    void check_writable(const void* at, size_t size, const std::string& what) const;

    // A record the compiler laid out is aligned for its type, so a pointer
    // that is not is damage, refused before anything is read through it.
    template <typename T>
    void check_aligned(const T* at, const std::string& what) const {
        if (reinterpret_cast<uintptr_t>(at) % alignof(T) != 0) refuse_misaligned(at, what);
    }

    template <typename T>
    const T& read(const T* at, const std::string& what) const {
        check_aligned(at, what);
        check_readable(at, sizeof(T), what);
        return *at;
    }
    template <typename T>
    T& record(T* at, const std::string& what) const {
        check_aligned(at, what);
        check_writable(at, sizeof(T), what);
        return *at;
    }

    // The number of entries before the first one `is_end` accepts, each entry
    // checked before it is read. A list without an end within `limit` entries
    // is an error.
    template <typename T, typename IsEnd>
    size_t count_until(const T* list, size_t limit, IsEnd is_end, const std::string& what) const {
        for (size_t i = 0; i <= limit; ++i) {
            if (is_end(read(list + i, what))) return i;
        }
        throw Error{.message = what + " has no end within " + std::to_string(limit) + " entries"};
    }

    // A zero-ended text of fewer than `limit` bytes.
    std::string text(const char* at, size_t limit, const std::string& what) const;

private:
    [[noreturn]] static void refuse_misaligned(const void* at, const std::string& what);
    bool holds(const void* at, size_t size, bool need_write) const;
    bool in_unreadable(const void* at, size_t size) const;
    std::vector<AddressRange> ranges_;
    mutable size_t hint_ = 0;  // the range that held the last record checked
    bool unchecked_ = false;
};

// "0x0040A1C0": how addresses appear in messages.
std::string address_text(const void* at);
std::string address_text(uintptr_t at);

}  // namespace host
