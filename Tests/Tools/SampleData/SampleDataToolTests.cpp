// The orvan-sample-data program itself: its command line, the same bytes on every run, fresh
// folders over old ones, and a manifest that names every folder it wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "Host/Foundation/Plist.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
namespace
{
namespace fs = std::filesystem;

struct ToolRun
{
    // Stays -1 when the tool could not be started, and is also -1 when it was ended by a signal,
    // so it cannot be mistaken for a real exit status.
    int status = -1;
    std::string output;
};

// Goes through the shell, so callers pass one argument string and quote the paths in it
// themselves.
ToolRun RunTool(const std::string& arguments)
{
    ToolRun run;
    // popen hands back standard output only, so 2>&1 joins the error stream to it. The tests look
    // for messages and warnings in that joined text.
    const std::string command = std::string("'") + ORVAN_SAMPLE_DATA_TOOL + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    // Reads until the tool closes its end. Calling pclose earlier could cut off a tool that is
    // still writing and lose part of its output.
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int result = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked, and only
    // after a normal exit.
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return run;
}

// Keeps a path with spaces as one argument when the shell splits the command.
std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Relative path -> contents of every file under root.
std::map<std::string, std::string> FilesUnder(const fs::path& root)
{
    // Ordered by path, so a comparison does not depend on the order in which the folder is listed.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        // Folders have no entry of their own, so an empty one does not show in the result.
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        // Keys are relative to the root, which lets two trees in different places compare equal.
        files[fs::relative(entry.path(), root).string()] = contents.str();
    }
    return files;
}

TEST(SampleDataToolTest, ACountOutsideItsLimitsIsRefusedBeforeAnythingIsWritten)
{
    TempFolder temp;
    // One above the upper limit. Status 2 marks a bad command line, and the missing folder shows
    // that the count was checked before any output was created.
    const ToolRun run = RunTool("sprites " + Quoted(temp / "app") + " --count 100001");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("--count must be a whole number from 1 to 100000"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(temp / "app"));
    // The other side of the check: a count within the limits, in the "--count=" spelling and for
    // another stage, is accepted and the level is written.
    const ToolRun small = RunTool("physics " + Quoted(temp / "small") + " --count=3");
    EXPECT_EQ(small.status, 0) << small.output;
    EXPECT_TRUE(fs::exists(temp / "small" / "Data" / "level0"));
}

TEST(SampleDataToolTest, TwoRunsWriteTheSameBytes)
{
    TempFolder temp;
    // The two runs are separate processes writing to separate folders, so anything that varies by
    // process, time or output path and reaches a file makes them differ.
    ASSERT_EQ(RunTool("all " + Quoted(temp / "first")).status, 0);
    ASSERT_EQ(RunTool("all " + Quoted(temp / "second")).status, 0);
    const auto first = FilesUnder(temp / "first");
    // "all" gives each stage a folder under its own name. These two checks make sure that the
    // comparison below is not between two empty trees.
    EXPECT_TRUE(first.count("boot/Data/globalgamemanagers"));
    EXPECT_TRUE(first.count("boot-archive/Data/data.orvan3d"));
    // Compares names and contents together, so a file present in only one run fails as well as a
    // changed byte.
    EXPECT_EQ(first, FilesUnder(temp / "second"));
    // The debugger-wait variants differ from the boot data only in their boot.config.
    EXPECT_EQ(first.at("boot-wait-native-debugger/Data/boot.config"), "gfx-enable-gfx-jobs=0\nwait-for-native-debugger=1\n");
    EXPECT_EQ(first.at("boot-wait-managed-debugger/Data/boot.config"), "gfx-enable-gfx-jobs=0\nwait-for-managed-debugger=1\n");
    // Spot-checks the level file: waiting for a debugger is asked for in the configuration and
    // must not change the scene.
    EXPECT_EQ(first.at("boot-wait-native-debugger/Data/level0"), first.at("boot/Data/level0"));
}

