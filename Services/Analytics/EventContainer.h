#pragma once
// The serialized analytics events that share one session header and one group text, in memory and
// as a folder of the archive ("ArchivedEvents"): the queue fills and saves them, the dispatcher loads
// them back, sends their events and deletes them. Touched only on the dispatcher's worker thread.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

namespace OrvanEngine::Analytics
{
struct EventContainer
{
    core::string folder;
    core::string name;    // empty until first saved or loaded
    void* owner = nullptr;
    core::string groupText;
    core::string sessionHeader;
    dynamic_array<core::string> eventTexts{kMemDynamicArray};
    dynamic_array<uint32_t> eventFlags{kMemDynamicArray};
    uint8_t inUse = 0;
    uint8_t dirty = 0;
    uint8_t headerDirty = 0;
    uint8_t partiallyDispatched = 0;
    uint64_t id = 0;    // creation seconds x 100000 + sequence; 0 until assigned
    uint32_t creationSeconds = 0;
    uint16_t sequence = 0;
    uint64_t consumed = 0;    // leading events already dispatched

    bool AddEvent(const core::string& text, uint32_t flags);
    bool Save();
    bool Load(const core::string& containerName, char* buffer, size_t bufferSize);
    void WriteProgress();
    void Reset();

    static bool IsDispatched(const core::string& folder, const core::string& name);
    static void MarkDispatched(const core::string& folder, const core::string& name);
    static void ParseId(const core::string& name, uint32_t& creationSeconds, uint16_t& sequence);
    static uint32_t SessionKey(const core::string& name);

private:
    void AssignId();
    void AddLoadedLine(const char* line, size_t length);
};

// Milliseconds since the Unix epoch.
uint64_t AnalyticsWallClockMilliseconds();
// The whole file, or false when it is missing or empty.
bool ReadWholeAnalyticsFile(const core::string& path, core::string& out);
}
