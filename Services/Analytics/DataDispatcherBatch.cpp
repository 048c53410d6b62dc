// Packing container events into one request body, and the walk over the containers to take.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Services/Analytics/DataDispatcher.h"

namespace OrvanEngine::Analytics
{
namespace
{
// Looks only at the first and last characters and does not parse what lies between: "{}" passes,
// while an empty text or a lone "{" fails. SelectEvents skips and counts what fails here.
bool IsJsonObjectText(const core::string& text)
{
    return !text.empty() && text.c_str()[0] == '{' && text.c_str()[text.size() - 1] == '}';
}

// The format a group text names (its leading decimal number, 0 to 3), else the default.
int32_t GroupFormat(const core::string& group, uint32_t defaultFormat)
{
    const char* text = group.c_str();
    // The digit test comes first because strtoul would also accept leading blanks or a sign. "2|x"
    // gives 2, while "12", "x" and an empty text give the default.
    if (*text < '0' || *text > '9')
        return static_cast<int32_t>(defaultFormat);
    const unsigned long value = std::strtoul(text, nullptr, 10);
    return value <= 3 ? static_cast<int32_t>(value) : static_cast<int32_t>(defaultFormat);
}

void AppendText(core::string& out, const core::string& text)
{
    out.append(text.c_str(), text.size());
}

void AppendText(core::string& out, const char* text)
{
    out.append(text, std::strlen(text));
}
}

// Each pass takes events from one container, after testing whether the batch must end. eventsText
// is appended to and not cleared, and SelectEvents reads its emptiness as "no event yet", so it
// has to arrive empty. A byteBudget of 0 means no byte limit, whereas an eventBudget of 0 ends the
// batch at once.
void DataDispatcher::AssembleBatch(uint32_t eventBudget, uint64_t byteBudget, core::string& eventsText, core::string& header)
{
    const DispatchConfig& dispatchConfig = *CurrentConfig();
    ResetBatch();
    core::string group(kMemString);
    uint64_t used = 0;
    while (batchStatus == kBatchNone)
    {
        if (currentContainer == nullptr)
            currentContainer = NextContainer();
        uint64_t allowance = 0;
        if (eventBudget == 0)
            batchStatus = kBatchEventBudget;
        else if (batchFormat == 3)
            batchStatus = kBatchSingleEvent;
        else if (byteBudget != 0 && used >= byteBudget)
            batchStatus = kBatchByteBudget;
        else if (currentContainer == nullptr)
            batchStatus = kBatchNoContainer;
        if (batchStatus != kBatchNone)
            break;
        // An oversized first event can push used past byteBudget, but the used >= byteBudget test
        // has then already ended the batch, so this subtraction cannot wrap.
        if (byteBudget != 0)
            allowance = byteBudget - used;

        EventContainer& container = *currentContainer;
        const uint32_t key = EventContainer::SessionKey(container.name);
        // Counts changes of key, not distinct keys: in the order A, B, A the second A is counted
        // again.
        if (key != lastSessionKey)
        {
            lastSessionKey = key;
            ++sessions;
        }
        if (batchEvents != 0)
        {
            // One body has one header, so another session ends the batch. Its container stays in
            // currentContainer with nothing consumed.
            if (key != batchSessionKey)
            {
                batchStatus = kBatchOtherSession;
                break;
            }
            // The whole text is compared, not just the format: "2|a" and "2|b" need separate
            // batches because a batch has a single URL.
            if (container.groupText != group)
            {
                batchStatus = kBatchOtherGroup;
                break;
            }
        }
        else
        {
            // Also after sources that gave only skipped events: the header always belongs to the
            // session whose events the body carries.
            batchSessionKey = key;
            group = container.groupText;
            header = container.sessionHeader;
        }
        batchFormat = GroupFormat(group, dispatchConfig.defaultFormat);
        if (const char* bar = std::strchr(group.c_str(), '|'); bar != nullptr && bar[1] != '\0')
            batchUrl = core::string(bar + 1);

        const uint64_t total = container.eventTexts.size();
        // Clamped at zero, since the unsigned subtraction would wrap if consumed were beyond
        // total.
        const uint64_t remaining = container.consumed < total ? total - container.consumed : 0;
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(eventBudget, remaining));
        TakenEvents selected;
        // Takes one event without the object check or the byte allowance. The batchFormat == 3
        // test at the top of the next pass then ends the batch.
        if (batchFormat == 3)
        {
            if (count != 0)
            {
                const core::string& text = container.eventTexts[static_cast<size_t>(container.consumed)];
                AppendText(eventsText, text);
                selected.taken = 1;
                selected.bytes = text.size();
            }
        }
        else
            selected = SelectEvents(container, count, allowance, eventsText);

        batchEvents += selected.taken;
        batchInvalidEvents += selected.skipped;
        batchLastContainer = container.name;
        // Skipped events count as consumed too, so they are not examined again. With 5 events, 2
        // consumed and an event budget of 2, step is 2; 4 is below 5, so the container stays
        // current with consumed at 4.
        const uint64_t step = uint64_t(selected.taken) + selected.skipped;
        if (step + container.consumed < total)
        {
            container.inUse = 1;
            container.partiallyDispatched = 1;
            container.consumed += step;
            // Events are left but the next one does not fit the allowance. Without this status the
            // loop would retry the same event forever.
            if (step == 0)
                batchStatus = kBatchNothingTaken;
        }
        else
        {
            // A container without events lands here as well, as 0 < 0 is false. Clearing
            // currentContainer makes the next pass ask for another container, and PopName must go
            // with it or the walk would offer the same name again.
            sentContainers.push_back(container.name);
            container.Reset();
            currentContainer = nullptr;
            PopName();
        }
        // Cannot wrap, because count was capped at eventBudget. Skipped events use up none of the
        // budget.
        eventBudget -= selected.taken;
        used += selected.bytes;
    }
    // The default applies only when no group text supplied a URL after its bar.
    if (batchUrl.empty())
        batchUrl = batchFormat == 1 ? dispatchConfig.url : dispatchConfig.newUrl;
}

