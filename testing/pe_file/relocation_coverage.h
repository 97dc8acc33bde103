#pragma once

// The proof that a module's base relocation table is complete, from the same
// module linked at two image bases: every byte in which the two loaded images
// differ lies in a word that a relocation entry names, and every word an entry
// names differs by exactly the distance between the two bases. A pointer the
// table misses would only show once a loader had moved the module, as an
// address into wherever the module was meant to be.
//     EXPECT_TRUE(has_complete_relocations(shipped, linked_elsewhere));

#include <gtest/gtest.h>

#include "pe_headers.h"

testing::AssertionResult has_complete_relocations(const PeHeaders& home, const PeHeaders& elsewhere);
