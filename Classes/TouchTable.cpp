#include "Classes/TouchTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "Host/Foundation/Log.h"

namespace
{
using host::uikit::Touch;
using host::uikit::View;

constexpr int32_t kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3, kCancelled = 4;
constexpr int32_t kStylus = 2, kIndirect = 1;

bool IsFinished(int32_t phase) { return phase == kEnded || phase == kCancelled; }
// A held record whose finger has neither ended nor been told to end: every event checks these are still reported.
bool IsOpen(const TouchRecord& record) { return !IsFinished(record.phase) && !IsFinished(record.pendingPhase); }

// Where each finger's latest record is, keyed by the finger's object: an open-addressed table with
// a short probe. An entry only names a candidate; the record itself says whether it still holds the
// finger. Only a finger's latest record can take events or be open, so an entry whose record was
// freed can go. Once a live entry has been pushed out, fingers without an entry are looked for in the
// table itself.
class FingerIndex
{
public:
    // The slot of the latest record made for `touch`, or -1 when it has no entry.
    int Find(const Touch* touch) const
    {
        const size_t home = Home(touch);
        for (size_t probe = 0; probe < kProbes; ++probe)
        {
            const Entry& entry = m_Entries[(home + probe) & kMask];
            if (entry.touch == touch)
                return entry.slot;
        }
        return -1;
    }
    // Whether every finger whose latest record still holds it has its entry, so that a finger without
    // one has no record that takes events.
    bool Complete() const { return m_Complete; }

    // Names `slot` as `touch`'s latest record. Reuses the finger's own entry, else one that is empty or
    // whose record no longer holds its finger, else pushes out the first entry of the probe.
    void Remember(const Touch* touch, int slot, const TouchRecord* records)
    {
        const size_t home = Home(touch);
        Entry* spare = nullptr;
        for (size_t probe = 0; probe < kProbes; ++probe)
        {
            Entry& entry = m_Entries[(home + probe) & kMask];
            if (entry.touch == touch)
            {
                entry.slot = slot;
                return;
            }
            if (!spare && (!entry.touch || records[entry.slot].touch.get() != entry.touch))
                spare = &entry;
        }
        if (!spare)
        {
            spare = &m_Entries[home];
            m_Complete = false;
        }
        spare->touch = touch;
        spare->slot = slot;
    }

    void Clear()
    {
        m_Entries.fill({});
        m_Complete = true;
    }

private:
    static constexpr size_t kEntries = 256, kMask = kEntries - 1, kProbes = 8;
    struct Entry
    {
        const Touch* touch = nullptr;
        int32_t slot = 0;
    };
    // Objects are 16-byte aligned and those of one allocator a small stride apart: the address bits
    // above the alignment, folded with those of its page.
    static size_t Home(const Touch* touch)
    {
        const uintptr_t bits = reinterpret_cast<uintptr_t>(touch);
        return size_t((bits >> 4) ^ (bits >> 12)) & kMask;
    }

    std::array<Entry, kEntries> m_Entries{};
    bool m_Complete = true;
};

struct TouchTables
{
    std::array<TouchRecord, kTouchTableSize> live{};
    int liveCount = 0;
    // Each live record's finger while the record is open, else null.
    std::array<const Touch*, kTouchTableSize> open{};
    // The same fingers packed in slot order, rebuilt when a record opens or closes: the per-event
    // check for fingers no longer reported compares them with the event's set one for one.
    std::array<const Touch*, kTouchTableSize> openInOrder{};
    int openCount = 0;
    bool openChanged = false;
    // The serial of the last event whose set of touches named the record's finger.
    std::array<uint32_t, kTouchTableSize> reportedIn{};
    uint32_t eventSerial = 0;
    FingerIndex fingers;
    // What scripts read holds no touch: it outlives nothing but the frame.
    std::array<TouchPublicRecord, kTouchTableSize> snapshot{};
    int snapshotCount = 0;
    uint32_t frameNumber = 0;
    bool legacyEnabled = false;
    bool preciseStylusSampling = false;
    std::vector<std::shared_ptr<View>> trackedInMainView;
    std::vector<std::shared_ptr<View>> ignored;
    bool anyViewRegistered = false;
    TouchTableEnvironment environment;

