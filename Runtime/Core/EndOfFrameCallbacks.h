#pragma once
// Work deferred to the end of a frame, typically the release of graphics tables that the GPU may
// still read this frame. Two queues: the current one runs at the next end of frame; the other one
// holds callbacks asked for one frame later and becomes current after that. Any thread may
// register; only the main thread triggers.
class EndOfFrameCallback
{
public:
    virtual void Run() = 0;

protected:
    virtual ~EndOfFrameCallback() = default;
};

// Queues the callback into the current queue, or the other one when nextFrame is set. The queue
// does not own the callback; running it is the queue's last use of it.
void RegisterEndOfFrameCallback(EndOfFrameCallback* callback, bool nextFrame);
// Runs and frees every entry of the current queue, then makes the other queue current.
void TriggerEndOfFrameCallbacks();
