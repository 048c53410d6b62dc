#pragma once
// The process-wide list of video textures that the audio module's five video-texture walks visit
// in order. Entries add themselves (the engine's video playback objects) and remove themselves
// before they go; main thread only.
#include <cstddef>

class VideoTextureEntry
{
public:
    virtual ~VideoTextureEntry() = default;
    // Implementations override every member; the base gives the answers of no video: not playing, nothing updated.
    // Player quit: the three steps in turn, the second given false and the third its result.
    virtual void PrepareForQuit() {}
    virtual bool StopForQuit(bool wait) { return wait; }
    virtual void FinishQuit(bool stopped) { (void)stopped; }
    // Each frame: the flag is cleared, then the update runs when the entry is playing.
    virtual void ClearUpdatedThisFrame() {}
    virtual bool IsPlayingVideo() const { return false; }
    virtual void UpdateVideoTexture() {}
    virtual void AfterSceneLoad() {}
    // Walks the system has no caller for.
    virtual void VideoTextureHookA() {}
    virtual void VideoTextureHookB() {}
};

void AddVideoTextureEntry(VideoTextureEntry* entry);
void RemoveVideoTextureEntry(VideoTextureEntry* entry);
size_t VideoTextureEntryCount();

// The walks (the audio module's video-texture operations).
void WalkVideoTexturesBeforeQuit();
void WalkUpdateVideoTextures();
void WalkVideoTexturesAfterSceneLoad();
void WalkVideoTexturesHookA();
void WalkVideoTexturesHookB();
