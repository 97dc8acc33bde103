/*
 * Decides whether a pointer from module data may be followed, by comparing its bytes with the
 * module's address ranges. The public checks all end in holds(), which tries the last range that
 * matched, then each single range, then a chain of adjoining ranges. When a check fails,
 * in_unreadable() is asked only to choose the wording of the Error.
 */
#include "module_memory.h"

#include <utility>

#include "text_format.h"

namespace host {

ModuleMemory ModuleMemory::anywhere() {
    ModuleMemory m({});
    // With this flag holds() accepts any pointer but null; the alignment checks of read() and
    // record() still apply.
    m.unchecked_ = true;
    return m;
}

ModuleMemory::ModuleMemory(std::vector<AddressRange> ranges) : ranges_(std::move(ranges)) {}

bool ModuleMemory::holds(const void* at, size_t size, bool need_write) const {
    if (unchecked_) return at != nullptr;
    const auto begin = reinterpret_cast<uintptr_t>(at);
    if (size == 0) size = 1;  // an empty read still names a place that must exist
    // Refusing sizes that would wrap keeps begin + size a true end for the comparisons below.
    if (begin == 0 || size > UINTPTR_MAX - begin) return false;
    const uintptr_t end = begin + size;
    // The range that held the last record checked holds most of the next
    // ones: the host checks what module code hands it on every call.
    if (hint_ < ranges_.size()) {
        const AddressRange& r = ranges_[hint_];
        if (r.readable && (!need_write || r.writable) && r.begin <= begin && end <= r.end)
            return true;
    }
    for (size_t i = 0; i < ranges_.size(); ++i) {
        const AddressRange& r = ranges_[i];
        if (r.readable && (!need_write || r.writable) && r.begin <= begin && end <= r.end) {
            // The hint is only a first guess: its range is tested in full again next time, so a
            // stale one costs time, not correctness.
            hint_ = i;
            return true;
        }
    }
    // Neighbouring ranges count as one: a record may straddle two sections.
    uintptr_t covered = begin;
    // The ranges need no order, so passes repeat until one adds nothing. With 0x1000..0x2000 and
    // 0x2000..0x3000, a record of 0x20 bytes at 0x1FF0 moves covered to 0x2000, then 0x3000, past
    // its end 0x2010. With a gap at 0x2000 it stops there and fails.
    bool progress = true;
    while (covered < end && progress) {
        progress = false;
        for (const AddressRange& r : ranges_) {
            if (r.readable && (!need_write || r.writable) && r.begin <= covered &&
                covered < r.end) {
                covered = r.end;
                progress = true;
            }
        }
    }
    return covered >= end;
}

bool ModuleMemory::readable(const void* at, size_t size) const { return holds(at, size, false); }
bool ModuleMemory::writable(const void* at, size_t size) const { return holds(at, size, true); }

void ModuleMemory::refuse_misaligned(const void* at, const std::string& what) {
    throw Error{.message = what + " at " + address_text(at) + " is not aligned for its record"};
}

// Whether any byte of the record lies in a range mapped with no read access.
bool ModuleMemory::in_unreadable(const void* at, size_t size) const {
    const auto begin = reinterpret_cast<uintptr_t>(at);
    // The end is clamped instead of wrapping, since this also runs for sizes that holds() refused
    // as too large.
    const uintptr_t end =
        size > UINTPTR_MAX - begin ? UINTPTR_MAX : begin + std::max<size_t>(size, 1);
    for (const AddressRange& r : ranges_) {
        if (!r.readable && r.begin < end && begin < r.end) return true;
    }
    return false;
}

void ModuleMemory::check_readable(const void* at, size_t size, const std::string& what) const {
    if (!readable(at, size)) {
        const std::string where = in_unreadable(at, size)
                                      ? " lies in a part of the module that cannot be read"
                                      : " lies outside the module";
        throw Error{.message = what + " at " + address_text(at) + where};
    }
}

void ModuleMemory::check_writable(const void* at, size_t size, const std::string& what) const {
    if (!writable(at, size)) {
        // Readable is asked first: bytes that can be read but failed the write check must be
        // read-only.
        const std::string where = readable(at, size) ? " lies in a read-only part of the module"
                                  : in_unreadable(at, size)
                                      ? " lies in a part of the module that cannot be read"
                                      : " lies outside the module";
        throw Error{.message = what + " at " + address_text(at) + where};
    }
}

std::string ModuleMemory::text(const char* at, size_t limit, const std::string& what) const {
    // count_until also accepts an end at index limit itself, hence the minus one: a limit of 32
    // reads at most 32 bytes and allows 31 characters. The limit must be at least 1.
    const size_t length = count_until(
        at, limit - 1, [](char c) { return c == '\0'; }, what);
    return std::string(at, length);
}

std::string address_text(uintptr_t at) { return format_hex(at, HexLetters::upper, 8); }

std::string address_text(const void* at) { return address_text(reinterpret_cast<uintptr_t>(at)); }

}  // namespace host