    std::recursive_mutex accelerationLock;
    float lastAcceleration[3] = {};
};

[[gnu::always_inline]] inline TouchTables& Tables()
{
    static TouchTables tables;
    return tables;
}

bool ListsView(const std::vector<std::shared_ptr<View>>& views, const View* view)
{
    for (const std::shared_ptr<View>& v : views)
        if (v.get() == view)
            return true;
    return false;
}

// Both locations of a finger in `view` (points, top-left) as screen pixels with the origin
// bottom-left. The two divisions of each axis go as one pair. A view without size yet gives 0
// rather than an infinite position.
void ToScreen(float width, float height, const View* view, host::uikit::Point location, host::uikit::Point previous,
              float out[2], float previousOut[2])
{
    using Pair = double __attribute__((vector_size(2 * sizeof(double))));
    const host::uikit::Size extent = view ? view->Bounds().size : host::uikit::Size{};
    if (extent.width > 0.0)
    {
        const Pair x = Pair{width * location.x, width * previous.x} / extent.width;
        out[0] = float(x[0]);
        previousOut[0] = float(x[1]);
    }
    else
        out[0] = previousOut[0] = 0.0f;
    if (extent.height > 0.0)
    {
        const Pair y = height * (1.0 - Pair{location.y, previous.y} / extent.height);
        out[1] = float(y[0]);
        previousOut[1] = float(y[1]);
    }
    else
        out[1] = previousOut[1] = 0.0f;
}

void ResetRecord(TouchRecord& record, int32_t phase)
{
    record.movement[0] = record.movement[1] = 0.0f;
    record.elapsed = 0.0f;
    record.tapCount = 0;
    record.phase = phase;
    record.pendingPhase = 0;
    record.pressure = 1.0f;
    record.pressureLimit = 1.0f;
    record.altitudeAngle = 0.0f;
    record.azimuthAngle = 0.0f;
}

// Whether a record holding the finger takes its next event: one that ended or was told to end
// waits to be freed, and a finger that ended this frame and touches again gets a new record.
bool TakesEvents(const TouchRecord& record, uint32_t frame)
{
    return !IsFinished(record.pendingPhase) && !(record.frame >= frame && IsFinished(record.phase));
}

// Of the records holding a finger only the latest can take events: a new one is made only when
// none does, and one that stops taking them never does again before it is freed.
int FindRecord(TouchTables& tables, const Touch* touch, uint32_t frame)
{
    const int indexed = tables.fingers.Find(touch);
    if (indexed >= 0)
    {
        const TouchRecord& record = tables.live[size_t(indexed)];
        return record.touch.get() == touch && TakesEvents(record, frame) ? indexed : -1;
    }
    if (tables.fingers.Complete())
        return -1;
    for (int i = 0; i < tables.liveCount; ++i)
    {
        const TouchRecord& record = tables.live[size_t(i)];
        if (record.touch.get() == touch && TakesEvents(record, frame))
        {
            tables.fingers.Remember(touch, i, tables.live.data());
            return i;
        }
    }
    return -1;
}

int TakeFreeRecord(TouchTables& tables, const std::shared_ptr<Touch>& touch)
{
    for (int i = 0; i < kTouchTableSize; ++i)
    {
        if (tables.live[size_t(i)].touch)
            continue;
        tables.live[size_t(i)].touch = touch;
        tables.liveCount = std::max(tables.liveCount, i + 1);
        tables.fingers.Remember(touch.get(), i, tables.live.data());
        return i;
    }
    return -1;
}

void SetOpen(TouchTables& tables, int index, const Touch* touch)
{
    const Touch*& open = tables.open[size_t(index)];
    if (open == touch)
        return;
    open = touch;
    tables.openChanged = true;
}

// The open record holding `touch`, or -1. It can only be the finger's latest record.
int OpenRecordOf(const TouchTables& tables, const Touch* touch)
{
    const int indexed = tables.fingers.Find(touch);
    if (indexed >= 0)
        return tables.open[size_t(indexed)] == touch ? indexed : -1;
    if (tables.fingers.Complete())
        return -1;
    for (int i = 0; i < tables.liveCount; ++i)
        if (tables.open[size_t(i)] == touch)
            return i;
    return -1;
}

// Cancels every open record whose finger is not in the event's set of touches.
void CancelVanished(TouchTables& tables, std::span<const std::shared_ptr<Touch>> allTouches)
{
    const int liveCount = tables.liveCount;
    if (tables.openChanged)
    {
        int count = 0;
        for (int i = 0; i < liveCount; ++i)
            if (const Touch* open = tables.open[size_t(i)])
                tables.openInOrder[size_t(count++)] = open;
        tables.openCount = count;
        tables.openChanged = false;
    }
    // Fingers usually keep their order between the event's set and the table: when the set begins with
    // the open fingers in slot order, every one of them is still there.
    const int openCount = tables.openCount;
    if (size_t(openCount) <= allTouches.size())
    {
        // Two fingers a step.
        using Pair = uintptr_t __attribute__((vector_size(2 * sizeof(uintptr_t))));
        const auto reported = [&](int i) { return reinterpret_cast<uintptr_t>(allTouches[size_t(i)].get()); };
        Pair differences{};
        int i = 0;
        for (; i + 2 <= openCount; i += 2)
        {
            Pair open;
            std::memcpy(&open, &tables.openInOrder[size_t(i)], sizeof open);
            differences |= open ^ Pair{reported(i), reported(i + 1)};
        }
        uintptr_t difference = differences[0] | differences[1];
        if (i < openCount)
            difference |= reinterpret_cast<uintptr_t>(tables.openInOrder[size_t(i)]) ^ reported(i);
        if (difference == 0)
            return;
    }

    // Any other order: mark the record of each reported finger, then cancel the open ones not marked.
    if (++tables.eventSerial == 0)
    {
        tables.reportedIn.fill(0);
        tables.eventSerial = 1;
    }
    const uint32_t serial = tables.eventSerial;
    for (const std::shared_ptr<Touch>& touch : allTouches)
    {
        const int index = touch ? OpenRecordOf(tables, touch.get()) : -1;
        if (index >= 0)
            tables.reportedIn[size_t(index)] = serial;
    }
    for (int i = 0; i < liveCount; ++i)
    {
        if (!tables.open[size_t(i)] || tables.reportedIn[size_t(i)] == serial)
            continue;
        tables.live[size_t(i)].phase = kCancelled;
        SetOpen(tables, i, nullptr);
    }
}

void Fold(TouchTables& tables, const std::shared_ptr<Touch>& touch, float width, float height)
{
    const uint32_t frame = tables.frameNumber;
    const View* ownView = touch->GetView();
    const bool registered = tables.anyViewRegistered && ownView;
    if (registered && ListsView(tables.ignored, ownView))
        return;
    int index = FindRecord(tables, touch.get(), frame);
    if (index < 0)
        index = TakeFreeRecord(tables, touch);
    if (index < 0)
    {
        host::foundation::Log("Out of free touches!");
        return;
    }
    TouchRecord& record = tables.live[size_t(index)];
    const int32_t phase = int32_t(touch->phase);
    if (phase == kBegan)
    {
        record.timestamp = touch->timestamp;
        ResetRecord(record, phase);
    }
    else if (record.frame < frame)
        ResetRecord(record, phase);
    else if (IsFinished(phase))
    {
        // Began stays visible for one frame; the end waits.
        if (record.phase == kBegan)
            record.pendingPhase = phase;
        else
            record.phase = phase;
    }
    else if (phase == kMoved && record.phase == kStationary)
        record.phase = kMoved;
    SetOpen(tables, index, IsOpen(record) ? touch.get() : nullptr);

    record.type = int32_t(touch->type);
    // Precise stylus sampling has no finer locations on this host; the angles are still kept.
    if (tables.preciseStylusSampling && tables.environment.stylusSupported && record.type == kStylus)
    {
        record.altitudeAngle = float(touch->altitudeAngle);
        record.azimuthAngle = 0.0f;
    }

    // Only a view tracked in the main view needs a reference of its own; the touch's view is only read
    // here, within the event.
    std::shared_ptr<View> renderingView;
    const View* locatedIn = ownView;
    if (registered && ListsView(tables.trackedInMainView, ownView) && tables.environment.renderingView)
    {
        renderingView = tables.environment.renderingView();
        locatedIn = renderingView.get();
    }
    host::uikit::Point location, previous;
    touch->LocationsInView(locatedIn, location, previous);
    float previousPosition[2];
    ToScreen(width, height, locatedIn, location, previous, record.position, previousPosition);
    record.viewLocation[0] = float(location.x);
    record.viewLocation[1] = float(location.y);
    record.movement[0] += record.position[0] - previousPosition[0];
    record.movement[1] += record.position[1] - previousPosition[1];

    record.radius = float(touch->majorRadius);
    record.radiusTolerance = float(touch->majorRadiusTolerance);
    record.tapCount = touch->tapCount;
    record.elapsed += float(std::max(0.0, touch->timestamp - record.timestamp));
    record.timestamp = touch->timestamp;
    record.frame = frame;
    if (record.type == kStylus || tables.environment.forceTouchAvailable)
    {
        record.pressure = float(touch->force);
        record.pressureLimit = float(touch->maximumPossibleForce);
    }
    record.elapsed = std::max(record.elapsed, 0.0f);
    record.timestamp = std::max(record.timestamp, 0.0);
}

void RemoveView(std::vector<std::shared_ptr<View>>& views, const View* view)
{
    std::erase_if(views, [&](const auto& v) { return v.get() == view; });
}

}

