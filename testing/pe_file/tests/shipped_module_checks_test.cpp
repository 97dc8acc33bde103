// Each shipped-module check passes a well-formed module and reports each fault
// of a module spoilt in one way.

#include "shipped_module_checks.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "pe_fixture.h"

namespace {

// Runs the three shipped-module checks on a well-formed module and on copies with one fault each,
// and expects the message to name that fault. Every case starts from good_module; a fault then
// changes the options or resources before the image is built, or the fixture's header fields just
// before build_pe. The image is written out and read back with read_pe_file, so the checks see
// what the reader makes of it. Many faults pick a resource or string by position, so the order in
// good_module and good_version is part of the test data.
constexpr ExpectedBitmap BITMAPS[] = {{4096, 147, 147}, {4352, 60, 13}, {4611, 18, 9}};

// CompanyName is in the good version but not listed here, so the passing test also shows that
// further strings are allowed.
const ExpectedVersionString VERSION_STRINGS[] = {
    {"FileDescription", "Vertical Speed Indicator"}, {"FileVersion", "1.2.0"}, {"ProductVersion", "1.2.0"}};

// The fault cases rely on this order: strings[1] is taken to be FileDescription, and pop_back
// removes ProductVersion.
FixtureVersion good_version() {
    FixtureVersion version;
    version.strings = {{"CompanyName", "Panel Works"},
                       {"FileDescription", "Vertical Speed Indicator"},
                       {"FileVersion", "1.2.0"},
                       {"ProductVersion", "1.2.0"}};
    return version;
}

// The fault cases rely on this order too: indices 0 to 2 are the bitmaps in the order of BITMAPS,
// and the version is last.
ModuleFixtureOptions good_module() {
    ModuleFixtureOptions options;
    options.resources = {{RESOURCE_TYPE_BITMAP, 4096, 1033, bitmap_data(147, 147)},
                         {RESOURCE_TYPE_BITMAP, 4352, 1033, bitmap_data(60, 13)},
                         {RESOURCE_TYPE_BITMAP, 4611, 1033, bitmap_data(18, 9)},
                         {RESOURCE_TYPE_VERSION, 1, 1033, version_data(good_version())}};
    return options;
}

PeFile read(const ModuleFixtureOptions& options) { return read_pe_file(build_pe(module_fixture(options))); }

// Looks for a part of the message, so a check may report more than the fault a case is about.
bool message_has(const testing::AssertionResult& result, const std::string& text) {
    return std::string(result.message()).find(text) != std::string::npos;
}

TEST(ShippedModuleChecks, AWellFormedModulePassesThemAll) {
    const PeFile pe = read(good_module());
    EXPECT_TRUE(has_shipped_module_form(pe));
    EXPECT_TRUE(has_exactly_bitmaps(pe, BITMAPS));
    EXPECT_TRUE(has_version_strings(pe, 1033, VERSION_STRINGS));
}

TEST(ShippedModuleChecks, DllNamesAreComparedWithoutCase) {
    ModuleFixtureOptions options = good_module();
    // Replaces both default imports with the same DLLs in other letter case, the way Windows
    // itself treats DLL names.
    options.imports = {{"kernel32.DLL", {"GetTickCount"}}, {"User32.Dll", {"wsprintfA"}}};
    EXPECT_TRUE(has_shipped_module_form(read(options)));
}

// An empty constructor list, as the GNU linker leaves in every image.
TEST(ShippedModuleChecks, AnEmptyConstructorListIsNoFault) {
    ModuleFixtureOptions options = good_module();
    // Two lists of 32-bit words, each a -1 followed directly by a 0. No address stands between
    // them, so neither holds a routine to run, and the check must not take the -1 alone for a
    // constructor list.
    options.code = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_TRUE(has_shipped_module_form(read(options)));
}

// A fault is made in the module's content (options) or in its headers.
struct FormFault {
    const char* fault;
    // Null when the fault is in the headers only. It runs before module_fixture lays out the
    // sections.
    void (*options)(ModuleFixtureOptions&);
    // Null when the fault is in the content only. It runs on the finished fixture, so it overrides
    // what module_fixture set, such as the entry point.
    void (*headers)(PeFixture&);
    const char* message;
};

void PrintTo(const FormFault& c, std::ostream* os) { *os << c.fault; }

class ShippedFormFaults : public testing::TestWithParam<FormFault> {};

// The order matters: content changes must be in the options before the fixture is made from them,
// and header changes must come after, or module_fixture would have nothing to apply them to.
TEST_P(ShippedFormFaults, AreReported) {
    ModuleFixtureOptions options = good_module();
    if (GetParam().options) GetParam().options(options);
    PeFixture fixture = module_fixture(options);
    if (GetParam().headers) GetParam().headers(fixture);
    const testing::AssertionResult result = has_shipped_module_form(read_pe_file(build_pe(fixture)));
    EXPECT_FALSE(result);
    EXPECT_TRUE(message_has(result, GetParam().message)) << result.message();
}

// In the case of a constructor folded into code, the bytes 00 10 00 10 are 0x10001000 in
// little-endian order: the image base 0x10000000 plus MODULE_CODE_RVA. One address between -1 and
// 0 gives the "1 routine(s)" in the message. The entry point in data is reported as 0x2000, which
// is MODULE_DATA_RVA.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedFormFaults,
    testing::Values(
        // 64-bit import lists are laid out differently; this module imports nothing.
        FormFault{"PE32+", [](ModuleFixtureOptions& o) { o.imports.clear(); },
                  [](PeFixture& f) { f.pe32_plus = true; }, "is PE32+, not PE32"},
        FormFault{"x64 machine", nullptr, [](PeFixture& f) { f.machine = PE_MACHINE_AMD64; },
                  "machine 0x8664, not i386"},
        FormFault{"not a DLL", nullptr, [](PeFixture& f) { f.characteristics = 0x0102; }, "is not marked as a DLL"},
        FormFault{"subsystem 5.1", nullptr, [](PeFixture& f) { f.subsystem_version = {5, 1}; },
                  "subsystem version 5.1, not 4.0"},
        FormFault{"an extra export",
                  [](ModuleFixtureOptions& o) { o.exports.push_back({"Helper", false}); }, nullptr,
                  "exports {Linkage, ImportTable, Helper}, not exactly Linkage and ImportTable"},
        FormFault{"a missing export", [](ModuleFixtureOptions& o) { o.exports.pop_back(); }, nullptr,
                  "exports {Linkage}, not exactly"},
        FormFault{"an export of code", [](ModuleFixtureOptions& o) { o.exports[0].second = true; }, nullptr,
                  "export Linkage points at code (section .text), not data"},
        FormFault{"the C runtime",
                  [](ModuleFixtureOptions& o) { o.imports.push_back({"msvcrt.dll", {"memcpy"}}); }, nullptr,
                  "imports from msvcrt.dll (a C or C++ runtime)"},
        FormFault{"the universal C runtime",
                  [](ModuleFixtureOptions& o) {
                      // An API set name, which Windows maps to the DLL that holds the functions.
                      // It shares no file name with msvcrt.dll, yet must be reported as a C
                      // runtime in the same way.
                      o.imports.push_back({"api-ms-win-crt-runtime-l1-1-0.dll", {"_initterm"}});
                  }, nullptr,
                  "imports from api-ms-win-crt-runtime-l1-1-0.dll (a C or C++ runtime)"},
        FormFault{"the GCC runtime",
                  [](ModuleFixtureOptions& o) { o.imports.push_back({"libgcc_s_dw2-1.dll", {"__divdi3"}}); }, nullptr,
                  "imports from libgcc_s_dw2-1.dll (a C or C++ runtime)"},
        FormFault{"another system DLL",
                  [](ModuleFixtureOptions& o) { o.imports.push_back({"GDI32.dll", {"BitBlt"}}); }, nullptr,
                  "imports from GDI32.dll, not only KERNEL32.dll and USER32.dll"},
        FormFault{"a TLS directory",
                  nullptr, [](PeFixture& f) {
                      // Directory 9 is the TLS directory, and 24 bytes is its size in a 32-bit
                      // image. It points at the module's data so that the range lies in a real
                      // section.
                      f.directories[9][0] = MODULE_DATA_RVA;
                      f.directories[9][1] = 24;
                  },
                  "has a TLS directory"},
        FormFault{"a .CRT section",
                  [](ModuleFixtureOptions& o) {
                      // The eight zero bytes name no routine, so it is the presence of the section
                      // that must be reported, not what it holds.
                      o.extra_sections.push_back({".CRT", DATA_SECTION, Bytes(8), 0});
                  }, nullptr,
                  "has a run-time constructor section .CRT"},
        FormFault{"a .ctors section",
                  [](ModuleFixtureOptions& o) {
                      o.extra_sections.push_back({".ctors", DATA_SECTION, Bytes(8), 0});
                  }, nullptr,
                  "has a run-time constructor section .ctors"},
        FormFault{"a constructor folded into code",
                  [](ModuleFixtureOptions& o) {
                      // -1, the address of the entry code, 0: one constructor.
                      o.code = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x00, 0x10, 0, 0, 0, 0};
                  }, nullptr,
                  "holds a constructor list of 1 routine(s)"},
        FormFault{"an entry point in data", [](ModuleFixtureOptions& o) { o.entry_in_code = false; }, nullptr,
                  "entry point 0x2000 lies in no executable section (in .data)"},
        FormFault{"no entry point", nullptr, [](PeFixture& f) { f.entry_point_rva = 0; }, "has no entry point"}),
    fault_name<FormFault>);

