#pragma once
// A directional light's cascaded shadows collected for every screen pixel into "Screenspace
// ShadowMap" by the graphics settings' screen-space shadow shader, for the lighting passes to read
// with "SHADOWS_SCREEN".
#include <cstdint>

class LightSharedSettings;
class RenderTexture;
class Shader;
struct RenderLoopContext;
struct ShaderPassContext;

// The pass of the shader by its "ShadowmapFilter" tags: soft filtering and a forced inverse
// projection pick the tagged passes; no match is pass 0.
int32_t SelectScreenSpaceShadowPass(const Shader& shader, bool softFiltering, bool forcedInverseProjection);

// The screen-space map (a temporary the caller returns to the pool), or null; the shadow map goes
// back to the pool in either case.
RenderTexture* RenderScreenSpaceShadowMap(RenderLoopContext& context, const LightSharedSettings& light, RenderTexture* shadowMap, int32_t shadowType,
    int32_t shadowProjection, ShaderPassContext& passContext, uint32_t setActiveFlags);
