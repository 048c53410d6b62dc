#pragma once
// A texture as a property sheet reads it, with every answer a plain field. The defaults describe
// a 64 x 32 2D texture whose ID field and ID query differ, as do its two size pairs.
#include "Runtime/Shaders/TexturePropertySource.h"

class FakeTexturePropertySource : public ITexturePropertySource
{
public:
    TextureID GetTextureIDField() const override { return idField; }
    TextureID GetTextureID() const override { return idQuery; }
    int32_t GetDimension() const override { return dimension; }
    int32_t GetDepth() const override { return depth; }
    int32_t GetBindTextureMS() const override { return bindMS; }
    bool IsSampledSurfaceMemoryless() const override { return memoryless; }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t GetDataWidth() const override { return dataWidth; }
    int32_t GetDataHeight() const override { return dataHeight; }
    float GetTexelSizeX() const override { return texelX; }
    float GetTexelSizeY() const override { return texelY; }
    int32_t GetUsageMode() const override { return usageMode; }
    int32_t GetStoredColorSpace() const override { return colorSpace; }

    TextureID idField = 11;
    TextureID idQuery = 12;
    int32_t dimension = 2;
    int32_t depth = 0;
    int32_t bindMS = 0;
    bool memoryless = false;
    int32_t width = 64;
    int32_t height = 32;
    int32_t dataWidth = 128;
    int32_t dataHeight = 16;
    float texelX = 1.0f / 64;
    float texelY = 1.0f / 32;
    int32_t usageMode = 0;
    int32_t colorSpace = 0;
};
