/*
 * Opens a module and lets it through only when its two exported records are in place and carry the
 * expected ids. open_checked_module takes the platform's handle, checks the memory behind the
 * exports, then runs check_module and the record checks, closing the handle if one of them throws
 * Error. The gauge lookups all go through gauge_table, so they share one rule for where the list
 * ends.
 */
#include "module_check.h"

#include "error.h"
#include "files.h"
#include "record_check.h"
#include "text_format.h"

namespace host {

OpenedModule open_checked_module(ModulePlatform& platform, const std::string& path) {
    check_usable_file(path);
    const OpenedModule opened = platform.open(path);
    try {
        // The exports may point anywhere in a damaged file: checked before read.
        const ModuleMemory memory = platform.memory(opened.handle);
        if (opened.linkage != nullptr)
            memory.check_readable(opened.linkage, sizeof(LINKAGE_VIEW), "the Linkage record");
        if (opened.import_table != nullptr) {
            memory.check_readable(opened.import_table, sizeof(IMPORT_ENTRY), "the ImportTable");
        }
        // This order matters: check_module refuses null exports before check_module_records gets
        // them.
        check_module(path, opened);
        check_module_records(memory, opened.linkage, opened.import_table);
    } catch (const Error& e) {
        platform.close(opened.handle);
        // Errors from the memory checks carry no file name, so the path is added here; one that
        // already names a file passes on unchanged.
        if (!e.file.empty()) throw;
        throw Error{.file = path, .message = e.message};
    }
    return opened;
}

IMPORT_ENTRY* panels_entry(GAUGESIMPORT* imports) {
    if (imports == nullptr) return nullptr;
    IMPORT_ENTRY* entry = &imports->panels;
    // The panels member is walked as the first element of an array that ends at id 0. If the first
    // entry has another id and the second matches, the result is &entry[1].
    for (int i = 0; i < MAX_IMPORT_ENTRIES && entry[i].import_id != 0; ++i) {
        if (entry[i].import_id == IMPORT_ID_PANELS) return &entry[i];
    }
    return nullptr;
}

void check_module(const std::string& path, const OpenedModule& m) {
    auto refuse = [&](const std::string& why) {
        throw Error{.file = path, .message = "not a gauge module: " + why};
    };
    // refuse() throws, so the lines after these null tests can follow both pointers.
    if (m.linkage == nullptr && m.import_table == nullptr)
        refuse("it exports neither Linkage nor ImportTable");
    if (m.linkage == nullptr) refuse("it does not export Linkage");
    if (m.import_table == nullptr) refuse("it does not export ImportTable");
    if (m.linkage->module_id != LINKAGE_MODULE_ID) {
        refuse("its module id is " + format_hex(m.linkage->module_id, HexLetters::upper) +
               ", not " + format_hex(LINKAGE_MODULE_ID, HexLetters::upper));
    }
    if (panels_entry(m.import_table) == nullptr) {
        refuse("its ImportTable has no entry " + format_hex(IMPORT_ID_PANELS, HexLetters::upper) +
               " for the host's table");
    }
}

std::vector<GAUGEHDR*> gauge_table(const LINKAGE_VIEW* linkage) {
    std::vector<GAUGEHDR*> out;
    if (linkage == nullptr) return out;
    GAUGEHDR* const* table = linkage_gauge_table(linkage);
    // A null pointer ends the table, and MAX_GAUGES bounds the walk when there is none.
    for (int i = 0; i < MAX_GAUGES && table[i] != nullptr; ++i) out.push_back(table[i]);
    return out;
}

std::vector<std::string> gauge_names(const LINKAGE_VIEW* linkage) {
    std::vector<std::string> names;
    // A gauge without a name still gets an empty string, so positions match those in gauge_table.
    for (GAUGEHDR* g : gauge_table(linkage)) names.push_back(g->gauge_name ? g->gauge_name : "");
    return names;
}

GAUGEHDR* find_gauge(const LINKAGE_VIEW* linkage, const std::string& name) {
    for (GAUGEHDR* g : gauge_table(linkage)) {
        // The first match wins when two gauges share a name.
        if (g->gauge_name != nullptr && name == g->gauge_name) return g;
    }
    return nullptr;
}

std::string unknown_gauge_message(const std::string& path, const LINKAGE_VIEW* linkage,
                                  const std::string& name) {
    std::string names;
    for (const std::string& n : gauge_names(linkage)) {
        names += (names.empty() ? "" : ", ") + in_quotes(n);
    }
    if (names.empty())
        return path + " has no gauge " + in_quotes(name) + "; it has no gauges at all";
    return path + " has no gauge " + in_quotes(name) + "; its gauges are " + names;
}

}  // namespace host
