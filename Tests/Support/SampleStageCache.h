#pragma once
// Runs of the sample-data tool for a test program. The tool writes the same bytes for the same stage and options on
// every run, and a start of the sanitizer-built tool costs far more than copying what it wrote: so the first run of a
// stage and its options in a process is kept, and a later run asking for the same into a new or empty folder gets a
// copy of it (and the same status and output) instead of another start of the tool. A folder that already holds files
// always gets a real run: the tool keeps some of what it finds there.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace orvan::test
{
struct SampleStageRun
{
    int status = -1;
    std::string output;    // stdout and stderr together
};

namespace sample_stage_cache
{
// Where the kept stages live, removed at exit by the process that made it (a forked death-test child that exits
// normally must not remove its parent's folder).
class KeptStages
{
public:
    ~KeptStages()
    {
        if (!m_Root.empty() && getpid() == m_Owner)
        {
            std::error_code error;
            std::filesystem::remove_all(m_Root, error);
        }
    }

    struct Kept
    {
        std::filesystem::path folder;
        std::string writtenTo;    // the folder the kept run wrote, as its output names it
        std::string output;
    };

    std::mutex mutex;
    std::map<std::string, Kept> stages;

    // A new folder for one kept stage, or an empty path when none can be made.
    std::filesystem::path NewFolder()
    {
        if (m_Root.empty())
        {
            std::error_code error;
            std::string pattern = (std::filesystem::temp_directory_path(error) / "orvan-stages-XXXXXX").string();
            if (error || mkdtemp(pattern.data()) == nullptr)
                return {};
            m_Root = pattern;
            m_Owner = getpid();
        }
        // Named by the process too: a forked child that writes a stage must not take a name its parent will use.
        return m_Root / (std::to_string(getpid()) + "-" + std::to_string(m_Made++));
    }

private:
    std::filesystem::path m_Root;
    pid_t m_Owner = 0;
    size_t m_Made = 0;
};

inline KeptStages& Stages()
{
    static KeptStages stages;
    return stages;
}

inline std::string Key(const char* tool, const std::vector<std::string>& arguments)
{
    std::string key = tool;
    for (size_t i = 0; i < arguments.size(); ++i)
        if (i != 1)
            key += std::string(1, '\0') + arguments[i];
    return key;
}

inline bool IsNewOrEmptyFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
        return !error;
    return std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error) && !error;
}

inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a program with its stdout and stderr into the file `output` and reads them back. Arguments must not contain
// single quotes.
inline SampleStageRun RunTool(const char* tool, const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
    std::string command = std::string("'") + tool + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " >'" + output.string() + "' 2>&1";
    SampleStageRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = ReadWhole(output);
    return run;
}
}

// Runs `tool STAGE APP_FOLDER [options]` with its output into the file `output`, as a real run would leave them.
inline SampleStageRun RunSampleStageTool(const char* tool, const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
    namespace fs = std::filesystem;
    using namespace sample_stage_cache;
    if (arguments.size() < 2 || !IsNewOrEmptyFolder(arguments[1]))
        return RunTool(tool, arguments, output);
    KeptStages& kept = Stages();
    const std::string key = Key(tool, arguments);
    std::lock_guard lock(kept.mutex);
    const fs::path app = arguments[1];
    if (auto found = kept.stages.find(key); found != kept.stages.end())
    {
        std::error_code error;
        fs::create_directories(app, error);
        if (!error)
            fs::copy(found->second.folder, app, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (!error)
        {
            SampleStageRun run{0, found->second.output};
            ReplaceAll(run.output, found->second.writtenTo, app.string());
            std::ofstream(output, std::ios::binary) << run.output;
            return run;
        }
        // Whatever kept the copy from being made, the tool itself decides.
        fs::remove_all(app, error);
        return RunTool(tool, arguments, output);
    }
    SampleStageRun run = RunTool(tool, arguments, output);
    if (run.status != 0)
        return run;
    const fs::path folder = kept.NewFolder();
    std::error_code error;
    if (folder.empty())
        return run;
    fs::copy(app, folder, fs::copy_options::recursive, error);
    if (error)
        fs::remove_all(folder, error);
    else
        kept.stages[key] = {folder, app.string(), run.output};
    return run;
}

// The same for callers that only need to know whether the stage was written.
inline bool WriteSampleDataStage(const char* tool, const std::string& stage, const std::string& app)
{
    return RunSampleStageTool(tool, {stage, app}, "/dev/null").status == 0;
}
}
