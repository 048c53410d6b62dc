#pragma once
// Facts about the process and the machine that the platform answers through kernel queries.
#include <optional>
#include <string>

namespace host::darwin
{
// Whether a debugger traces this process; empty when the process record cannot be read.
std::optional<bool> IsTracedByDebugger();
// Same, read from a process status text ("TracerPid:" line); empty when the line is missing.
std::optional<bool> ParseTracedFromStatus(const std::string& statusText);

// Processors this process may run on (at least 1).
int AffinityProcessorCount();

// The machine facts the host reports; the device profile fills them, the affinity count
// stands in for a profile without a processor count.
struct SystemFacts
{
    std::string model = "iPhone10,1";
    std::string architecture = "arm64";
    int processorCount = 0;    // 0: use the affinity count

    int EffectiveProcessorCount() const { return processorCount > 0 ? processorCount : AffinityProcessorCount(); }
};
}