struct ResourceFault {
    const char* fault;
    // Changes the resource list before the module is built, so the tree is laid out afresh around
    // the change and stays readable. The fault then reaches the check instead of ending in a
    // PeFormatError.
    void (*spoil)(std::vector<FixtureResource>&);
    const char* message;
};

void PrintTo(const ResourceFault& c, std::ostream* os) { *os << c.fault; }

class BitmapFaults : public testing::TestWithParam<ResourceFault> {};

// The tree and the other resources stay good, so the message must come from the one bitmap, or
// missing bitmap, that the case touches.
TEST_P(BitmapFaults, AreReported) {
    ModuleFixtureOptions options = good_module();
    GetParam().spoil(options.resources);
    const testing::AssertionResult result = has_exactly_bitmaps(read(options), BITMAPS);
    EXPECT_FALSE(result);
    EXPECT_TRUE(message_has(result, GetParam().message)) << result.message();
}

// The insert positions keep the bitmaps together, as the resource builder requires: begin() + 3 is
// after the last bitmap and before the version, and begin() + 1 puts the second 4096 beside the
// first. The size in the last case is 40 for the header, 1024 for the palette and 60 x 13 = 780
// for the pixels, 1844 in all, with one byte taken away.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapFaults,
    testing::Values(
        ResourceFault{"missing", [](auto& r) { r.erase(r.begin() + 1); }, "bitmap 4352 is missing"},
        ResourceFault{"an extra id",
                      [](auto& r) { r.insert(r.begin() + 3, {RESOURCE_TYPE_BITMAP, 4612, 1033, bitmap_data(18, 9)}); },
                      "unexpected bitmap 4612"},
        ResourceFault{"twice, in two languages",
                      [](auto& r) { r.insert(r.begin() + 1, {RESOURCE_TYPE_BITMAP, 4096, 0, bitmap_data(147, 147)}); },
                      "bitmap 4096 appears 2 times"},
        ResourceFault{"24 bits per pixel", [](auto& r) { r[2].data = bitmap_data(18, 9, 24); },
                      "bitmap 4611 has 24 bits per pixel, not 8"},
        ResourceFault{"run-length compressed", [](auto& r) { r[2].data = bitmap_data(18, 9, 8, 1); },
                      "bitmap 4611 is compressed (compression 1)"},
        ResourceFault{"one pixel too narrow", [](auto& r) { r[0].data = bitmap_data(146, 147); },
                      "bitmap 4096 is 146 x 147, not 147 x 147"},
        ResourceFault{"too short", [](auto& r) { r[1].data = bitmap_data(60, 12); },
                      "bitmap 4352 is 60 x 12, not 60 x 13"},
        ResourceFault{"pixels cut off", [](auto& r) { r[1].data.resize(r[1].data.size() - 1); },
                      "bitmap 4352 holds 1843 bytes, its header needs 1844"}),
    fault_name<ResourceFault>);

