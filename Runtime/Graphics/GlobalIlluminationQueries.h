#pragma once
// The queries on the scene's global-illumination settings. Whether realtime GI is supported at all
// is asked of the scripting layer's rendering features; the realtime GI module installs the question
// when it starts, and without it the answer is no and so are both queries.
#include "Runtime/Graphics/LightmapSettings.h"

// Every field back to its default.
void ResetGISettings(GISettings& settings);
// The settings of the active LightmapSettings manager; null while there is none.
GISettings* GetGISettings();

// Realtime GI is supported and the settings enable realtime lightmaps.
bool IsRealtimeGIActive();
// The same for one scene's settings.
bool IsRealtimeGIActiveFor(const GISettings& settings);
// Active, and the environment lighting is realtime (mode 0) or baked lightmaps are off.
bool IsRealtimeGIInUse();

// The rendering features' answer to "is the realtime bake type (4) supported"; null: not supported.
using RealtimeGISupportQuery = bool (*)();
void SetRealtimeGISupportQuery(RealtimeGISupportQuery query);

// Whether realtime GI writes its irradiance as shared-exponent floats (else 8-bit RGBM); asked of
// the realtime GI module, which installs the question when it starts. Null: RGBM.
using IrradianceFormatHDRQuery = bool (*)();
void SetIrradianceFormatHDRQuery(IrradianceFormatHDRQuery query);
bool IsRealtimeIrradianceHDR();
