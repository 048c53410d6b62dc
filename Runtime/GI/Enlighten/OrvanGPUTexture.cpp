/*
 * Creates and frees the updater and texture objects in memory from the kit's allocator, and works
 * out the texel format and row pitch of an output. Ownership runs one way: a texture takes its
 * updater at creation and releases it with itself, so a caller that has passed an updater on must
 * not release it again.
 */
#include "Runtime/GI/Enlighten/OrvanGPUTexture.h"

#include <new>

#include "Kits/GIKit/GeoMemory.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"

OrvanGPUTextureUpdater* OrvanGPUTextureUpdater::Create(const OrvanGPUTextureUpdaterDesc& desc)
{
    void* block = Geo::GeoAlloc(sizeof(OrvanGPUTextureUpdater), alignof(OrvanGPUTextureUpdater), "OrvanGPUTextureUpdater");
    return block != nullptr ? new (block) OrvanGPUTextureUpdater(desc) : nullptr;
}

void OrvanGPUTextureUpdater::Release()
{
    // The object was built by placement new, so its destructor is run by hand before the memory
    // goes back.
    this->~OrvanGPUTextureUpdater();
    Geo::GeoFree(this, "OrvanGPUTextureUpdater this");
}

OrvanGPUTexture* OrvanGPUTexture::Create(OrvanGPUTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    void* block = Geo::GeoAlloc(sizeof(OrvanGPUTexture), alignof(OrvanGPUTexture), "OrvanGPUTexture");
    if (block == nullptr)
    {
        updater->Release();
        return nullptr;
    }
    return new (block) OrvanGPUTexture(updater);
}

void OrvanGPUTexture::Release()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~OrvanGPUTexture();
    Geo::GeoFree(this, "OrvanGPUTexture this");
}

int32_t GetKitOutputFormat(int32_t outputIndex, int32_t irradianceTextureFormat)
{
    return outputIndex == 0 && irradianceTextureFormat == 22 ? Enlighten::kGpuTextureFormatRGB9e5 : Enlighten::kGpuTextureFormatRGBM;
}

int32_t GetOutputRowPitch(int32_t atlasSize, int32_t textureFormat)
{
    // An atlas 1024 wide at 4 bytes per pixel gives 4096.
    return atlasSize * int32_t(GetTextureFormatBytesPerPixel(textureFormat));
}