// Walks at most count events from container.consumed; the caller guarantees that range exists.
// taken plus skipped is the distance walked, which the caller adds to consumed. Example for format
// 0 with an allowance of 100 and events of 40, 40 and 30 bytes: the first two bring bytes to 82
// with their newlines, then 82 + 30 exceeds 99 and the walk stops with two taken.
DataDispatcher::TakenEvents DataDispatcher::SelectEvents(const EventContainer& container, uint32_t count, uint64_t allowance,
    core::string& eventsText)
{
    TakenEvents selected;
    const size_t first = static_cast<size_t>(container.consumed);
    for (size_t i = first; i < first + count; ++i)
    {
        const core::string& text = container.eventTexts[i];
        if (!IsJsonObjectText(text))
        {
            ++selected.skipped;
            continue;
        }
        const uint64_t length = text.size();
        // Unsigned: no allowance (0) never stops; a first event goes whatever its size.
        if (!eventsText.empty() && selected.bytes + length > allowance - 1)
            break;
        // Testing eventsText rather than selected.taken also puts a comma between the events of
        // two containers. The separator byte is covered by the "allowance - 1" in the test above.
        if (batchFormat == 1 && !eventsText.empty())
        {
            AppendText(eventsText, ",");
            ++selected.bytes;
        }
        AppendText(eventsText, text);
        selected.bytes += length;
        if (batchFormat == 0 || batchFormat == 2)
        {
            AppendText(eventsText, "\n");
            ++selected.bytes;
        }
        ++selected.taken;
    }
    return selected;
}

