/*
 * Answers advertisement calls from one process-wide state record instead of a real service:
 * showing only raises a counter and writes to the host log. Each entry point fetches that record
 * and holds its mutex until it returns. Configuration, frame source and initialisation may come in
 * any order, since readiness is worked out afresh on each query. Placement names reach the log
 * only, so all placements become ready together.
 */
#include "Kits/AdsKit/AdsKit.h"

#include <mutex>
#include <string>

#include "Host/Foundation/Log.h"

namespace
{
struct AdsKitState
{
    std::mutex lock;
    AdsKitReadiness readiness = ADSKIT_NEVER;
    uint64_t readyFrame = 0;
    uint64_t (*frameCount)(void) = nullptr;
    bool initialized = false;
    std::string gameId;
    uint64_t shown = 0;
};

AdsKitState& Ads()
{
    static AdsKitState state;
    return state;
}

std::string PlacementName(const char* placementId)
{
    return placementId == nullptr || *placementId == '\0' ? std::string("default") : std::string(placementId);
}

// The caller must hold the lock. The frame source runs under it, so it must not call back into the
// kit: the mutex is not recursive.
bool ReadyLocked(AdsKitState& state)
{
    if (!state.initialized || state.readiness == ADSKIT_NEVER)
        return false;
    const uint64_t frame = state.frameCount ? state.frameCount() : 0;
    // With readyFrame 30, frame 29 is not ready and frame 30 is. Without a source the frame stays
    // 0, so only a readyFrame of 0 passes.
    return frame >= state.readyFrame;
}
}

extern "C" {
void adskit_configure(AdsKitReadiness readiness, uint64_t frame)
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    // Any value other than ADSKIT_READY_AFTER is stored as ADSKIT_NEVER.
    state.readiness = readiness == ADSKIT_READY_AFTER ? ADSKIT_READY_AFTER : ADSKIT_NEVER;
    state.readyFrame = frame;
}

void adskit_set_frame_source(uint64_t (*frameCount)(void))
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    state.frameCount = frameCount;
}

void adskit_initialize(const char* gameId, int testMode)
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    state.initialized = true;
    // A std::string must not be assigned a null pointer, so null becomes empty.
    state.gameId = gameId ? gameId : "";
    host::foundation::Log("Ads kit: initialise game %s, test mode %s", state.gameId.c_str(), testMode ? "on" : "off");
}

int adskit_is_ready(const char* placementId)
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    const bool ready = ReadyLocked(state);
    host::foundation::Log("Ads kit: placement %s %s", PlacementName(placementId).c_str(), ready ? "ready" : "not ready");
    return ready ? 1 : 0;
}

void adskit_show(const char* placementId)
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    if (!ReadyLocked(state))
    {
        host::foundation::Log("Ads kit: placement %s not ready, nothing shown", PlacementName(placementId).c_str());
        return;
    }
    ++state.shown;
    host::foundation::Log("Ads kit: showing placement %s (%llu shown)", PlacementName(placementId).c_str(),
                          static_cast<unsigned long long>(state.shown));
}

int adskit_is_initialized(void)
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    return state.initialized ? 1 : 0;
}

uint64_t adskit_shown_count(void)
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    return state.shown;
}

void adskit_reset(void)
{
    AdsKitState& state = Ads();
    std::lock_guard guard(state.lock);
    // Fields are reset one by one because the record's mutex is held and cannot be assigned.
    state.readiness = ADSKIT_NEVER;
    state.readyFrame = 0;
    state.frameCount = nullptr;
    state.initialized = false;
    state.gameId.clear();
    state.shown = 0;
}
}
