/*
 * Keeps a group of events as a folder of one-letter files and reads it back. In that folder "s"
 * holds the session header, "g" the group text, "e" one event per line, "c" their number, "p" how
 * many are consumed, and "d" marks the container as dispatched. AddEvent collects in memory, Save
 * names the folder and writes it, and Load rebuilds the container from the name. The folder name
 * itself carries creation time, sequence and a hash of the session header, so ParseId and
 * SessionKey need no file access.
 */
#include "Services/Analytics/EventContainer.h"

#include <atomic>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xxhash.h>

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Services/Analytics/AnalyticsFileFlags.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace OrvanEngine::Analytics
{
namespace
{
// The hash ends up in folder names, so another seed would give the same session header a different
// key than containers already on disk.
constexpr uint32_t kSessionHashSeed = 0x8F37154B;

// Shared by all containers in the process. It wraps from 65535 to 0, which keeps it below the
// 100000 that AssignId reserves for it.
std::atomic<uint16_t> s_Sequence{0};

// Writes the whole content from the start of the file, creating it (empty, kept out of backups) first.
bool WriteContainerFile(const core::string& folder, const char* file, const char* bytes, size_t size)
{
    const core::string path = AppendPathName(folder, file);
    FileSystemEntry entry(path.c_str());
    if (!entry.Exists())
    {
        if (!entry.CreateAsFile())
            return false;
    }
    // Set on each write, so a file that already existed gets the flags as well.
    entry.SetFileFlags(kAnalyticsNoBackupFlags, kAnalyticsNoBackupFlags);
    File out;
    if (!out.Open(path, kFileOpenReadWrite))
        return false;
    const bool written = size == 0 || out.Write(bytes, size) == size;
    out.Close();
    return written;
}

bool WriteContainerFile(const core::string& folder, const char* file, const core::string& text)
{
    return WriteContainerFile(folder, file, text.c_str(), text.size());
}

core::string FormatUnsigned(uint64_t value)
{
    // The largest 64-bit value has 20 digits, so 32 characters are enough.
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRIu64, value);
    return core::string(text);
}

// A line that does not start with "(digits)": as sscanf reads "(%u)".
void ParseEventLineSlowly(const char* line, size_t length, core::string& text, uint32_t& flags)
{
    flags = 0;
    const char* close = length > 0 && line[0] == '(' ? static_cast<const char*>(std::memchr(line, ')', length)) : nullptr;
    unsigned parsed = 0;
    // The piece up to the first ')' is copied because sscanf needs a terminated string and the
    // line has none. "( 7)x" gives flags 7 and text "x"; "(abc)x" holds no number and stays whole
    // with flags 0.
    if (close == nullptr || std::sscanf(core::string(line, static_cast<size_t>(close - line + 1)).c_str(), "(%u)", &parsed) != 1)
    {
        text.assign(line, length);
        return;
    }
    flags = parsed;
    text.assign(close + 1, length - static_cast<size_t>(close + 1 - line));
}
}

