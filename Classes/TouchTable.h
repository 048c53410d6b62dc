#pragma once
// The legacy input layer's view of the fingers on the screen: a live table of at most 128
// records, folded from UIKit touch events as they arrive, and a snapshot made once per frame
// that scripts read. Fixed-size tables: nothing is allocated per event. Main thread only, except
// the last accelerometer reading, which has its own lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Host/UIKit/Touch.h"
#include "Runtime/Input/TouchRecord.h"

// A live record begins with what scripts read, so the frame step copies that part as one block.
struct TouchRecord : TouchPublicRecord
{
    std::shared_ptr<host::uikit::Touch> touch;
    uint32_t frame = 0;
    double timestamp = 0.0;
    int32_t pendingPhase = 0;
};

inline constexpr int kTouchTableSize = 128;

// What the table needs of the rest of the shell.
struct TouchTableEnvironment
{
    // The screen manager's size in pixels.
    std::function<void(float& width, float& height)> screenSize;
    // Touches on views tracked in the main view are located in this view.
    std::function<std::shared_ptr<host::uikit::View>()> renderingView;
    bool forceTouchAvailable = false;
    bool stylusSupported = false;
};

void SetTouchTableEnvironment(TouchTableEnvironment environment);

// Folds one event: `touches` changed, `allTouches` are every touch of the event in any phase.
void TouchTableUpdate(std::span<const std::shared_ptr<host::uikit::Touch>> touches,
                      std::span<const std::shared_ptr<host::uikit::Touch>> allTouches);
// Where the touch is in the rendering view, as screen pixels with the origin at the bottom left.
void TouchScreenPosition(const host::uikit::Touch& touch, float out[2]);
void TouchSetPreciseStylusSampling(bool enabled);
// Mode 1: located in the rendering view; mode 0: ignored; anything else: default handling.
void TouchRegisterView(const std::shared_ptr<host::uikit::View>& view, int mode);
void TouchTableReset();
void TouchTableClear();
// Whether events feed the table (the player's legacy input is on).
void TouchSetLegacyEnabled(bool enabled);
bool TouchLegacyEnabled();

// Once per frame: settles the live table and copies it into the snapshot.
void TouchFrameStep();
int TouchSnapshotCount();
int TouchActiveCount();
// False, leaving `out` as it was, for an index outside the snapshot.
bool TouchSnapshotGet(int index, TouchPublicRecord& out);

void AccelerationStore(float x, float y, float z, double timestamp);
void AccelerationLast(float& x, float& y, float& z);
bool TouchForceAvailable();
bool TouchStylusSupported();
bool TouchPressureSupported();
bool MousePresent();

// For tests and the frame step: the live table's records and count.
const TouchRecord* TouchLiveRecords();
int TouchLiveCount();
uint32_t TouchFrameNumber();
