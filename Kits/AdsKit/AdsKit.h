#pragma once
// The advertising kit: interstitial placements of one game, served by a scripted stand-in.
//
//     adskit_initialize("game-id", 0);
//     if (adskit_is_ready("interstitial")) adskit_show("interstitial");
//
// Nothing is ready before adskit_initialize. How readiness follows is the run's script
// (adskit_configure): ready from a frame on, or never. Frames come from the frame source the
// embedding program installs; without one the frame is 0. Every call logs one line on the host log.
// Any thread; the kit's state is behind one lock.
#include <cstdint>

extern "C" {
enum AdsKitReadiness
{
    ADSKIT_READY_AFTER = 0,    // ready from frame `frame` on, once initialised
    ADSKIT_NEVER = 1,          // no advertisement ever becomes ready
};
void adskit_configure(enum AdsKitReadiness readiness, uint64_t frame);
void adskit_set_frame_source(uint64_t (*frameCount)(void));

// Returns at once; readiness follows the script.
void adskit_initialize(const char* gameId, int testMode);
// An empty or null identifier stands for the default placement.
int adskit_is_ready(const char* placementId);
// Starts showing when the placement is ready; otherwise logs that nothing was shown.
void adskit_show(const char* placementId);

// What the kit did, for tests and diagnostics.
int adskit_is_initialized(void);
uint64_t adskit_shown_count(void);
// Back to the state of a fresh process: not initialised, never ready, no frame source.
void adskit_reset(void);
}
