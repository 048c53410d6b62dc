#pragma once
// Platform events that the application shell defers to the next frame (it learns of them between
// frames, when scripts must not run). The shell raises them; the DeliverIosPlatformEvents system
// delivers each at most once, in this order, and clears it.
struct PlatformFrameEvents
{
    // The platform's own deferred requests, served first.
    void (*deliverDeferredAppEvents)() = nullptr;
    bool displaysChanged = false;
    // An operation object the shell hands over for release on the main thread.
    void* pendingOperation = nullptr;
    void (*releasePendingOperation)(void* operation) = nullptr;
    bool pauseRequested = false;
    bool resumeRequested = false;
};

PlatformFrameEvents& GetPlatformFrameEvents();
void DeliverPlatformFrameEvents();