void SetTouchTableEnvironment(TouchTableEnvironment environment) { Tables().environment = std::move(environment); }

void TouchTableUpdate(std::span<const std::shared_ptr<Touch>> touches, std::span<const std::shared_ptr<Touch>> allTouches)
{
    TouchTables& tables = Tables();
    // Without legacy input, touches go to the GUI event queue, which this shell does not feed yet.
    if (!tables.legacyEnabled)
        return;
    if (!touches.empty())
    {
        float width = 0.0f, height = 0.0f;
        if (tables.environment.screenSize)
            tables.environment.screenSize(width, height);
        for (const std::shared_ptr<Touch>& touch : touches)
            if (touch)
                Fold(tables, touch, width, height);
    }
    CancelVanished(tables, allTouches);
}

void TouchScreenPosition(const Touch& touch, float out[2])
{
    const TouchTableEnvironment& environment = Tables().environment;
    float width = 0.0f, height = 0.0f;
    if (environment.screenSize)
        environment.screenSize(width, height);
    const std::shared_ptr<View> view = environment.renderingView ? environment.renderingView() : nullptr;
    host::uikit::Point location, previous;
    touch.LocationsInView(view.get(), location, previous);
    float previousOut[2];
    ToScreen(width, height, view.get(), location, previous, out, previousOut);
}