TEST(BitmapChecks, ATopDownBitmapOfTheRightSizePasses) {
    ModuleFixtureOptions options = good_module();
    // The negative height only says that the rows run from top to bottom. The check has to compare
    // its magnitude with the expected 13.
    options.resources[1].data = bitmap_data(60, -13);
    EXPECT_TRUE(has_exactly_bitmaps(read(options), BITMAPS));
}

class VersionStringFaults : public testing::TestWithParam<ResourceFault> {};

// 1033 is 0x0409, the language that good_version uses in its table key and its translation, and
// good_module for the resource itself.
TEST_P(VersionStringFaults, AreReported) {
    ModuleFixtureOptions options = good_module();
    GetParam().spoil(options.resources);
    const testing::AssertionResult result = has_version_strings(read(options), 1033, VERSION_STRINGS);
    EXPECT_FALSE(result);
    EXPECT_TRUE(message_has(result, GetParam().message)) << result.message();
}

// Applies one change to a good version and returns the encoded resource. Since it takes a plain
// function pointer, the lambdas passed to it cannot capture.
Bytes version_with(void (*change)(FixtureVersion&)) {
    FixtureVersion version = good_version();
    change(version);
    return version_data(version);
}

// The language is stored in three places, and one case changes each while the other two stay good:
// the resource entry (2057 is 0x0809), the first half of the string table's key, and the
// translation list. A check that looked at only one of them would let the other cases pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionStringFaults,
    testing::Values(
        ResourceFault{"no version resource", [](auto& r) { r.pop_back(); }, "has 0 version resources, not one"},
        ResourceFault{"two version resources",
                      [](auto& r) { r.push_back({RESOURCE_TYPE_VERSION, 2, 1033, version_data(good_version())}); },
                      "has 2 version resources, not one"},
        ResourceFault{"resource in another language", [](auto& r) { r.back().language = 2057; },
                      "version resource is in language 2057, not 1033"},
        ResourceFault{"string table of another language",
                      [](auto& r) { r.back().data = version_with([](FixtureVersion& v) { v.table_key = "080904b0"; }); },
                      "no string table for language 1033 (tables: 080904b0)"},
        ResourceFault{"translation of another language",
                      [](auto& r) {
                          // The string table keeps its key 040904b0, so the table is found and
                          // only the translation list is at fault.
                          r.back().data = version_with([](FixtureVersion& v) { v.translations = {{0x0407, 1200}}; });
                      },
                      "Translation does not list language 1033"},
        ResourceFault{"wrong description",
                      [](auto& r) {
                          // Index 1 is FileDescription. The key stays, so the string is found with
                          // the wrong value and is not reported as missing.
                          r.back().data = version_with([](FixtureVersion& v) { v.strings[1].second = "Climb"; });
                      },
                      "FileDescription is \"Climb\", not \"Vertical Speed Indicator\""},
        ResourceFault{"missing product version",
                      [](auto& r) { r.back().data = version_with([](FixtureVersion& v) { v.strings.pop_back(); }); },
                      "ProductVersion is missing from string table 040904b0"}),
    fault_name<ResourceFault>);

TEST(VersionChecks, TheWindowsCodePageTableAlsoPasses) {
    ModuleFixtureOptions options = good_module();
    options.resources.back().data = version_with([](FixtureVersion& v) {
        // The second half of the key, 04e4, is code page 1252 instead of 1200, and the translation
        // is changed to agree with it. The language half is still 0409, which is what the check is
        // asked for, so the code page must not be tied to 1200.
        v.table_key = "040904e4";
        v.translations = {{0x0409, 1252}};
    });
    EXPECT_TRUE(has_version_strings(read(options), 1033, VERSION_STRINGS));
}

}  // namespace
