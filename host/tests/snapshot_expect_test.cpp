// expect snapshot in scripts on the fixture dial: a snapshot matches itself,
// fails against a picture with the needle moved (a difference picture written
// beside it and named in the message), passes within a wide tolerance, and the
// refresh option makes the reference from the snapshot.

#include <gtest/gtest.h>

#include <filesystem>

#include "error.h"
#include "fixture_gauges.h"
#include "script.h"
#include "script_runner.h"
#include "session.h"
#include "session_fixture.h"

namespace {

namespace fs = std::filesystem;

struct SnapshotExpectTest : SessionFixture<> {
    fs::path folder;
    void SetUp() override {
        SessionFixture::SetUp();
        folder = fresh_test_folder("snapshot-expect");
    }
    std::string at(const std::string& name) const { return (folder / name).generic_string(); }
    // Each run on a session of its own.
    // How a run ended: its exit code and its one line.
    struct Outcome {
        int exit_code = 0;
        std::string error;
    };
    Outcome run(const std::string& text, bool refresh = false) {
        fresh();
        const host::ScriptOptions options{.out_dir = folder, .refresh_references = refresh};
        try {
            host::run_script(*session, designer::parse_script(text, "t.script"), "t.script", folder,
                             options);
            return {};
        } catch (const host::Error& e) {
            return {e.exit_code, host::format_error(e)};
        }
    }
};

constexpr const char* DIAL_TWICE =
    "gauge dial!Dial at 0,0\n"
    "cycles 1\n"
    "snapshot ref.png\n"
    "set 10 = 100\n"
    "cycles 1\n"
    "snapshot moved.png\n";

TEST_F(SnapshotExpectTest, MatchesItselfAndFailsWithADifferencePicture) {
    const struct {
        const char* expectation;
        const char* error;  // "" passes
    } cases[] = {
        {"expect snapshot ref.png matches ref.png\n", ""},
        {"expect snapshot moved.png matches ref.png within 255\n", ""},
        {"expect snapshot moved.png matches ref.png\n", "t.script:7: expected snapshot "},
        {"expect snapshot moved.png matches missing.png\n", "t.script:7: no reference picture "},
        {"expect snapshot never.png matches ref.png\n",
         "t.script:7: no snapshot \"never.png\" was taken before this line"},
        {"expect snapshot ./moved.png matches ref.png within 255\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectation);
        fs::remove(folder / "moved.diff.png");
        const Outcome r = run(std::string(DIAL_TWICE) + c.expectation);
        if (*c.error == '\0') {
            EXPECT_EQ(r.exit_code, 0) << r.error;
            EXPECT_FALSE(fs::exists(folder / "moved.diff.png"));
            continue;
        }
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
    // The failed comparison: how many pixels, where, and the picture's name.
    const Outcome r =
        run(std::string(DIAL_TWICE) + "expect snapshot moved.png matches ref.png within 3\n");
    EXPECT_NE(r.error.find("to match " + at("ref.png") + " within 3, but "), std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find("difference picture " + at("moved.diff.png")), std::string::npos)
        << r.error;
    EXPECT_TRUE(fs::exists(folder / "moved.diff.png"));
}

// A picture an earlier run left in the folder is never compared, nor taken
// as a reference: the check is refused at its line, refreshing or not.
TEST_F(SnapshotExpectTest, APictureThisRunDidNotTakeIsRefused) {
    ASSERT_EQ(
        run(std::string(DIAL_TWICE) + "expect snapshot moved.png matches ref.png within 255\n")
            .error,
        "");
    ASSERT_TRUE(fs::exists(folder / "moved.png"));
    const std::string stale =
        "gauge dial!Dial at 0,0\ncycles 1\nexpect snapshot moved.png matches ref.png within 255\n";
    for (bool refresh : {false, true}) {
        SCOPED_TRACE(refresh);
        const Outcome r = run(stale, refresh);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(
            r.error,
            "t.script:3: no snapshot \"moved.png\" was taken before this line (a picture left "
            "from an earlier run is not compared)");
    }
    EXPECT_TRUE(session->warnings().empty());
}

TEST_F(SnapshotExpectTest, RefreshMakesTheReferenceFromTheSnapshot) {
    // The reference's folders do not exist yet: refreshing makes them.
    const std::string script =
        std::string(DIAL_TWICE) + "expect snapshot moved.png matches made/deeper/ref-moved.png\n";
    const Outcome refreshed = run(script, true);
    EXPECT_EQ(refreshed.exit_code, 0) << refreshed.error;
    EXPECT_TRUE(fs::exists(folder / "made" / "deeper" / "ref-moved.png"));
    // One "file:line: warning: ..." line, as every warning about a line of a script.
    EXPECT_EQ(session->warnings(),
              std::vector<std::string>{"t.script:7: warning: reference " +
                                       at("made/deeper/ref-moved.png") + " refreshed from " +
                                       at("moved.png") + "; nothing compared"});
    const Outcome compared = run(script);
    EXPECT_EQ(compared.exit_code, 0) << compared.error;
}

TEST_F(SnapshotExpectTest, SnapshotsStayInsideTheOutFolder) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"gauge dial!Dial at 0,0\ncycles 1\nsnapshot ../escape.png\n",
         "t.script:3: snapshot \"../escape.png\" would leave the out folder (\"..\")"},
        {"gauge dial!Dial at 0,0\ncycles 1\nsnapshot a/../../escape.png\n",
         "t.script:3: snapshot \"a/../../escape.png\" would leave the out folder (\"..\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.script).error, c.error);
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.png"));
    // A relative snapshot makes its folders under the out folder.
    EXPECT_EQ(run("gauge dial!Dial at 0,0\ncycles 1\nsnapshot deep/er/x.png\n").error, "");
    EXPECT_TRUE(fs::exists(folder / "deep" / "er" / "x.png"));
}

}  // namespace