// Uses the batchFormat left by AssembleBatch, so it has to run after it. The header is inserted as
// raw text without quoting or escaping, so it must already be JSON. Header and wrapping are not
// part of the byte count that AssembleBatch keeps.
void DataDispatcher::BuildBody(const core::string& header, const core::string& eventsText)
{
    const DispatchConfig& dispatchConfig = *CurrentConfig();
    batchBody = core::string();
    // Format 3 sends the event text alone; the header is dropped.
    if (batchFormat == 3)
    {
        batchBody = eventsText;
        return;
    }
    if (batchFormat == 1)
    {
        AppendText(batchBody, "{");
        if (!header.empty())
        {
            AppendText(batchBody, "\"");
            AppendText(batchBody, dispatchConfig.headerKey);
            AppendText(batchBody, "\":");
            AppendText(batchBody, header);
        }
        if (!eventsText.empty())
        {
            // The comma is needed only when a header member was written before this one.
            if (!header.empty())
                AppendText(batchBody, ",");
            AppendText(batchBody, "\"");
            AppendText(batchBody, dispatchConfig.eventsKey);
            AppendText(batchBody, "\":");
            AppendText(batchBody, eventsText);
        }
        AppendText(batchBody, "}");
        return;
    }
    // The remaining formats are line based: the header becomes a first line of its own, and
    // SelectEvents has already ended each event with a newline.
    if (!header.empty())
    {
        AppendText(batchBody, "{\"");
        AppendText(batchBody, dispatchConfig.commonKey);
        AppendText(batchBody, "\":");
        AppendText(batchBody, header);
        AppendText(batchBody, "}\n");
    }
    AppendText(batchBody, eventsText);
}

// Returns a pointer to the member workContainer, so the next call overwrites the previous result.
// The name of a returned container stays at the front of the walk until AssembleBatch has used it
// up and calls PopName.
EventContainer* DataDispatcher::NextContainer()
{
    core::string next(kMemString);
    while (PeekNextName(next))
    {
        workContainer.Reset();
        if (IsExpired(next))
            ++expiredThisBatch;
        else if (EventContainer::IsDispatched(archiveFolder, next))
            ++droppedContainers;
        else if (workContainer.Load(next, transferBuffer, transferBufferSize))
            return &workContainer;
        else
            ++badContainersThisBatch;
        // Reached only by containers that are expired, already dispatched or unreadable. Popping
        // the name is what lets the loop advance and end.
        DeleteContainer(next);
        PopName();
    }
    return nullptr;
}

// Gives the front name without removing it; repeated calls return the same name until PopName.
// scanState moves one way here, from not listed through the archive listing to the memory queue,
// so the folder is read once.
bool DataDispatcher::PeekNextName(core::string& next)
{
    if (scanState == kScanNotListed)
    {
        scanState = kScanListing;
        PathSet entries;
        GetFolderContents(archiveFolder, entries, kFolderContentsFullPaths);
        archiveListing.clear_dealloc();
        for (const core::string& entry : entries)
            if (IsDirectoryCreated(entry))
                archiveListing.push_back(GetLastPathNameComponent(entry));
        // Orders by number, so "9" comes before "10", which text order would reverse. A name
        // without leading digits counts as 0. The sort must precede std::unique, which compares
        // neighbours only.
        auto number = [](const core::string& name) { return std::strtoull(name.c_str(), nullptr, 10); };
        std::stable_sort(archiveListing.begin(), archiveListing.end(),
            [&](const core::string& a, const core::string& b) { return number(a) < number(b); });
        // Two folders of one id would be sent twice: one is kept.
        auto last = std::unique(archiveListing.begin(), archiveListing.end(),
            [&](const core::string& a, const core::string& b) { return number(a) == number(b); });
        archiveListing.resize_uninitialized(static_cast<size_t>(last - archiveListing.begin()));
        foundPastContainers = static_cast<uint32_t>(archiveListing.size());
        listingCursor = 0;
    }
    if (scanState == kScanListing)
    {
        if (listingCursor < archiveListing.size() && archiveListing[listingCursor] != openContainerName)
        {
            next = archiveListing[listingCursor];
            return true;
        }
        // Exhausted, or reached the container still being written: the rest comes through memory.
        archiveListing.clear_dealloc();
        listingCursor = 0;
        scanState = kScanMemoryQueue;
    }
    if (memoryQueue.empty())
        return false;
    next = memoryQueue[0];
    return true;
}