// Sets are compared for equality, so both a missing file and an extra one fail the stage.
TEST(SampleDataToolTest, EachStageWritesItsFilesAndNothingStale)
{
    struct Case
    {
        const char* stage;
        std::set<std::string> files;
    };
    // The order matters, because each stage is written over the one before. After boot,
    // boot-no-config must remove Data/boot.config; after ui-text, boot-archive must leave just
    // three files; after effects, the next stage must drop effects-cells.tsv. Keep a stage with
    // extra files ahead of one without them when adding rows.
    const Case cases[] = {
        {"boot",
         {"Data/boot.config", "Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/level0", "Data/orvan default resources", "Data/Liberation Sans licence.txt", "Info.plist"}},
        {"boot-no-config",
         {"Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/level0", "Data/orvan default resources", "Data/Liberation Sans licence.txt", "Info.plist"}},
        {"camera-sprite",
         {"Data/boot.config", "Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/globalgamemanagers.assets.resS", "Data/level0", "Data/orvan default resources", "Data/Liberation Sans licence.txt", "Info.plist"}},
        {"animation",
         {"Data/boot.config", "Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/globalgamemanagers.assets.resS", "Data/level0", "Data/orvan default resources", "Data/Liberation Sans licence.txt", "Info.plist"}},
        {"ui-text",
         {"Data/boot.config", "Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/globalgamemanagers.assets.resS", "Data/level0", "Data/orvan default resources", "Data/Liberation Sans licence.txt", "Info.plist"}},
        {"boot-archive", {"Data/boot.config", "Data/data.orvan3d", "Info.plist"}},
        {"effects",
         {"Data/boot.config", "Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/level0", "Data/orvan default resources", "Data/Liberation Sans licence.txt", "Info.plist", "effects-cells.tsv"}},
        {"boot-wait-native-debugger",
         {"Data/boot.config", "Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/level0", "Data/orvan default resources", "Data/Liberation Sans licence.txt", "Info.plist"}},
        {"level",
         {"Data/Raw/level_Second.json", "Data/Raw/level_Third.json", "Data/Raw/levels.json", "Data/boot.config",
             "Data/globalgamemanagers", "Data/globalgamemanagers.assets", "Data/level0", "Data/orvan default resources",
             "Data/Liberation Sans licence.txt", "Data/sharedassets0.assets", "Data/sharedassets0.resource", "Info.plist", "input.jsonl"}},
    };
    TempFolder temp;
    // The same application folder each time: a stage leaves nothing of the one before.
    for (const Case& c : cases)
    {
        const ToolRun run = RunTool(std::string(c.stage) + " " + Quoted(temp / "App"));
        // Stops at the first failure, since later stages would otherwise run over a folder in an
        // unknown state.
        ASSERT_EQ(run.status, 0) << c.stage << run.output;
        std::set<std::string> written;
        for (const auto& [path, contents] : FilesUnder(temp / "App"))
            written.insert(path);
        EXPECT_EQ(written, c.files) << c.stage;
    }
}

TEST(SampleDataToolTest, TheAppsInfoPlistIsPortraitOnlyLikeItsPlayerSettings)
{
    TempFolder temp;
    ASSERT_EQ(RunTool("boot " + Quoted(temp / "App")).status, 0);
    const host::foundation::PlistFileResult info = host::foundation::ReadPlistFile(temp / "App" / "Info.plist");
    // Both steps are checked before use: the file has to parse, and its top value has to be a
    // dictionary.
    ASSERT_TRUE(info.value && info.value->AsDictionary());
    const auto& keys = *info.value->AsDictionary();
    const auto* orientations = keys.at("UISupportedInterfaceOrientations").AsArray();
    ASSERT_NE(orientations, nullptr);
    // Exactly one entry: an added landscape or upside-down orientation would fail here even with
    // portrait still first.
    ASSERT_EQ(orientations->size(), 1u);
    EXPECT_EQ(*orientations->front().AsString(), "UIInterfaceOrientationPortrait");
    EXPECT_EQ(*keys.at("CFBundleIdentifier").AsString(), "org.orvan.sample");
    EXPECT_TRUE(keys.at("UIStatusBarHidden").AsBool(false));
}

