#pragma once
// The realtime GI module's life: started by a runtime initialiser (the kit allocator, the manager
// in the IEnlighten slot, the frame hook and the capabilities callback), cleaned up once when the
// engine shuts down.
#include <cstdint>

class EnlightenRuntimeManager;

constexpr int32_t kIrradianceFormatRGB9e5 = 22;
constexpr int32_t kIrradianceFormatRGBM = 4;

void InitializeRealtimeGIModule(void* userData);
void CleanupRealtimeGIModule();
// The frame hook of the player loop's GI step.
void RunRealtimeGIUpdate();
// RGB9e5 (22) when the device can sample GraphicsFormat 73, otherwise RGBA32 holding RGBM (4).
void SelectIrradianceTextureFormat();

// Null before start-up and after clean-up.
EnlightenRuntimeManager* GetEnlightenRuntimeManager();

int32_t GetIrradianceTextureFormat();
// The formats of the two further outputs (directionality and its companion).
int32_t GetDirectionalityTextureFormat();
bool IsIrradianceFormatHDR();
