#pragma once
// What every schedule call returns: the group and the version it will have once complete.
// A null handle counts as complete; so does a handle whose group has since been reused.
#include <cstdint>

struct JobGroup;

struct JobGroupHandle
{
    JobGroup* group = nullptr;
    uint32_t version = 0;

    bool IsNull() const { return group == nullptr; }
    void Clear()
    {
        group = nullptr;
        version = 0;
    }
    bool operator==(const JobGroupHandle& other) const { return group == other.group && version == other.version; }
};

using JobFunction = void (*)(void* userData);
using JobForEachFunction = void (*)(void* userData, uint32_t index);

// Flags of the schedule calls.
enum JobScheduleFlags : uint32_t
{
    kJobScheduleLazily = 0,
    // Push the group's jobs to the workers at once instead of queueing the group.
    kJobScheduleStartNow = 1 << 0,
    // Without a dependency handle the group depends on nothing rather than the queue's default.
    kJobScheduleNoDefaultDependency = 1 << 1,
};
