// A colour channel as a vertex byte: clamped to 0..1, times 255, truncated; NaN gives 0, never an undefined
// conversion.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine::UI {

inline uint8_t ChannelToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.0f);
}

inline Color32 ColourToBytes(Color c) { return Color32{ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)}; }

}  // namespace Managed::OrvanEngine::UI
