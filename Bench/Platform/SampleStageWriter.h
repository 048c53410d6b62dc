#pragma once
// Writes a stage of the sample-data tool into app for a benchmark's runs (the tool's output dropped).
#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvan::bench {

inline bool WriteSampleStage(const std::string& stage, const std::filesystem::path& app, const std::string& options = "")
{
    const std::string write = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' ") + stage + " '" + app.string() + "' " + options +
        " >/dev/null 2>&1";
    return std::system(write.c_str()) == 0;
}

}  // namespace orvan::bench
