#pragma once
// Finishing a frame: drawing every display and presenting what was drawn.

inline constexpr const char* kDeviceLostSkipMessage =
    "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

// Draws the frame (off-screen cameras, then display 0 with its canvases and overlay) and marks it
// pending present; presents at once when presentNow is set. A device that stays in an invalid
// state skips the frame with a plain log entry and leaves the pending flag as it was.
void PlayerRenderFrame(bool presentNow);
// Presents the drawn frame unless an XR device did, and clears the pending flag.
void PresentFrame();
// The UI canvas module's update and late update; camera rendering calls this too.
void UpdateCanvases();
