/*
 * Drives a media loader and writes the clip's current frame into a target texture. Once opened,
 * the loader reports back through static handlers that receive this object as a plain pointer and
 * pass the news to the owner's events. UpdateVideoTexture does the work of a frame: it flushes the
 * loader's queue, fetches the pixel buffer for the current time and blits it. A Texture2D is
 * written directly, a render texture through a staging texture and a copy. The loader holds a
 * pointer to m_Priv, so it must be gone before this object is.
 */
#include "Runtime/VideoBackend/VideoPlayback.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/TextureCopies.h"

bool IsVideoTargetTexture(const Object* object)
{
    return object != nullptr && (object->GetTypeDescriptor() == Texture2D::GetClassTypeStatic() || dynamic_cast<const RenderTexture*>(object) != nullptr);
}

VideoPlayback::VideoPlayback()
{
    // Filled in before the loader receives the record. The list entry comes last, because an
    // update uses the loader without checking for it.
    m_Priv.playback = this;
    m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, false);
    AddVideoTextureEntry(this);
}

VideoPlayback::~VideoPlayback()
{
    // Leaves the list first, so no update can find the loader missing. The base destructor, which
    // destroys the tracks' channels, runs only after all of this.
    RemoveVideoTextureEntry(this);
    // No queued work and no audio tap may reach this object once it goes.
    m_Loader->StopOutput();
    m_Loader.reset();
    DeleteObject(m_Staging);
}

void VideoPlayback::SetTargetTexture(Texture* texture)
{
    m_Priv.blitter.texture = texture != nullptr ? texture->GetInstanceID() : 0;
    // A new target may be reported once more if its size does not fit.
    m_SizeMismatchReported = false;
}

Texture* VideoPlayback::GetTargetTexture() const
{
    return m_Priv.blitter.texture != 0 ? dynamic_cast<Texture*>(InstanceIdToObject(m_Priv.blitter.texture)) : nullptr;
}

void VideoPlayback::SetCallbacks()
{
    // Installed before the loader opens anything, so an event raised during opening already finds
    // its handler.
    m_Loader->SetReadyCallback(&VideoPlayback::OnReady, this);
    m_Loader->SetReachedEndCallback(&VideoPlayback::OnReachedEnd, this);
    m_Loader->SetErrorCallback(&VideoPlayback::OnError, this);
}

bool VideoPlayback::OpenFile(const core::string& path, uint64_t offset, uint64_t size)
{
    // The previous clip is closed even if the new one then fails to open. From a successful open
    // until Close, IsPlayingVideo answers true, paused or not.
    Close();
    SetCallbacks();
    m_Open = m_Loader->OpenWithFile(path, offset, size);
    return m_Open;
}

bool VideoPlayback::OpenUrl(const core::string& url)
{
    Close();
    SetCallbacks();
    m_Open = m_Loader->OpenWithURL(url);
    return m_Open;
}

void VideoPlayback::Close()
{
    m_Loader->Close();
    m_Open = false;
}

void VideoPlayback::Play()
{
    m_Loader->Play();
}

void VideoPlayback::Pause()
{
    m_Loader->Pause();
}

void VideoPlayback::Stop()
{
    m_Loader->Stop();
}

void VideoPlayback::Seek(double seconds)
{
    // The position is expressed in the loader's time scale: at a scale of 600, half a second
    // becomes 300/600.
    m_Loader->SeekTo(MediaTime::MakeWithSeconds(seconds, m_Loader->GetTimeScale()), true, &VideoPlayback::OnSeekCompleted,
                     this, MediaTime::Zero(), MediaTime::Zero());
}

void VideoPlayback::SetLooping(bool loop)
{
    // Remembered here because OnReady hands the setting to the loader again for each clip that
    // becomes ready.
    m_Looping = loop;
    m_Loader->SetLoop(loop);
}

void VideoPlayback::PrepareForQuit()
{
    m_Loader->Pause();
}

void VideoPlayback::UpdateVideoTexture()
{
    if (m_UpdatedThisFrame)
        return;
    // Set before the flush, so a nested call from one of its callbacks returns at once.
    // ClearUpdatedThisFrame opens the way for the next frame.
    m_UpdatedThisFrame = true;
    m_Loader->UpdateQueueFlush();
    if (m_Loader->IsReady())
        if (std::shared_ptr<host::corevideo::PixelBuffer> frame = m_Loader->CopyPixelBufferForItemTime(m_Loader->GetCurrentTime()))
            Blit(*frame);
    // Nothing of this object is touched after the owner heard of the frame.
    if (m_Events.updated)
    {
        // Called through a local copy: the owner may destroy this object in the call, and m_Events
        // with it, while the function is still running.
        std::function<void()> updated = m_Events.updated;
        updated();
    }
}

