#pragma once
// The active colour gamut: the first of the player settings' gamuts ("m_ColorGamuts", in order of
// preference) that the device can show, worked out at most once a frame.
#include <cstdint>

// The gamuts the settings name: sRGB, always shown, and the wide P3 gamut.
inline constexpr int32_t kColorGamutSRGB = 0;
inline constexpr int32_t kColorGamutDisplayP3 = 3;

// Whether the main screen shows the P3 gamut, as the platform layer answers it; without an answer it does not.
using MainScreenP3Query = bool (*)();
void SetMainScreenP3Query(MainScreenP3Query query);

// sRGB always; P3 when the capabilities report wide colour and the main screen shows P3.
bool ColorGamutAvailable(int32_t gamut);
// Copies the player settings' gamuts into the cache; the cached gamut becomes the first of them (0 when none).
void RefreshColorGamutCache();
// The first of the player settings' gamuts that is available, else 0 (also without player settings).
int32_t FirstSupportedColorGamut();
// The cached gamut while the frame is the cached one, else the first supported one, cached for this frame.
int32_t SelectColorGamut();
// Forgets the cache and the cached frame.
void ResetColorGamutCache();
