#pragma once
// What a loaded gauge module holds, in readable form: its Linkage, every gauge
// header, each gauge's element tree and its mouse list. The records come from a
// file the user names, so the walk trusts none of their pointers or counts
// beyond the limits below.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "document.h"
#include "gauge_header.h"
#include "layout_checks.h"

namespace inspect {

// A version-610 gauge hands its mouse list to the host only inside its install
// routine. The host captures it there and passes it in here, per header.
using InstalledMouseLists = std::map<const GAUGEHDR*, const MOUSERECT*>;

inline constexpr std::size_t max_tree_depth = 64;      // root is level 1
inline constexpr std::size_t max_list_entries = 4096;  // any null- or end-terminated list
inline constexpr std::size_t max_elements = 4096;      // per gauge, all levels together
inline constexpr uint32_t max_scale_entries = 1024;    // a larger scale_size is reported, not read
inline constexpr uint32_t max_pictures = 1024;         // likewise for picture_count
inline constexpr std::size_t max_name_bytes = 256;     // gauge_name is cut here

// The document both forms are rendered from.
Node inspect_module(const LINKAGE_VIEW* linkage, const std::string& module_name,
                    const InstalledMouseLists& installed_mouse_lists = {});

std::string inspect_text(const LINKAGE_VIEW* linkage, const std::string& module_name,
                         const InstalledMouseLists& installed_mouse_lists = {});
std::string inspect_json(const LINKAGE_VIEW* linkage, const std::string& module_name,
                         const InstalledMouseLists& installed_mouse_lists = {});

}  // namespace inspect
