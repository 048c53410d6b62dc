// The level on data and scripts that fail: a script that throws at start, unreadable and damaged data files.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

// A script that throws at start (the level list is not JSON): the exception is logged with its trace,
// the crash report keeps it, one line names it, and the run ends with the unhandled-exception status;
// the next start on the same home keeps the report.
TEST_F(LevelPlayRunTest, AScriptThatThrowsAtStartEndsTheRunWithItsStatusItsLineAndItsReport)
{
    const std::filesystem::path app = folder / "damaged";
    std::filesystem::copy(runs.App(), app, std::filesystem::copy_options::recursive);
    std::ofstream(app / "Data" / "Raw" / "levels.json", std::ios::trunc) << "{";
    const std::filesystem::path home = folder / "home";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "30", "--host-home", home.string()},
        folder / "damaged.log");
    EXPECT_EQ(run.status, 3) << run.output;
    const std::string exception = "ArgumentException: JSON parse error: Missing a name for object member.";
    EXPECT_NE(run.output.find("Unhandled Exception: System." + exception + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(exception + "\n  at OrvanEngine.JsonUtility.FromJson"), std::string::npos);
    EXPECT_NE(run.output.find("  at SessionManager.Start ()"), std::string::npos);
    const std::string last = "Unhandled managed exception: " + exception + "\n";
    EXPECT_TRUE(run.output.ends_with(last)) << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 300));

    host::crashreporter::CrashReport report;
    std::string error;
    const std::string bytes = ReadFile(home / "Library/Caches/com.orvan.crashreporter/org.orvan.sample/live_report.ocrash");
    ASSERT_TRUE(host::crashreporter::CrashReporter::ParseReport(std::vector<uint8_t>(bytes.begin(), bytes.end()), report, error))
        << error;
    EXPECT_EQ(report.signal.name, "UnhandledManagedException");
    ASSERT_TRUE(report.managedException);
    EXPECT_EQ(report.managedException->type, "ArgumentException");
    EXPECT_EQ(report.managedException->message, "JSON parse error: Missing a name for object member.");
    EXPECT_NE(report.managedException->stackTrace.find("SessionManager.Start"), std::string::npos)
        << report.managedException->stackTrace;

    const ProgramRun next = RunProgram(ORVAN_PLAYER_PATH, {runs.App().string(), "--host-frames", "2", "--host-home", home.string()},
        folder / "next.log");
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find("CrashReporter: saved pending crash report.\n"), std::string::npos) << next.output;
}

// Data the player can't read is named with the system's reason before the run ends: a data folder
// that is missing, not a folder or (for a user the permissions bind) unreadable, and a data file the
// scene refers to that was deleted.
TEST_F(LevelPlayRunTest, UnreadableDataIsNamedWithTheSystemsReason)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        void (*damage)(const fs::path& data);
        int status;
        std::vector<std::string> texts;   // in log order; {DATA} stands for the data folder
    };
    const std::string noManagers = "No GlobalGameManagers file was found at {DATA}, quitting player!";
    std::vector<Case> cases = {
        {"no-data", [](const fs::path& data) { fs::remove_all(data); }, 1,
            {"Can't read the data folder {DATA}: No such file or directory", noManagers}},
        {"data-file", [](const fs::path& data) {
             fs::remove_all(data);
             std::ofstream(data) << "x";
         }, 1, {"Can't read the data folder {DATA}: Not a directory", noManagers}},
        // The global managers' resource list names the map markers' label prefab there, so they are the first to
        // refer to it.
        {"no-shared-assets", [](const fs::path& data) { fs::remove(data / "sharedassets0.assets"); }, 3,
            {"The data file 'sharedassets0.assets' that '{DATA}/globalgamemanagers' refers to can't be read at "
             "{DATA}/sharedassets0.assets: No such file or directory",
                "Unhandled managed exception: ArgumentException: The Object you want to instantiate is null.\n"}},
    };
    // The permissions do not bind the superuser.
    if (geteuid() != 0)
        cases.push_back({"unreadable-data", [](const fs::path& data) { fs::permissions(data, fs::perms::none); }, 1,
            {"Can't read the data folder {DATA}: Permission denied", noManagers}});
    for (const Case& c : cases)
    {
        const fs::path app = folder / c.name;
        fs::copy(runs.App(), app, fs::copy_options::recursive);
        c.damage(app / "Data");
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
            {app.string(), "--host-frames", "10", "--host-home", (folder / (std::string(c.name) + "-home")).string()},
            folder / (std::string(c.name) + ".log"));
        std::error_code ignored;   // the folder back for the clean-up, where there is one
        fs::permissions(app / "Data", fs::perms::owner_all, fs::perm_options::add, ignored);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        size_t at = 0;
        for (std::string text : c.texts)
        {
            text = std::regex_replace(text, std::regex("\\{DATA\\}"), (app / "Data").string());
            const size_t found = run.output.find(text, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": no \"" << text << "\" after the earlier texts\n" << run.output;
            at = found == std::string::npos ? at : found + text.size();
        }
    }
}

