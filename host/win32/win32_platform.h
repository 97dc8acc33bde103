#pragma once

// The thin Windows layer: modules are loaded with LoadLibrary, their records
// found with GetProcAddress, their bitmaps read with FindResource and
// LoadResource, and they are let go with FreeLibrary.

#include "module_platform.h"

namespace host {

class Win32Platform : public ModulePlatform {
public:
    Win32Platform();
    OpenResult open(const std::string& path) override;
    void close(void* handle) override;
    std::optional<std::span<const uint8_t>> bitmap(void* resources, int32_t id) override;
};

// The folder of the running program (where dist/ keeps panelhost.exe).
std::string program_dir();

}  // namespace host
