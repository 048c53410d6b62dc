#pragma once
// Writes a stage of the sample-data tool into app for a benchmark's runs (the tool's output dropped).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace orvan::bench {

inline bool WriteSampleStage(const std::string& stage, const std::filesystem::path& app, const std::string& options = "")
{
    const std::string write = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' ") + stage + " '" + app.string() + "' " + options +
        " >/dev/null 2>&1";
    return std::system(write.c_str()) == 0;
}

// The stage with those options written once for the whole benchmark program: the players only read an app (they
// keep their progress in homes of their own), so the benchmarks that play the same stage share one copy. The app's
// path, or an empty path when it could not be written.
inline std::filesystem::path SharedSampleStage(const std::string& stage, const std::string& options = "")
{
    struct Folder
    {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("orvan-bench-stages-" + std::to_string(getpid()));
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static const Folder folder;
    static std::map<std::string, std::filesystem::path> written;
    const std::string key = stage + " " + options;
    if (const auto found = written.find(key); found != written.end())
        return found->second;
    const std::filesystem::path app = folder.path / ("app-" + std::to_string(written.size()));
    return written.emplace(key, WriteSampleStage(stage, app, options) ? app : std::filesystem::path()).first->second;
}

}  // namespace orvan::bench