// Removes the name PeekNextName last gave, and counts it whether it was sent or discarded. The
// archive listing advances by cursor, the memory queue by shifting its entries.
void DataDispatcher::PopName()
{
    if (scanState == kScanListing)
    {
        ++containers;
        // scanState stays at kScanListing; the next PeekNextName finds the list empty and moves on
        // to the memory queue.
        if (++listingCursor >= archiveListing.size())
        {
            archiveListing.clear_dealloc();
            listingCursor = 0;
        }
    }
    else if (scanState == kScanMemoryQueue && !memoryQueue.empty())
    {
        // Shifting keeps the queue in order, with the next name at index 0.
        for (size_t i = 1; i < memoryQueue.size(); ++i)
            memoryQueue[i - 1] = std::move(memoryQueue[i]);
        memoryQueue.pop_back();
        ++containers;
    }
}

void DataDispatcher::WriteStatistics(JsonWriteTransfer& writer) const
{
    const struct
    {
        const char* name;
        uint64_t value;
    } wide[] = {
        {"dispatched_bytes", dispatchedBytes},
        {"min_dispatched_bytes", minDispatchedBytes},
        {"max_dispatched_bytes", maxDispatchedBytes},
    };
    // The 32-bit fields are split in two lists so that the 64-bit ones can be written between
    // them, keeping one fixed field order.
    const struct
    {
        const char* name;
        uint32_t value;
    } before[] = {{"found_past_containers", foundPastContainers}, {"received_recent_containers", receivedRecentContainers}},
      after[] = {
          {"dispatched_events", dispatchedEvents},
          {"min_dispatched_events", minDispatchedEvents},
          {"max_dispatched_events", maxDispatchedEvents},
          {"dispatched_containers", dispatchedContainers},
          {"dispatched_sessions", dispatchedSessions},
          {"max_retries", maxRetries},
          {"sessions", sessions},
          {"containers", containers},
          {"events", events},
          {"bad_containers", badContainers},
          {"expired_containers", expiredContainers},
          {"bad_events", badEvents},
          {"dropped_bad_events", droppedBadEvents},
          {"dropped_containers", droppedContainers},
          {"max_continuous_request", maxContinuousRequest},
          {"continuous_limit_reached", continuousLimitReached},
      };
    for (const auto& field : before)
        JsonWriteUInt32Field(writer, &field.value, field.name, 0);
    for (const auto& field : wide)
        JsonWriteUInt64Field(writer, &field.value, field.name, 0);
    for (const auto& field : after)
        JsonWriteUInt32Field(writer, &field.value, field.name, 0);
    const struct
    {
        const char* name;
        const std::unordered_map<uint32_t, uint32_t>* map;
    } maps[] = {{"response", &responseCount}, {"min_response_in_ms", &minResponseMs}, {"max_response_in_ms", &maxResponseMs}};
    for (const auto& map : maps)
    {
        writer.BeginObject(map.name);
        for (const auto& [status, value] : *map.map)
        {
            // The status becomes the field name; 16 characters hold the ten digits of the largest
            // uint32_t and the terminator. The entries follow the map's iteration order, which is
            // unspecified.
            char name[16];
            std::snprintf(name, sizeof(name), "%u", status);
            JsonWriteUInt32Field(writer, &value, name, 0);
        }
        writer.EndObject();
    }
    JsonWriteUInt32Field(writer, &lastResponse, "last_response", 0);
}
}
