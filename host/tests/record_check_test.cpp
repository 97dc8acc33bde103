// The records checked before the host follows them: a gauge's records laid out
// in one block that stands for the module's image, then one pointer at a time
// sent somewhere else.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "module_memory.h"
#include "record_check.h"

namespace {

using host::address_text;

// Stands for a loaded module: gauge header, element tree, lists, linkage and imports are members
// of one object, so its address range is the module's image. The root image element has the needle
// as its child, and the expected messages number them #1 and #2. The pointers lead into the object
// itself, so a copy would still point into the original; the tests create it in place and hand it
// on by reference.
struct FakeModule {
    GAUGEHDR header{};
    ELEMENT_HEADER* roots[2] = {};
    ELEMENT_STATIC_IMAGE root{};
    ELEMENT_HEADER* children[2] = {};
    ELEMENT_NEEDLE needle{};
    NONLINEARITY scale[2] = {};
    FAILURE_RECORD failures[2] = {{7, 2, 0}, {0, 0, 0}};
    MOUSERECT mouse[2] = {};
    char name[8] = "Gauge";
    GAUGESLINKAGE<1> linkage{};
    GAUGESIMPORT imports{};

    FakeModule() {
        header.version = GAUGE_HEADER_VERSION_700;
        header.gauge_name = name;
        header.elements_list = roots;
        header.mouse_rect = mouse;
        // roots[1] stays null and ends the list, as children[1] does for the child list.
        roots[0] = &root.header;
        root.header.element_type = ELEMENT_TYPE_STATIC_IMAGE;
        root.header.gauge_header = &header;
        root.header.next_element = children;
        root.header.failure_systems = failures;
        // The needle's own gauge header, child list and failure list stay null, and the good
        // records below must pass with them so.
        children[0] = &needle.header;
        needle.header.element_type = ELEMENT_TYPE_NEEDLE;
        needle.scale = scale;
        // Has to equal the number of entries in scale; one case raises it to make the scale run
        // out of the object.
        needle.scale_size = 2;
        mouse[0].rect_type = MOUSE_RECT_PARENT;
        // Ends the mouse list, which carries no count: the case that replaces this type makes the
        // check read on past the array.
        mouse[1].rect_type = MOUSE_RECT_EOL;
        linkage.module_id = LINKAGE_MODULE_ID;
        linkage.gauge_table[0] = &header;
        imports.panels.import_id = IMPORT_ID_PANELS;
    }
    // Gives a single writable range, from the object's first byte to one past its last.
    host::ModuleMemory memory() const {
        const auto begin = reinterpret_cast<uintptr_t>(this);
        return host::ModuleMemory({{begin, begin + sizeof *this, true}});
    }
};

// Something of the module's that the host may read but not write.
const FakeModule read_only{};

// Returns the message of the host's error, or an empty string when the check passes. Other
// exceptions go through and fail the test.
std::string error_of(const std::function<void()>& check) {
    try {
        check();
    } catch (const host::Error& e) {
        return e.message;
    }
    return "";
}

// One way of damaging the records, and the error the check must give for it
// (empty: none).
struct Case {
    const char* name;
    std::function<void(FakeModule&)> damage;
    // Called with the module after the damage, since the expected text can contain addresses that
    // differ from run to run.
    std::function<std::string(const FakeModule&)> error;
};

TEST(RecordCheck, EveryPointerTheHostFollowsMustLeadIntoTheModule) {
    // Lies outside every module.
    const auto outside = reinterpret_cast<void*>(uintptr_t{0xDEAD0000});
    const Case cases[] = {
        {"good records", [](FakeModule&) {}, [](const FakeModule&) { return std::string(); }},
        {"elements list",
         [&](FakeModule& m) { m.header.elements_list = static_cast<ELEMENT_HEADER**>(outside); },
         [](const FakeModule&) {
             return "the elements list at 0xDEAD0000 lies outside the module";
         }},
        {"root element", [&](FakeModule& m) { m.roots[0] = static_cast<ELEMENT_HEADER*>(outside); },
         [](const FakeModule&) { return "element #1 at 0xDEAD0000 lies outside the module"; }},
        {"child list",
         [&](FakeModule& m) {
             m.root.header.next_element = static_cast<ELEMENT_HEADER**>(outside);
         },
         [](const FakeModule&) {
             return "the child list of element #1 at 0xDEAD0000 lies outside the module";
         }},
        {"failure list",
         [&](FakeModule& m) {
             m.root.header.failure_systems = static_cast<FAILURE_RECORD*>(outside);
         },
         [](const FakeModule&) {
             return "the failure list of element #1 at 0xDEAD0000 lies outside the module";
         }},
        {"gauge header of an element",
         [&](FakeModule& m) { m.needle.header.gauge_header = static_cast<GAUGEHDR*>(outside); },
         [](const FakeModule&) {
             return "the gauge header of element #2 at 0xDEAD0000 lies outside the module";
         }},
        {"scale running past the module's end", [](FakeModule& m) { m.needle.scale_size = 4000; },
         [](const FakeModule& m) {
             // The message gives the start of the scale, which is itself inside the module, not
             // the entry that runs out of it.
             return "the scale of element #2 at " + address_text(m.scale) +
                    " lies outside the module";
         }},
        {"element the host writes, in a read-only part",
         [](FakeModule& m) {
             // The cast is needed to store the pointer in the list; nothing may be written through
             // it, as the object is const.
             m.children[0] = const_cast<ELEMENT_HEADER*>(&read_only.needle.header);
         },
         [](const FakeModule&) {
             return "element #2 at " + address_text(&read_only.needle) +
                    " lies in a read-only part of the module";
         }},
        {"root element inside the module but not aligned for its record",
         [](FakeModule& m) {
             // One byte further on is still inside the module, so a check of the range alone would
             // let it through.
             m.roots[0] = reinterpret_cast<ELEMENT_HEADER*>(reinterpret_cast<char*>(&m.root) + 1);
         },
         [](const FakeModule& m) {
             return "element #1 at " + address_text(reinterpret_cast<const char*>(&m.root) + 1) +
                    " is not aligned for its record";
         }},
        {"scale not aligned for its entries",
         [](FakeModule& m) {
             // Two entries moved by two bytes still end inside the object, because other members
             // follow, so the alignment is the one thing wrong.
             m.needle.scale = reinterpret_cast<NONLINEARITY*>(reinterpret_cast<char*>(m.scale) + 2);
         },
         [](const FakeModule& m) {
             return "the scale of element #2 at " +
                    address_text(reinterpret_cast<const char*>(m.scale) + 2) +
                    " is not aligned for its record";
         }},
        {"mouse list",
         [&](FakeModule& m) { m.header.mouse_rect = static_cast<MOUSERECT*>(outside); },
         [](const FakeModule&) { return "the mouse list at 0xDEAD0000 lies outside the module"; }},
        {"mouse list without its end in the module",
         [](FakeModule& m) { m.mouse[1].rect_type = MOUSE_RECT_CHILD; },
         [](const FakeModule& m) {
             // Read on record by record until one no longer fits in the block.
             const MOUSERECT* r = m.mouse;
             // r + 1 is where record r ends, so the loop stops at the first record that does not
             // fit as a whole. This counts on none of the bytes passed over reading as an end
             // marker.
             while (reinterpret_cast<const char*>(r + 1) <= reinterpret_cast<const char*>(&m + 1))
                 ++r;
             return "the mouse list at " + address_text(r) + " lies outside the module";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh module built in place, which keeps its inner pointers right and
        // the damage of other cases out.
        auto m = std::make_unique<FakeModule>();
        c.damage(*m);
        const auto ro_begin = reinterpret_cast<uintptr_t>(&read_only);
        // The second range makes read_only part of the module but not writable; without it, that
        // case would be about an address outside the module.
        host::ModuleMemory memory(
            {{reinterpret_cast<uintptr_t>(m.get()), reinterpret_cast<uintptr_t>(m.get() + 1), true},
             {ro_begin, ro_begin + sizeof read_only, false}});
        EXPECT_EQ(error_of([&] { host::check_gauge_records(memory, &m->header); }), c.error(*m));
    }
}

TEST(RecordCheck, TheLinkageGaugeTableAndNamesAreCheckedAtLoad) {
    const Case cases[] = {
        {"good records", [](FakeModule&) {}, [](const FakeModule&) { return std::string(); }},
        {"a flipped bit in the gauge table",
         [](FakeModule& m) {
             // Flipping bit 30 moves the address by 1 GiB, far out of the object, and leaves the
             // low bits, and so the alignment, unchanged.
             m.linkage.gauge_table[0] =
                 reinterpret_cast<GAUGEHDR*>(reinterpret_cast<uintptr_t>(&m.header) ^ 0x40000000u);
         },
         [](const FakeModule& m) {
             return "the header of gauge 1 at " + address_text(m.linkage.gauge_table[0]) +
                    " lies outside the module";
         }},
        {"a gauge name without its end in the module",
         [](FakeModule& m) {
             char* last = reinterpret_cast<char*>(&m + 1) - 3;  // the block's last three bytes
             // No terminating zero is left between last and the end of the object, so following
             // the name runs off its end.
             std::memset(last, 'x', 3);
             m.header.gauge_name = last;
         },
         [](const FakeModule& m) {
             // The address expected is where the name leaves the module, three bytes after its
             // start.
             return "the name in the header of gauge 1 at " +
                    address_text(reinterpret_cast<const char*>(&m + 1)) +
                    " lies outside the module";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = std::make_unique<FakeModule>();
        c.damage(*m);
        const auto* linkage = reinterpret_cast<const LINKAGE_VIEW*>(&m->linkage);
        EXPECT_EQ(error_of([&] { host::check_module_records(m->memory(), linkage, &m->imports); }),
                  c.error(*m));
    }
}

TEST(RecordCheck, AnImportTableNotAlignedForItsRecordIsRefusedBeforeItIsRead) {
    auto m = std::make_unique<FakeModule>();
    const auto* linkage = reinterpret_cast<const LINKAGE_VIEW*>(&m->linkage);
    // The other records are good, so the shifted pointer is the one thing to complain about. The
    // test itself passes it on and prints it but does not read through it.
    const auto* imports =
        reinterpret_cast<const GAUGESIMPORT*>(reinterpret_cast<const char*>(&m->imports) + 1);
    EXPECT_EQ(error_of([&] { host::check_module_records(m->memory(), linkage, imports); }),
              "the ImportTable at " + address_text(imports) + " is not aligned for its record");
}

}  // namespace