void TouchSetPreciseStylusSampling(bool enabled) { Tables().preciseStylusSampling = enabled; }

void TouchRegisterView(const std::shared_ptr<View>& view, int mode)
{
    TouchTables& tables = Tables();
    RemoveView(tables.trackedInMainView, view.get());
    RemoveView(tables.ignored, view.get());
    if (mode == 1)
        tables.trackedInMainView.push_back(view);
    else if (mode == 0)
        tables.ignored.push_back(view);
    tables.anyViewRegistered = !tables.trackedInMainView.empty() || !tables.ignored.empty();
}

void TouchTableReset()
{
    TouchTables& tables = Tables();
    tables.frameNumber = 1;
    TouchTableClear();
    std::lock_guard lock(tables.accelerationLock);
    std::fill(std::begin(tables.lastAcceleration), std::end(tables.lastAcceleration), 0.0f);
}

void TouchTableClear()
{
    TouchTables& tables = Tables();
    tables.liveCount = 0;
    tables.snapshotCount = 0;
    for (int i = 0; i < kTouchTableSize; ++i)
    {
        TouchRecord& record = tables.live[i];
        record.slot = i;
        record.touch.reset();
        record.frame = 0;
        record.phase = kCancelled;
        record.pendingPhase = 0;
        tables.open[i] = nullptr;
    }
    tables.openCount = 0;
    tables.openChanged = false;
    tables.fingers.Clear();
}

