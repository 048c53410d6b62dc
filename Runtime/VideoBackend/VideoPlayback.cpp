#include "Runtime/VideoBackend/VideoPlayback.h"

#include <cstring>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"

VideoPlayback::VideoPlayback()
{
    m_Priv.playback = this;
    m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, false);
    AddVideoTextureEntry(this);
}

VideoPlayback::~VideoPlayback()
{
    RemoveVideoTextureEntry(this);
    // No queued work and no audio tap may reach this object once it goes.
    m_Loader->StopOutput();
    m_Loader.reset();
}

void VideoPlayback::SetTargetTexture(Texture2D* texture)
{
    m_Priv.blitter.texture = texture != nullptr ? texture->GetInstanceID() : 0;
}

Texture2D* VideoPlayback::GetTargetTexture() const
{
    return m_Priv.blitter.texture != 0 ? dynamic_cast<Texture2D*>(InstanceIdToObject(m_Priv.blitter.texture)) : nullptr;
}

void VideoPlayback::SetCallbacks()
{
    m_Loader->SetReadyCallback(&VideoPlayback::OnReady, this);
    m_Loader->SetReachedEndCallback(&VideoPlayback::OnReachedEnd, this);
    m_Loader->SetErrorCallback(&VideoPlayback::OnError, this);
}

bool VideoPlayback::OpenFile(const core::string& path, uint64_t offset, uint64_t size)
{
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
    m_Loader->SeekTo(MediaTime::MakeWithSeconds(seconds, m_Loader->GetTimeScale()), true, &VideoPlayback::OnSeekCompleted,
                     this, MediaTime::Zero(), MediaTime::Zero());
}

void VideoPlayback::SetLooping(bool loop)
{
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
    m_UpdatedThisFrame = true;
    m_Loader->UpdateQueueFlush();
    if (m_Loader->IsReady())
        if (std::shared_ptr<host::corevideo::PixelBuffer> frame = m_Loader->CopyPixelBufferForItemTime(m_Loader->GetCurrentTime()))
            Blit(*frame);
    // Nothing of this object is touched after the owner heard of the frame.
    if (m_Events.updated)
    {
        std::function<void()> updated = m_Events.updated;
        updated();
    }
}

void VideoPlayback::Blit(const host::corevideo::PixelBuffer& frame)
{
    Texture2D* texture = GetTargetTexture();
    if (texture == nullptr || frame.PixelFormat() != host::corevideo::kPixelFormat32BGRA)
        return;
    const int32_t width = frame.Width();
    const int32_t height = frame.Height();
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || texture->GetTexData() == nullptr
        || texture->GetStoredTextureFormat() != kTexFormatBGRA32)
    {
        if (!texture->InitTexture(width, height, kTexFormatBGRA32, 0, 1))
            return;
    }
    uint8_t* pixels = texture->GetTexData()->pixels.data();
    const size_t row = static_cast<size_t>(width) * 4;
    // Texture rows go bottom up, a frame's top down.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(pixels + static_cast<size_t>(height - 1 - y) * row, frame.BaseAddress() + static_cast<size_t>(y) * frame.BytesPerRow(), row);
    texture->ApplyUpload();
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