// Copies of the level's data damaged by the project's mutator, as a user might damage them: each run ends with the
// line that names the damaged file (and what in it), in log order before the run's end, and without a sanitizer
// report. A level list saved with a byte-order mark is read as without it.
TEST_F(LevelPlayRunTest, DamagedDataFilesAreNamedByTheLineThatEndsOrRefusesThem)
{
    namespace fs = std::filesystem;
    const std::string setup = ReadFile(runs.App() / "Data" / "Raw" / "level_Second.json");
    const size_t cells = setup.find("\"cellListText\":\"");
    const size_t category = setup.find("\"category\"");
    ASSERT_NE(cells, std::string::npos) << setup;
    ASSERT_NE(category, std::string::npos) << setup;
    struct Case
    {
        std::string damage;   // the mutator's spec
        bool played;          // run from the input script, which reaches the second level's file
        int status;
        std::vector<std::string> texts;   // in log order; {DATA} stands for the copy's data folder
    };
    const std::string setupFile = "The level file '{DATA}/Raw/level_Second.json'";
    const Case cases[] = {
        {"Data/Raw/levels.json:cut=1", false, 3,
            {"The level list file '{DATA}/Raw/levels.json' is not valid JSON at line 1, column 2 (Missing a name for object member.).",
                "Unhandled managed exception: ArgumentException: JSON parse error: Missing a name for object member.\n"}},
        {"Data/Raw/levels.json:bom", false, 0, {"Loading the level list.", "Level: Box trigger enter"}},
        {"Data/sharedassets0.assets:cut=0", false, 3,
            {" of the data file 'sharedassets0.assets' that '{DATA}/globalgamemanagers' refers to can't be read: the file is damaged.",
                "Unhandled managed exception: ArgumentException: The Object you want to instantiate is null.\n"}},
        // The first level ends, the second one's file is refused, and nothing is thrown.
        {"Data/Raw/level_Second.json:cut=0", true, 0, {"Flow: level end", setupFile + " is empty."}},
        {"Data/Raw/level_Second.json:set=" + std::to_string(cells + 16) + "=120", true, 0,
            {"Flow: level end", setupFile + " is refused: its field 'cellListText' is missing or damaged."}},
        {"Data/Raw/level_Second.json:set=" + std::to_string(category + 1) + "=107", true, 0,
            {"Flow: level end", setupFile + " is refused: its field 'category' is missing or damaged."}},
    };
    std::vector<std::string> arguments = {ORVAN_MUTATE_DATA_TOOL, runs.App().string(), (folder / "mutants").string()};
    for (const Case& c : cases)
        arguments.insert(arguments.end(), {"--damage", c.damage});
    const ProgramRun made = RunProgram("python3", arguments, folder / "mutate.log");
    ASSERT_EQ(made.status, 0) << made.output;
    std::vector<std::string> copies;
    std::istringstream manifest(ReadFile(folder / "mutants" / "manifest.tsv"));
    for (std::string line; std::getline(manifest, line);)
        if (!line.empty() && line[0] != '#')
            copies.push_back(line.substr(0, line.find('\t')));
    ASSERT_EQ(copies.size(), std::size(cases));
    for (size_t i = 0; i < copies.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.damage);
        const fs::path app = folder / "mutants" / copies[i];
        std::vector<std::string> options = {app.string(), "--host-frames", c.played ? "330" : "30", "--host-seed", "1",
            "--host-home", (folder / (copies[i] + ".home")).string()};
        if (c.played)
            options.insert(options.end(), {"--host-input", runs.Input().string()});
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, options, folder / (copies[i] + ".log"));
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(^(==[0-9]+==ERROR|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:)")),
            std::vector<std::string>{});
        size_t at = 0;
        for (std::string text : c.texts)
        {
            text = std::regex_replace(text, std::regex("\\{DATA\\}"), (app / "Data").string());
            const size_t found = run.output.find(text, at);
            EXPECT_NE(found, std::string::npos) << "no \"" << text << "\" after the earlier texts\n" << run.output;
            at = found == std::string::npos ? at : found + text.size();
        }
        if (c.status == 0)
        {
            EXPECT_EQ(LinesMatching(run.output, std::regex("Exception")), std::vector<std::string>{}) << run.output;
        }
        if (c.played)
        {
            EXPECT_EQ(run.output.find("Loaded level Second"), std::string::npos) << run.output;
        }
    }
}
}  // namespace