void TouchSetLegacyEnabled(bool enabled) { Tables().legacyEnabled = enabled; }
bool TouchLegacyEnabled() { return Tables().legacyEnabled; }

void TouchFrameStep()
{
    TouchTables& tables = Tables();
    if (!tables.legacyEnabled)
        return;
    const uint32_t frame = tables.frameNumber;
    const uint32_t next = frame + 1;
    const int count = tables.liveCount;
    int copied = 0;
    int highest = 0;
    // One pass: each record is settled, copied for scripts, then freed once finished. Only a waiting
    // end closes a record here: one that becomes stationary stays open, and one freed was closed.
    for (int i = 0; i < count; ++i)
    {
        TouchRecord& record = tables.live[size_t(i)];
        if (!record.touch)
            continue;
        if (record.frame < frame && !IsFinished(record.phase))
        {
            if (IsFinished(record.pendingPhase))
            {
                record.phase = record.pendingPhase;
                record.pendingPhase = 0;
                SetOpen(tables, i, nullptr);
            }
            else
                record.phase = kStationary;
            record.movement[0] = record.movement[1] = 0.0f;
            record.frame = frame;
        }
        tables.snapshot[size_t(copied++)] = static_cast<const TouchPublicRecord&>(record);
        if (IsFinished(record.phase))
        {
            if (record.frame < next)
                record.touch.reset();
        }
        if (record.touch)
            highest = i + 1;
    }
    tables.snapshotCount = copied;
    tables.frameNumber = next;
    tables.liveCount = highest;
    // With no finger held, an index that lost entries starts over complete.
    if (highest == 0 && !tables.fingers.Complete())
        tables.fingers.Clear();
}

int TouchSnapshotCount() { return Tables().snapshotCount; }

int TouchActiveCount()
{
    const TouchTables& tables = Tables();
    int active = 0;
    for (int i = 0; i < tables.snapshotCount; ++i)
    {
        const TouchPublicRecord& record = tables.snapshot[i];
        if (!IsFinished(record.phase) && record.type != kIndirect)
            ++active;
    }
    return active;
}

bool TouchSnapshotGet(int index, TouchPublicRecord& out)
{
    const TouchTables& tables = Tables();
    if (index < 0 || index >= tables.snapshotCount)
        return false;
    out = tables.snapshot[index];
    return true;
}

void AccelerationStore(float x, float y, float z, double)
{
    TouchTables& tables = Tables();
    std::lock_guard lock(tables.accelerationLock);
    tables.lastAcceleration[0] = x;
    tables.lastAcceleration[1] = y;
    tables.lastAcceleration[2] = z;
}

void AccelerationLast(float& x, float& y, float& z)
{
    TouchTables& tables = Tables();
    std::lock_guard lock(tables.accelerationLock);
    x = tables.lastAcceleration[0];
    y = tables.lastAcceleration[1];
    z = tables.lastAcceleration[2];
}

bool TouchForceAvailable() { return Tables().environment.forceTouchAvailable; }
bool TouchStylusSupported() { return Tables().environment.stylusSupported; }
bool TouchPressureSupported() { return TouchForceAvailable() || TouchStylusSupported(); }
bool MousePresent() { return false; }

const TouchRecord* TouchLiveRecords() { return Tables().live.data(); }
int TouchLiveCount() { return Tables().liveCount; }
uint32_t TouchFrameNumber() { return Tables().frameNumber; }
