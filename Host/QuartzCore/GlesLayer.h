#pragma once
// The layer a GL display renderbuffer takes its storage from. Its drawable size is the view's
// bounds times the content scale, in whole pixels.
#include <cstdint>
#include <string>

#include "Host/QuartzCore/Layer.h"

namespace host::quartzcore
{
inline constexpr const char* kGlesColorFormatRGBA8 = "EAGLColorFormatRGBA8";

struct GlesDrawableProperties
{
    bool retainedBacking = false;
    std::string colorFormat = kGlesColorFormatRGBA8;
    bool operator==(const GlesDrawableProperties&) const = default;
};

struct PixelSize
{
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

class GlesLayer : public Layer
{
public:
    LayerKind Kind() const override { return LayerKind::Gles; }

    const GlesDrawableProperties& DrawableProperties() const { return m_Properties; }
    void SetDrawableProperties(GlesDrawableProperties properties) { m_Properties = std::move(properties); }
    // Bounds times contents scale, rounded to whole pixels; 0 for empty or invalid sizes.
    PixelSize DrawableSize() const;

    // The renderbuffer that took its storage from this layer (0: none).
    uint32_t AttachedRenderbuffer() const { return m_Renderbuffer; }
    void AttachRenderbuffer(uint32_t renderbuffer) { m_Renderbuffer = renderbuffer; }

private:
    GlesDrawableProperties m_Properties;
    uint32_t m_Renderbuffer = 0;
};
}
