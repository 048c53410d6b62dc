#pragma once
// Which depth textures a camera renders before its main pass, and whether the soft-particles
// keyword is on, from its depth texture mode, rendering path and the graphics settings.
#include <cstdint>

// The soft-particles keyword bit of the pass context.
inline constexpr uint32_t kSoftParticlesKeywordBit = 22;

struct DepthTextureInputs
{
    uint32_t depthTextureMode = 0;
    // The camera's actual rendering path.
    int32_t renderingPath = 1;
    bool orthographic = false;
    // The current quality level's soft particles.
    bool qualitySoftParticles = false;
    // The deferred paths keep depth of their own, so no separate depth texture is needed.
    bool deferredKeepsDepth = false;
    // All the conditions for screen-space shadows of the main directional light hold.
    bool screenSpaceShadows = false;
    bool depthFormatRenderable = true;
    bool cameraValid = true;
};

struct DepthTextureDecision
{
    // Bit 0 depth texture, bit 1 depth-normals texture.
    uint32_t textures = 0;
    bool softParticlesKeyword = false;
};

DepthTextureDecision DecideDepthTextures(const DepthTextureInputs& in);