void VideoPlayback::Blit(const host::corevideo::PixelBuffer& frame)
{
    if (frame.PixelFormat() != host::corevideo::kPixelFormat32BGRA)
        return;
    Texture* target = GetTargetTexture();
    if (!IsVideoTargetTexture(target))
        return;
    if (auto* renderTarget = dynamic_cast<RenderTexture*>(target))
        return BlitIntoRenderTexture(frame, *renderTarget);
    auto* texture = static_cast<Texture2D*>(target);
    const int32_t width = frame.Width();
    const int32_t height = frame.Height();
    // A Texture2D follows the clip: another size or format, or missing pixel data, makes it anew
    // before the copy.
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || texture->GetTexData() == nullptr
        || texture->GetStoredTextureFormat() != kTexFormatBGRA32)
    {
        if (!texture->InitTexture(width, height, kTexFormatBGRA32, 0, 1))
            return;
    }
    uint8_t* pixels = texture->GetTexData()->pixels.data();
    // Four bytes per pixel, tightly packed. The frame's rows may be padded, so they are copied one
    // by one, each side with its own stride.
    const size_t row = static_cast<size_t>(width) * 4;
    // Texture rows go bottom up, a frame's top down.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(pixels + static_cast<size_t>(height - 1 - y) * row, frame.BaseAddress() + static_cast<size_t>(y) * frame.BytesPerRow(), row);
    texture->ApplyUpload();
    ++m_FramesBlitted;
}

void VideoPlayback::BlitIntoRenderTexture(const host::corevideo::PixelBuffer& frame, RenderTexture& target)
{
    const int32_t width = frame.Width();
    const int32_t height = frame.Height();
    // Unlike a Texture2D, a render texture is never resized here. The flag stays set until
    // SetTargetTexture, so the message does not repeat on every frame.
    if (target.GetDataWidth() != width || target.GetDataHeight() != height)
    {
        if (!m_SizeMismatchReported)
            ErrorStringObject(FormatString("VideoPlayer: the target render texture is %dx%d but the clip's frames are %dx%d; no frame is "
                                           "written into it.",
                                  target.GetDataWidth(), target.GetDataHeight(), width, height)
                                  .c_str(),
                target.GetInstanceID());
        m_SizeMismatchReported = true;
        return;
    }
    // Created on first need and reused for later frames; the destructor deletes it.
    if (m_Staging == nullptr)
    {
        m_Staging = CreateObject<Texture2D>();
        // Never saved, and never unloaded as an unused asset while the playback holds it.
        constexpr uint32_t kStagingHideFlags = 61;
        m_Staging->SetHideFlags(kStagingHideFlags);
    }
    // The format needs no test, since the staging texture is only ever initialised as RGBA32
    // below.
    if (m_Staging->GetDataWidth() != width || m_Staging->GetDataHeight() != height || m_Staging->GetTexData() == nullptr)
    {
        if (!m_Staging->InitTexture(width, height, kTexFormatRGBA32, 0, 1))
            return;
    }
    // Rows bottom up, as the render texture holds them; blue and red swapped into its byte order.
    uint8_t* pixels = m_Staging->GetTexData()->pixels.data();
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = frame.BaseAddress() + static_cast<size_t>(y) * frame.BytesPerRow();
        uint8_t* to = pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, from += 4, to += 4)
        {
            // Bytes 10, 20, 30, 255 (blue, green, red, alpha) are stored as 30, 20, 10, 255.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    m_Staging->ApplyUpload();
    // Only a copy that went through counts as a written frame.
    if (CopyTexture(m_Staging, &target))
        ++m_FramesBlitted;
}

void VideoPlayback::OnReady(void* target)
{
    auto* self = static_cast<VideoPlayback*>(target);
    self->m_Loader->SetLoop(self->m_Looping);
    if (self->m_Events.ready)
        self->m_Events.ready();
}

void VideoPlayback::OnReachedEnd(void* target)
{
    auto* self = static_cast<VideoPlayback*>(target);
    if (self->m_Events.reachedEnd)
        self->m_Events.reachedEnd();
}

void VideoPlayback::OnSeekCompleted(void* target)
{
    auto* self = static_cast<VideoPlayback*>(target);
    if (self->m_Events.seekCompleted)
        self->m_Events.seekCompleted();
}

void VideoPlayback::OnError(void* target, const core::string& message)
{
    auto* self = static_cast<VideoPlayback*>(target);
    if (self->m_Events.error)
        self->m_Events.error(message);
    else
        ErrorString(message.c_str());
}