TEST(SampleDataToolTest, TheManifestNamesEveryNegativeFolderWithStatusOne)
{
    TempFolder temp;
    ASSERT_EQ(RunTool("boot-negative " + Quoted(temp / "negative")).status, 0);
    std::ifstream manifest(temp / "negative" / "manifest.tsv");
    std::set<std::string> listed;
    std::string line;
    while (std::getline(manifest, line))
    {
        // Blank lines and lines starting with # carry no folder.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string folder, status, text, options;
        // Folder, status and text are required and separated by tabs; a line with fewer fields
        // stops the test.
        ASSERT_TRUE(std::getline(fields, folder, '\t') && std::getline(fields, status, '\t') && std::getline(fields, text, '\t')) << line;
        // The fourth field is optional, so the result is not checked. On a line with three fields
        // the read fails and options stays empty, which is what the check below expects of every
        // folder but one.
        std::getline(fields, options);
        EXPECT_EQ(status, "1") << line;
        EXPECT_FALSE(text.empty()) << line;
        // This one folder fails only under a particular graphics setting, so its line must carry
        // the option to run it with.
        EXPECT_EQ(options, folder == "linear-color-space-gles2" ? "--host-gpu gles2" : "") << line;
        // Ties the manifest to the disk: each listed name must have a data folder beside the
        // manifest.
        EXPECT_TRUE(fs::is_directory(temp / "negative" / folder / "Data")) << folder;
        listed.insert(folder);
    }
    // Equality works both ways, so a new negative folder has to be added here as well as to the
    // tool.
    const std::set<std::string> expected = {"no-globalgamemanagers", "build-settings-wrong-class", "no-preload-data", "target-platform-2",
        "header-version-18", "build-settings-version-4.6.9f1", "linear-color-space-gles2"};
    EXPECT_EQ(listed, expected);
}

// A stage that writes cleanly says only that: no warning of a part of the engine it started out of order (the
// physics settings once warned that their fast cooker had no kit foundation).
TEST(SampleDataToolTest, AStageThatIsWrittenSaysOnlyThatItWasWritten)
{
    TempFolder temp;
    for (const char* stage : {"physics3d", "physics", "splash"})
    {
        // A folder of its own for each stage, so nothing has to be cleared away first.
        const fs::path app = temp / stage;
        const ToolRun run = RunTool(std::string(stage) + " " + Quoted(app));
        EXPECT_EQ(run.status, 0) << stage;
        // The whole output is compared, not searched. Since the error stream is joined to it, a
        // single extra line on either stream fails the stage.
        EXPECT_EQ(run.output, "Wrote sample data stage " + std::string(stage) + " to " + app.string() + "\n") << stage;
    }
}

TEST(SampleDataToolTest, ABadCommandLineFailsWithItsReason)
{
    TempFolder temp;
    // A stage without an output folder is a usage error, hence status 2 and the usage text.
    const ToolRun usage = RunTool("boot");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("usage: "), std::string::npos) << usage.output;
    // The list is matched as one string, names and order included, so adding, renaming or moving a
    // stage means changing this text too.
    EXPECT_NE(usage.output.find("STAGE: boot | boot-no-config | boot-wait-native-debugger | boot-wait-managed-debugger | boot-archive | boot-negative | boot-damaged | camera-sprite | camera-sprite-no-realtime-gi | streaming | additive-lightmaps | gi | splash | ui-text | animation | physics3d | effect-viewer | level | level-postfx | game | particles | particle-kernels | renderers | effects | sprites | physics | script-rendering | image-effects | postfx | command-buffers | lighting | lighting-postfx | lighting-deferred | lighting-legacy-deferred | imgui | video | new-input | new-input-no-legacy | all"), std::string::npos) << usage.output;
    // "camera" is only the beginning of the real stage "camera-sprite", so this also shows that a
    // stage's name must match in full. The command line is well formed, so the status is 1 and not
    // 2.
    const ToolRun unknown = RunTool("camera " + Quoted(temp / "App"));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("Unknown sample-data stage 'camera'."), std::string::npos) << unknown.output;
    // The name is refused before the output folder is made.
    EXPECT_FALSE(fs::exists(temp / "App"));
}
}
}
