#pragma once
// Graphics caps that let a test make render textures of any format and size on a null or
// recording device: every format usable, any size up to 4096, non-power-of-two sizes allowed;
// optionally rendering into cubes. The previous caps come back when the scope ends.
#include <algorithm>
#include <iterator>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace orvan::test
{
class RenderTextureCapsScope
{
public:
    RenderTextureCapsScope()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), m_Usage);
        m_Npot = caps.npotRenderTextureSupport;
        m_MaxSize = caps.maxRenderTextureSize;
        m_RenderToCubemap = caps.hasRenderToCubemap;
        for (uint32_t& usage : caps.formatUsage)
            usage = 0xFFFFFFFFu;
        caps.npotRenderTextureSupport = 1;
        caps.maxRenderTextureSize = 4096;
        caps.hasRenderToCubemap = true;
    }
    ~RenderTextureCapsScope()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(m_Usage), std::end(m_Usage), caps.formatUsage);
        caps.npotRenderTextureSupport = m_Npot;
        caps.maxRenderTextureSize = m_MaxSize;
        caps.hasRenderToCubemap = m_RenderToCubemap;
    }
    RenderTextureCapsScope(const RenderTextureCapsScope&) = delete;
    RenderTextureCapsScope& operator=(const RenderTextureCapsScope&) = delete;

private:
    uint32_t m_Usage[kGraphicsFormatCount] = {};
    int32_t m_Npot = 0;
    int32_t m_MaxSize = 0;
    bool m_RenderToCubemap = false;
};
}  // namespace orvan::test
