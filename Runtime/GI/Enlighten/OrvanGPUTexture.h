#pragma once
// The engine's side of a GI output: the updater points the kit straight at the output's rectangle
// in an atlas texture's CPU pixels (the engine uploads changed atlases itself, so the kit's
// notifications do nothing), and the texture wraps and owns one updater.
#include <cstdint>

#include "Kits/GIKit/KitGpuTexture.h"

struct OrvanGPUTextureUpdaterDesc
{
    int32_t kitFormat = Enlighten::kGpuTextureFormatRGBM;
    int32_t rowPitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    void* pixels = nullptr;
    int32_t colorSpace = -1;
    int32_t outputIndex = 0;
};

class OrvanGPUTextureUpdater final : public Enlighten::IGpuTextureUpdater
{
public:
    // Memory from the kit's hook; null when it refuses.
    static OrvanGPUTextureUpdater* Create(const OrvanGPUTextureUpdaterDesc& desc);
    void Release() override;

    void* GetPixelData(int32_t) override { return m_Desc.pixels; }
    int32_t GetRowPitch() override { return m_Desc.rowPitch; }
    int32_t GetSlicePitch() override { return 0; }
    bool IsWritable() override { return true; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void BeginCommit() override {}
    void EndCommit() override {}
    bool IsFormatSupported(int32_t kitFormat) override { return kitFormat == m_Desc.kitFormat; }

    const OrvanGPUTextureUpdaterDesc& GetDesc() const { return m_Desc; }

private:
    explicit OrvanGPUTextureUpdater(const OrvanGPUTextureUpdaterDesc& desc) : m_Desc(desc) {}
    ~OrvanGPUTextureUpdater() = default;

    const OrvanGPUTextureUpdaterDesc m_Desc;
};

class OrvanGPUTexture final : public Enlighten::IGpuTexture
{
public:
    // Takes the updater; null for a null updater or when the kit's hook refuses (the updater is
    // then released, so nothing is left behind).
    static OrvanGPUTexture* Create(OrvanGPUTextureUpdater* updater);
    // Releases the updater, then itself.
    void Release() override;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    explicit OrvanGPUTexture(OrvanGPUTextureUpdater* updater) : m_Updater(updater) {}
    ~OrvanGPUTexture() = default;

    OrvanGPUTextureUpdater* m_Updater;
};

// The kit's texel format of an output: RGB9e5 only for an RGB9e5 irradiance texture (22).
int32_t GetKitOutputFormat(int32_t outputIndex, int32_t irradianceTextureFormat);
// Bytes per row of a square atlas texture of the engine format.
int32_t GetOutputRowPitch(int32_t atlasSize, int32_t textureFormat);
