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
// A record whose finger has neither ended nor been told to end: every event checks these are still reported.
bool IsOpen(const TouchRecord& record)
{
    return record.touch && !IsFinished(record.phase) && !IsFinished(record.pendingPhase);
}

struct TouchTables
{
    std::array<TouchRecord, kTouchTableSize> live{};
    int liveCount = 0;
    // Each live record's finger while the record is open, else null, side by side so that the per-event
    // check for fingers no longer reported reads one pointer per record.
    std::array<const Touch*, kTouchTableSize> open{};
    // What scripts read holds no touch: it outlives nothing but the frame.
    std::array<TouchPublicRecord, kTouchTableSize> snapshot{};
    int snapshotCount = 0;
    uint32_t frameNumber = 0;
    bool legacyEnabled = false;
    bool preciseStylusSampling = false;
    std::vector<std::shared_ptr<View>> trackedInMainView;
    std::vector<std::shared_ptr<View>> ignored;
    TouchTableEnvironment environment;

    std::recursive_mutex accelerationLock;
    float lastAcceleration[3] = {};
};

TouchTables& Tables()
{
    static TouchTables tables;
    return tables;
}

bool Contains(const std::vector<std::shared_ptr<View>>& views, const View* view)
{
    if (!view)
        return false;
    for (const std::shared_ptr<View>& v : views)
        if (v.get() == view)
            return true;
    return false;
}

bool ContainsTouch(std::span<const std::shared_ptr<Touch>> touches, const Touch* touch)
{
    return std::any_of(touches.begin(), touches.end(), [&](const auto& t) { return t.get() == touch; });
}

// A location in `view` (points, top-left) as screen pixels with the origin bottom-left. A view
// without size yet gives 0 rather than an infinite position.
void ToScreen(float width, float height, const View* view, host::uikit::Point location, float out[2])
{
    const double viewWidth = view ? view->Bounds().Width() : 0.0;
    const double viewHeight = view ? view->Bounds().Height() : 0.0;
    out[0] = viewWidth > 0.0 ? float(width * location.x / viewWidth) : 0.0f;
    out[1] = viewHeight > 0.0 ? float(height * (1.0 - location.y / viewHeight)) : 0.0f;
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

int FindRecord(const TouchTables& tables, const Touch* touch, uint32_t frame)
{
    for (int i = 0; i < tables.liveCount; ++i)
    {
        const TouchRecord& record = tables.live[i];
        if (record.touch.get() != touch || IsFinished(record.pendingPhase))
            continue;
        // A finger that ended this frame and touches again gets a new record.
        if (record.frame >= frame && IsFinished(record.phase))
            continue;
        return i;
    }
    return -1;
}

int TakeFreeRecord(TouchTables& tables, const std::shared_ptr<Touch>& touch)
{
    for (int i = 0; i < kTouchTableSize; ++i)
    {
        if (tables.live[i].touch)
            continue;
        tables.live[i].touch = touch;
        tables.liveCount = std::max(tables.liveCount, i + 1);
        return i;
    }
    return -1;
}

void Fold(TouchTables& tables, const std::shared_ptr<Touch>& touch)
{
    const uint32_t frame = tables.frameNumber;
    const View* ownView = touch->GetView();
    if (Contains(tables.ignored, ownView))
        return;
    int index = FindRecord(tables, touch.get(), frame);
    if (index < 0)
        index = TakeFreeRecord(tables, touch);
    if (index < 0)
    {
        host::foundation::Log("Out of free touches!");
        return;
    }
    TouchRecord& record = tables.live[index];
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
    tables.open[index] = IsOpen(record) ? touch.get() : nullptr;

    // Only a view tracked in the main view needs a reference of its own; the touch's view is only read
    // here, within the event.
    std::shared_ptr<View> renderingView;
    const View* locatedIn = ownView;
    if (Contains(tables.trackedInMainView, ownView) && tables.environment.renderingView)
    {
        renderingView = tables.environment.renderingView();
        locatedIn = renderingView.get();
    }

    record.type = int32_t(touch->type);
    // Precise stylus sampling has no finer locations on this host; the angles are still kept.
    if (tables.preciseStylusSampling && tables.environment.stylusSupported && record.type == kStylus)
    {
        record.altitudeAngle = float(touch->altitudeAngle);
        record.azimuthAngle = 0.0f;
    }
    host::uikit::Point location, previous;
    touch->LocationsInView(locatedIn, location, previous);
    float width = 0.0f, height = 0.0f;
    if (tables.environment.screenSize)
        tables.environment.screenSize(width, height);
    float previousPosition[2];
    ToScreen(width, height, locatedIn, location, record.position);
    ToScreen(width, height, locatedIn, previous, previousPosition);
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

void CopyPublic(const TouchRecord& record, TouchPublicRecord& out)
{
    out.slot = record.slot;
    std::memcpy(out.position, record.position, sizeof(out.position));
    std::memcpy(out.viewLocation, record.viewLocation, sizeof(out.viewLocation));
    std::memcpy(out.movement, record.movement, sizeof(out.movement));
    out.elapsed = record.elapsed;
    out.tapCount = record.tapCount;
    out.phase = record.phase;
    out.type = record.type;
    out.pressure = record.pressure;
    out.pressureLimit = record.pressureLimit;
    out.radius = record.radius;
    out.radiusTolerance = record.radiusTolerance;
    out.altitudeAngle = record.altitudeAngle;
    out.azimuthAngle = record.azimuthAngle;
}
}

void SetTouchTableEnvironment(TouchTableEnvironment environment) { Tables().environment = std::move(environment); }

void TouchTableUpdate(std::span<const std::shared_ptr<Touch>> touches, std::span<const std::shared_ptr<Touch>> allTouches)
{
    TouchTables& tables = Tables();
    // Without legacy input, touches go to the GUI event queue, which this shell does not feed yet.
    if (!tables.legacyEnabled)
        return;
    for (const std::shared_ptr<Touch>& touch : touches)
        if (touch)
            Fold(tables, touch);
    // Fingers usually keep their order between the event's set and the table, so each record looks
    // at its own position in the set first.
    const size_t reported = allTouches.size();
    const int liveCount = tables.liveCount;
    for (int i = 0; i < liveCount; ++i)
    {
        const Touch* open = tables.open[i];
        if (!open || (size_t(i) < reported && allTouches[size_t(i)].get() == open) || ContainsTouch(allTouches, open))
            continue;
        tables.live[i].phase = kCancelled;
        tables.open[i] = nullptr;
    }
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
    // One pass: each record is settled, copied for scripts, then freed once finished.
    for (int i = 0; i < count; ++i)
    {
        TouchRecord& record = tables.live[i];
        if (!record.touch)
        {
            tables.open[i] = nullptr;
            continue;
        }
        if (record.frame < frame && !IsFinished(record.phase))
        {
            if (IsFinished(record.pendingPhase))
            {
                record.phase = record.pendingPhase;
                record.pendingPhase = 0;
            }
            else
                record.phase = kStationary;
            record.movement[0] = record.movement[1] = 0.0f;
            record.frame = frame;
        }
        CopyPublic(record, tables.snapshot[copied++]);
        if (record.frame < next && IsFinished(record.phase))
            record.touch.reset();
        tables.open[i] = IsOpen(record) ? record.touch.get() : nullptr;
        if (record.touch)
            highest = i + 1;
    }
    tables.snapshotCount = copied;
    tables.frameNumber = next;
    tables.liveCount = highest;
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
