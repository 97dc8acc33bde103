#pragma once

// The rules a 32-bit DLL must keep for the loaders of the Windows 98 era, which
// refuse or misload a file that breaks them where Wine's loader lets it pass.
// Each rule comes from the PE format's own documentation or from our reasoning
// about what those loaders do (README.md lists them); each is checked apart,
// so that a file broken in one way is refused by the rule it breaks.
//     EXPECT_TRUE(keeps_old_loader_rules(headers));

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "pe_headers.h"

struct LoaderRule {
    const char* name;    // as the tests and README.md name it
    const char* source;  // "PE format" or "our reasoning", or both
    void (*check)(const PeHeaders& pe, std::vector<std::string>& problems);
};

std::span<const LoaderRule> old_loader_rules();
const LoaderRule* old_loader_rule(const std::string& name);

testing::AssertionResult keeps_loader_rule(const PeHeaders& pe, const LoaderRule& rule);
// Every rule; a failure names each broken rule with its problems.
testing::AssertionResult keeps_old_loader_rules(const PeHeaders& pe);
