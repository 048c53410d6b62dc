#pragma once
// The temporary render texture, or one per eye, that a camera stack draws into in stereo. Taken
// from the temporary pool and always given back: the destructor returns an allocated pair.
#include "Runtime/Graphics/RenderTexture.h"

class RenderBufferManager;

class StereoRenderTexture
{
public:
    explicit StereoRenderTexture(RenderBufferManager& pool) : m_Pool(&pool) {}
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    // Two textures when the descriptor's vrUsage is 1, else one for both eyes.
    void Allocate(const RenderTextureDesc& desc);
    void Release();
    bool IsNull() const { return m_Eyes[0] == nullptr; }
    bool IsAllocated() const { return m_Allocated; }
    RenderTexture* GetEye(int eye) const { return m_Eyes[1] != nullptr && eye >= 0 && eye < 2 ? m_Eyes[eye] : m_Eyes[0]; }

private:
    RenderBufferManager* m_Pool;
    RenderTexture* m_Eyes[2] = {nullptr, nullptr};
    bool m_Allocated = false;
};
