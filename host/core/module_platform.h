#pragma once

// What the host needs of the operating system to use a gauge module: load the
// file, find its two exported records, read its bitmap resources, let it go.
// The Windows layer (host/win32) implements it with LoadLibrary and friends; the
// native tests implement it with records and bitmaps held in memory.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gauge_header.h"
#include "layout_checks.h"
#include "module_memory.h"

namespace host {

struct OpenedModule {
    void* handle = nullptr;                  // also the module's resource handle
    LINKAGE_VIEW* linkage = nullptr;         // the export "Linkage", or null
    GAUGESIMPORT* import_table = nullptr;    // the export "ImportTable", or null
};

class ModulePlatform {
public:
    virtual ~ModulePlatform() = default;
    // Throws Error naming the file, with "cannot be loaded: " and the reason,
    // when it cannot be loaded at all.
    virtual OpenedModule open(const std::string& path) = 0;
    virtual void close(void* handle) = 0;
    // The bytes of bitmap resource `id` of the module `resources`, or nothing.
    virtual std::optional<std::span<const uint8_t>> bitmap(void* resources, int32_t id) = 0;
    // Where the module's records may lie: its mapped image. Without an image of
    // its own (records held by the host's program) reads are not checked.
    virtual ModuleMemory memory(void* handle) {
        (void)handle;
        return ModuleMemory::anywhere();
    }
};

}  // namespace host
