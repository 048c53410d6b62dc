/*
 * Reads the tracer state from the kernel's process status text and the processor count from the
 * scheduling affinity mask. An unreadable or unparsable status gives an empty result, not "not
 * traced".
 */
#include "Host/Darwin/SystemFacts.h"

#include <sched.h>

#include <fstream>
#include <sstream>

namespace host::darwin
{
std::optional<bool> ParseTracedFromStatus(const std::string& statusText)
{
    std::istringstream lines(statusText);
    std::string line;
    static const std::string kKey = "TracerPid:";
    while (std::getline(lines, line))
    {
        if (line.compare(0, kKey.size(), kKey) != 0)
            continue;
        // Extraction skips the blank after the colon: a value of 0 gives false, 412 gives true,
        // and text without a number gives empty.
        std::istringstream value(line.substr(kKey.size()));
        long pid = 0;
        if (!(value >> pid))
            return std::nullopt;
        return pid != 0;
    }
    return std::nullopt;
}

std::optional<bool> IsTracedByDebugger()
{
    std::ifstream file("/proc/self/status");
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return ParseTracedFromStatus(text.str());
}

int AffinityProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}
}