// One line of the events file: "(flags)text", or the text alone with flags 0.
void ParseEventLine(const char* line, size_t length, core::string& text, uint32_t& flags)
{
    if (length == 0 || line[0] != '(')
    {
        flags = 0;
        text.assign(line, length);
        return;
    }
    size_t i = 1;
    uint64_t value = 0;
    // Index 10 is the last one read, which allows ten digits, as many as 4294967295 has; the
    // 64-bit value cannot overflow and is range-checked afterwards. For "(12)abc" the loop stops
    // at index 3 with 12, leaving "abc" as the text.
    for (; i < length && i < 11 && line[i] >= '0' && line[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint64_t>(line[i] - '0');
    if (i == 1 || i >= length || line[i] != ')' || value > 0xFFFFFFFFu)
    {
        ParseEventLineSlowly(line, length, text, flags);
        return;
    }
    flags = static_cast<uint32_t>(value);
    text.assign(line + i + 1, length - i - 1);
}

uint64_t AnalyticsWallClockMilliseconds()
{
    // A clock set before 1970 gives 0 instead of a negative number turned into a huge unsigned
    // one.
    const int64_t ticks = GetCurrentCalendarTicks() - kUnixEpochCalendarTicks;
    return ticks > 0 ? static_cast<uint64_t>(ticks) / (kCalendarTicksPerSecond / 1000) : 0;
}

// Opening is the existence check: a container folder is read on every dispatch, and each extra
// look-up is a system call.
bool ReadWholeAnalyticsFile(const core::string& path, core::string& out)
{
    out = core::string();
    File in;
    if (!in.Open(path, kFileOpenRead))
        return false;
    char piece[1024];
    for (uint64_t position = 0;;)
    {
        const uint64_t got = in.Read(position, piece, sizeof(piece));
        if (got == 0)
            break;
        out.append(piece, static_cast<size_t>(got));
        position += got;
    }
    in.Close();
    // An empty file is reported like a missing one, so callers cannot tell the two apart.
    return !out.empty();
}

void EventContainer::AssignId()
{
    creationSeconds = static_cast<uint32_t>(AnalyticsWallClockMilliseconds() / 1000);
    sequence = s_Sequence.fetch_add(1, std::memory_order_relaxed);
    // Second 1700000000 with sequence 7 gives 170000000000007, which ParseId splits again by
    // dividing by 100000. An id of 0 means that none has been assigned yet.
    id = static_cast<uint64_t>(creationSeconds) * 100000 + sequence;
}

bool EventContainer::AddEvent(const core::string& text, uint32_t flags)
{
    // Texts and flags are parallel arrays and must grow together, as Save pairs them by index.
    eventTexts.push_back(text);
    eventFlags.push_back(flags);
    if (id == 0)
        AssignId();
    dirty = 1;
    return true;
}

bool EventContainer::Save()
{
    // The name is made once and then kept, so later saves go to the same folder even if the
    // session header has changed since. It looks like "170000000000007.0000001f": the id, a point
    // and eight hex digits.
    if (name.empty())
    {
        if (id == 0)
            AssignId();
        char text[48];
        std::snprintf(text, sizeof(text), "%" PRIu64 ".%08x", id,
            XXH32(sessionHeader.c_str(), sessionHeader.size(), kSessionHashSeed));
        name = text;
    }
    const core::string path = AppendPathName(folder, name);
    if (!IsDirectoryCreated(path))
    {
        // The archive folder itself must already be there.
        if (!IsDirectoryCreated(folder) || !CreateDirectory(path))
            return false;
    }
    bool headerWritten = true;
    if (headerDirty)
    {
        headerWritten = WriteContainerFile(path, "s", sessionHeader);
        if (!groupText.empty())
            WriteContainerFile(path, "g", groupText);
    }
    // No "p" file means nothing is consumed yet; Load reads its absence as 0.
    if (consumed != 0)
        WriteContainerFile(path, "p", FormatUnsigned(consumed));
    WriteContainerFile(path, "c", FormatUnsigned(eventTexts.size()));
    core::string lines(kMemString);
    for (size_t i = 0; i < eventTexts.size(); ++i)
    {
        // Flags 3 with text "{}" become "(3){}", while flags 0 write the text alone. The line feed
        // ends an event, so a text must not contain one, or Load would split it.
        if (eventFlags[i] != 0)
        {
            char prefix[16];
            std::snprintf(prefix, sizeof(prefix), "(%u)", eventFlags[i]);
            lines.append(prefix, std::strlen(prefix));
        }
        lines.append(eventTexts[i].c_str(), eventTexts[i].size());
        lines.append("\n", 1);
    }
    // An empty container still gets its file, but does not count as having saved events.
    const bool eventsWritten = WriteContainerFile(path, "e", lines) && !eventTexts.empty();
    if (!headerWritten && !eventsWritten)
        return false;
    dirty = 0;
    headerDirty = 0;
    return true;
}

// Needs `folder` to be set. The caller's buffer is only working space for reading "e", and events
// already in memory are replaced.
bool EventContainer::Load(const core::string& containerName, char* buffer, size_t bufferSize)
{
    ParseId(containerName, creationSeconds, sequence);
    id = static_cast<uint64_t>(creationSeconds) * 100000 + sequence;
    name = containerName;
    eventTexts.clear_dealloc();
    eventFlags.clear_dealloc();
    const core::string path = AppendPathName(folder, name);
    const core::string eventsPath = AppendPathName(path, "e");

    bool eventsRead = false;
    File in;
    if (bufferSize > 0 && in.Open(eventsPath, kFileOpenRead))
    {
        // Lines within one buffer are parsed where they are; only a line cut by the buffer's end
        // is carried over.
        core::string carried(kMemString);
        for (uint64_t position = 0;;)
        {
            const uint64_t got = in.Read(position, buffer, bufferSize);
            if (got == 0)
                break;
            eventsRead = true;
            position += got;
            const size_t size = static_cast<size_t>(got);
            size_t start = 0;
            // The search is bounded by what was read, as the buffer has no terminator. With 8
            // bytes, "ab\ncdefg" yields "ab" and carries "cdefg"; if the next read is "h\nx", it
            // completes "cdefgh", and "x" is dropped.
            while (const char* end = static_cast<const char*>(std::memchr(buffer + start, '\n', size - start)))
            {
                const size_t stop = static_cast<size_t>(end - buffer);
                if (carried.empty())
                    AddLoadedLine(buffer + start, stop - start);
                else
                {
                    carried.append(buffer + start, stop - start);
                    AddLoadedLine(carried.c_str(), carried.size());
                    carried = core::string();
                }
                start = stop + 1;
            }
            carried.append(buffer + start, size - start);
        }
        // A last line without its line feed was not written whole: it is dropped.
        in.Close();
    }
    const bool headerRead = ReadWholeAnalyticsFile(AppendPathName(path, "s"), sessionHeader);
    ReadWholeAnalyticsFile(AppendPathName(path, "g"), groupText);
    core::string progress;
    consumed = ReadWholeAnalyticsFile(AppendPathName(path, "p"), progress) ? std::strtoull(progress.c_str(), nullptr, 10) : 0;
    // Either the header or some event data is enough; group text and progress are optional.
    if (!headerRead && !eventsRead)
        return false;
    dirty = 0;
    headerDirty = 0;
    return true;
}

void EventContainer::AddLoadedLine(const char* line, size_t length)
{
    if (length == 0)
        return;
    // Parsed in place: one allocation per event.
    if (!eventTexts.resize_initialized(eventTexts.size() + 1))
        return;
    uint32_t flags = 0;
    ParseEventLine(line, length, eventTexts.back(), flags);
    eventFlags.push_back(flags);
}

// Rewrites "p" alone, so progress can be recorded without writing the events again. The container
// must already have its name from Save or Load.
void EventContainer::WriteProgress()
{
    WriteContainerFile(AppendPathName(folder, name), "p", FormatUnsigned(consumed));
}

// `folder` is kept. The empty name and the zero id make the container take a new identity when it
// is next filled or saved.
void EventContainer::Reset()
{
    name = core::string();
    sessionHeader = core::string();
    groupText = core::string();
    eventTexts.clear_dealloc();
    eventFlags.clear_dealloc();
    id = 0;
    creationSeconds = 0;
    sequence = 0;
    inUse = dirty = headerDirty = partiallyDispatched = 0;
    consumed = 0;
}

// The marker's existence is the whole answer; its content is not read. Load does not look at it,
// so a caller has to ask here.
bool EventContainer::IsDispatched(const core::string& folder, const core::string& name)
{
    return IsFileCreated(AppendPathName(AppendPathName(folder, name), "d"));
}

void EventContainer::MarkDispatched(const core::string& folder, const core::string& name)
{
    const core::string path = AppendPathName(folder, name);
    // Without this check a marker would be attempted for a container whose folder is already gone.
    if (IsDirectoryCreated(path))
        CreateEmptyFile(AppendPathName(path, "d"));
}

void EventContainer::ParseId(const core::string& name, uint32_t& seconds, uint16_t& containerSequence)
{
    const char* text = name.c_str();
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    uint64_t value = 0;
    // Stops at the point before the hash. A name that does not start with digits gives 0 for both
    // parts.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint64_t>(*text - '0');
    seconds = static_cast<uint32_t>(value / 100000);
    containerSequence = static_cast<uint16_t>(value % 100000);
}

// Containers with the same session header share this key. "170000000000007.0000001f" gives 31, and
// a name without a point gives 0.
uint32_t EventContainer::SessionKey(const core::string& name)
{
    const char* point = std::strchr(name.c_str(), '.');
    return point != nullptr ? static_cast<uint32_t>(std::strtoul(point + 1, nullptr, 16)) : 0;
}
}
