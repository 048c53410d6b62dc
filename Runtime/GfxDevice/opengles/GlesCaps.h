#pragma once
// Fills the capability record for the current GL context: the granted level, identity strings,
// limits and feature flags, and the GLES block the rest of the back end reads.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesExtensions.h"

class GlesApi;

// The GLES block of the capability record being used; set by InitGLESCaps, null before.
extern GraphicsCapsGLES* gGraphicsCapsGLES;

// Fills `caps` from the driver; lowers `level` to what the context grants.
void InitGLESCaps(const GlesApi& api, GraphicsCaps& caps, GlesContextLevel& level, const GlesExtensionList& extensionNames);

bool HasTextureInvalidate(GlesContextLevel level, bool clamped);
bool HasMSAARenderToTexture(bool clamped);
bool HasTextureStorageRule(const GraphicsCaps& caps, GlesContextLevel level, bool clamped);
bool HasDrawBuffersRule(GlesContextLevel level);
bool HasDisjointTimerQueryRule(const GraphicsCaps& caps, bool clamped);

// Smallest power of two not below the value (1 for values below 1).
int NextPowerOfTwoAtLeast(int value);

// The platform's device generation code (above 17 selects graphics tier 1); the platform layer
// installs it. Without one the generation is 0.
using GlesDeviceGenerationQuery = int (*)();
void SetGlesDeviceGenerationQuery(GlesDeviceGenerationQuery query);
