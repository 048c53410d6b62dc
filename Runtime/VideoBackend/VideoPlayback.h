#pragma once
// The engine's video playback object: the owner of a media loader. It hands the loader its
// record, drains the loader's update queue once a frame on the main thread (as an entry of the
// audio module's video-texture list), and blits the frame for the current clip time into its
// texture. Its audio records route the clip's tracks (see AVFoundationVideoPlayback).
#include <functional>
#include <memory>

#include "Modules/Audio/Public/VideoTextureList.h"
#include "Runtime/VideoBackend/AVFoundationMediaLoader.h"

class Object;
class RenderTexture;
class Texture;

// A texture a video can be played into: exactly a Texture2D (not a cubemap, which derives from it), or a
// RenderTexture.
bool IsVideoTargetTexture(const Object* object);

class VideoPlayback final : public AVFoundationVideoPlayback, public VideoTextureEntry
{
public:
    struct Events
    {
        std::function<void()> ready;
        std::function<void()> reachedEnd;
        std::function<void()> seekCompleted;
        std::function<void(const core::string&)> error;
        // Last thing of each frame's update, after the frame is written: the owner may destroy the playback here.
        std::function<void()> updated;
    };

    VideoPlayback();
    ~VideoPlayback() override;

    void SetEvents(Events events) { m_Events = std::move(events); }
    // The texture frames are written into: a Texture2D becomes BGRA32 at the clip's frame size; a RenderTexture of
    // the clip's frame size gets each frame by a GPU copy (one of another size gets none, said once). Null: none.
    // Only its instance ID is kept: a texture destroyed meanwhile reads back as null and gets no more frames.
    void SetTargetTexture(Texture* texture);
    Texture* GetTargetTexture() const;

    bool OpenFile(const core::string& path, uint64_t offset, uint64_t size);
    bool OpenUrl(const core::string& url);
    void Close();

    void Play();
    void Pause();
    void Stop();
    void Seek(double seconds);
    void SetPlaybackRate(float rate) { m_Loader->SetPlaybackRate(rate); }
    void SetLooping(bool loop);
    double GetTime() const { return m_Loader->GetCurrentTime().Seconds(); }
    AVFoundationMediaLoader& Loader() { return *m_Loader; }
    // Frames written into the texture so far.
    uint64_t FramesBlitted() const { return m_FramesBlitted; }

    bool CanConsumeAudio() const override { return m_Loader != nullptr && m_Loader->IsPlaying(); }

    // Video-texture list entry.
    void ClearUpdatedThisFrame() override { m_UpdatedThisFrame = false; }
    bool IsPlayingVideo() const override { return m_Open; }
    void UpdateVideoTexture() override;
    void PrepareForQuit() override;

private:
    static void OnReady(void* target);
    static void OnReachedEnd(void* target);
    static void OnSeekCompleted(void* target);
    static void OnError(void* target, const core::string& message);
    void SetCallbacks();
    void Blit(const host::corevideo::PixelBuffer& frame);
    void BlitIntoRenderTexture(const host::corevideo::PixelBuffer& frame, RenderTexture& target);

    PlayerPriv m_Priv;
    std::unique_ptr<AVFoundationMediaLoader> m_Loader;
    Events m_Events;
    bool m_Open = false;
    bool m_Looping = false;
    bool m_UpdatedThisFrame = false;
    uint64_t m_FramesBlitted = 0;
    // The frame on its way into a render texture target: RGBA32, the render texture's byte order.
    Texture2D* m_Staging = nullptr;
    bool m_SizeMismatchReported = false;
};
