#pragma once
// A lens-flare description: a texture holding the element images, how the images are laid out
// on it, and the chain of elements drawn along the line from the source through the screen centre.
#include <cstdint>
#include <vector>

#include "Runtime/Math/ColorRGBA.h"

struct FlareElement
{
    int32_t imageIndex = 0;
    // 0 at the source, 1 at the screen centre, 2 mirrored beyond it.
    float position = 0.0f;
    // Percent of the view.
    float size = 10.0f;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    uint8_t useLightColor = 1;
    uint8_t rotate = 0;
    uint8_t zoom = 1;
    uint8_t fade = 1;

    // The stored form of the flare asset's elements.
    static const char* GetTypeString() { return "FlareElement"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct FlareDescription
{
    int32_t texture = 0;
    // 0: one large image and four small ones; 1: one large, two medium and eight small;
    // L >= 2: a grid of (L - 1) x (L - 1) images.
    int32_t textureLayout = 0;
    uint8_t useFog = 1;
    std::vector<FlareElement> elements;
};
