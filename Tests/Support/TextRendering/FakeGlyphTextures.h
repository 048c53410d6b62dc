#pragma once
// Glyph textures in memory for font tests, standing in for the graphics resources' textures: a
// device image per texture, and a CPU image when glyphs go through it (uploaded whole on request).
// Records the calls so tests can see which upload path ran.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/TextRendering/FontTextureServices.h"

namespace orvan::test
{
class FakeGlyphTextures final : public TextRendering::FontTextureServices
{
public:
    struct Image
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> device;
        std::vector<uint8_t> cpu;
        int prepares = 0;
        int deviceWrites = 0;
        int cpuWrites = 0;
        int imageUploads = 0;
    };

    // Makes the instance ID a 2D texture (of the given width before any glyph use).
    void AddTexture(int32_t id, int width = 0) { m_Images[id].width = width; }
    Image& Texture(int32_t id) { return m_Images[id]; }
    bool HasTexture(int32_t id) const { return m_Images.count(id) != 0; }
    uint8_t DevicePixel(int32_t id, int x, int y) { return m_Images[id].device[static_cast<size_t>(y) * m_Images[id].width + x]; }

    int maxTextureSize = 8192;
    bool throughCPUImage = false;
    bool failPrepare = false;
    int32_t materialID = 0;
    int32_t materialTexture = 0;

    int GetTextureWidth(int32_t id) override { return HasTexture(id) ? m_Images[id].width : 0; }
    int32_t GetMaterialMainTexture(int32_t id) override { return id == materialID ? materialTexture : 0; }
    int GetMaxTextureSize() override { return maxTextureSize; }
    bool WritesGlyphsThroughCPUImage() override { return throughCPUImage; }

    bool PrepareGlyphTexture(int32_t id, int width, int height) override
    {
        if (!HasTexture(id) || failPrepare)
            return false;
        Image& image = m_Images[id];
        ++image.prepares;
        if (image.width != width || image.height != height || image.device.empty())
        {
            image.width = width;
            image.height = height;
            // Fresh storage holds garbage until it is cleared.
            image.device.assign(static_cast<size_t>(width) * height, 0xCD);
        }
        // A readable texture keeps a CPU image of its size.
        if (throughCPUImage && image.cpu.size() != image.device.size())
            image.cpu.assign(image.device.size(), 0xCD);
        return true;
    }

    void WriteGlyphPixels(int32_t id, int x, int y, int width, int height, const uint8_t* pixels) override
    {
        Image& image = m_Images[id];
        std::vector<uint8_t>& target = throughCPUImage ? image.cpu : image.device;
        (throughCPUImage ? image.cpuWrites : image.deviceWrites)++;
        for (int row = 0; row < height; ++row)
            std::memcpy(&target[static_cast<size_t>(y + row) * image.width + x], pixels + static_cast<size_t>(row) * width, static_cast<size_t>(width));
    }

    void UploadGlyphTextureImage(int32_t id) override
    {
        Image& image = m_Images[id];
        ++image.imageUploads;
        image.device = image.cpu;
    }

private:
    std::map<int32_t, Image> m_Images;
};
}
