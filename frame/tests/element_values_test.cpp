// What the frame gives every module besides the standard routines: the value a
// version-700 callback reads from its element, and the module hooks, which must
// leave the host and the records alone (the host calls module_init before any
// gauge exists).

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "elements.h"
#include "fake_panels.h"
#include "module_exports.h"

namespace {

struct FirstVariableCase {
    const char* what;
    uint32_t element_type;
    double expected;
};

// Each kind's first source variable holds 10 + its kind; a static image has none.
const FirstVariableCase FIRST_VARIABLE_CASES[] = {
    {"needle", ELEMENT_TYPE_NEEDLE, 11.0},
    {"string", ELEMENT_TYPE_STRING, 12.0},
    {"icon", ELEMENT_TYPE_ICON, 14.0},
    {"static image", ELEMENT_TYPE_STATIC_IMAGE, 0.0},
    {"unknown kind 3", 3, 0.0},
};

TEST(FirstVarValue, EachKindReadsItsOwnFirstVariable) {
    for (const FirstVariableCase& c : FIRST_VARIABLE_CASES) {
        SCOPED_TRACE(c.what);
        ELEMENT_NEEDLE needle{};
        ELEMENT_STRING string{};
        ELEMENT_ICON icon{};
        needle.source_var.var_value = 11.0;
        string.source_var[0].var_value = 12.0;
        string.source_var[1].var_value = 99.0;  // never the one read
        icon.source_var.var_value = 14.0;
        ELEMENT_HEADER* element = nullptr;
        switch (c.element_type) {
            case ELEMENT_TYPE_NEEDLE: element = &needle.header; break;
            case ELEMENT_TYPE_STRING: element = &string.header; break;
            case ELEMENT_TYPE_ICON: element = &icon.header; break;
            default: element = &needle.header; break;  // a needle's record, another type
        }
        element->element_type = c.element_type;
        EXPECT_EQ(first_var_value(element), c.expected);
    }
}

TEST(ModuleHooks, InitAndDeinitCallNoHostOperationAndLeaveTheImportTableAlone) {
    ImportTable.panels.import_ptr = fake::reset();
    GAUGESIMPORT before;
    std::memcpy(&before, &ImportTable, sizeof before);

    module_init_empty();
    module_deinit_empty();

    EXPECT_TRUE(fake::host().calls.empty());
    EXPECT_EQ(std::memcmp(&before, &ImportTable, sizeof before), 0);
}

}  // namespace
