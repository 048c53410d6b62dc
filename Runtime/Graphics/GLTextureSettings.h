#pragma once
// A texture's sampler settings: filtering, anisotropy, mip bias and wrapping per direction. The
// record lives in its texture and is serialized with it; Apply turns it into the device's
// sampler state, degrading what the device cannot do.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

class GfxDevice;

// The range requested anisotropic levels are clamped to; written on the main thread only.
extern int32_t gUserMinAniso;
extern int32_t gUserMaxAniso;

// Stores both limits as given; a minimum below 1 or a maximum above 16 is reported, not refused.
void SetAnisoLimits(int32_t minAniso, int32_t maxAniso);

struct GLTextureSettings
{
    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;      // 0 means none
    float m_MipBias = 0.0f;
    int32_t m_WrapU = 0; // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t m_WrapV = 0;
    int32_t m_WrapW = 0;

    // Stored as "GLTextureSettings" version 2; version 1 kept one "m_WrapMode" for all three
    // directions. Every texture class transfers its settings through this.
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // Filter to 0..2, wraps to 0..3.
    void CheckConsistency();
    // Point filtering when the format (or the fallback the device samples instead) cannot be
    // filtered linearly.
    void ForcePointFilterIfUnsupported(TextureFormat format);
    void ForcePointFilterIfUnsupported(RenderTextureFormat format);

    // The sampler record the device receives for these settings on the current capabilities;
    // posts the mirror-once warning when the device lacks that wrap.
    GfxSamplerDesc MakeSamplerDesc(TextureDimension dimension, bool hasMips, int32_t colorSpace, int32_t kindValue, bool isNPOT) const;
    void Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMips, int32_t colorSpace, int32_t kindValue,
               bool isNPOT) const;
    // The same on the engine's current device.
    void Apply(TextureID texture, TextureDimension dimension, bool hasMips, int32_t colorSpace, int32_t kindValue, bool isNPOT) const;
};

template<class TTransfer>
void GLTextureSettings::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapU, "m_WrapU");
    transfer.Transfer(m_WrapV, "m_WrapV");
    transfer.Transfer(m_WrapW, "m_WrapW");
    if constexpr (TTransfer::IsReading())
    {
        if constexpr (requires { transfer.StoredVersionAtMost(1); })
        {
            if (transfer.StoredVersionAtMost(1))
            {
                int32_t wrapMode = m_WrapU;
                transfer.Transfer(wrapMode, "m_WrapMode");
                m_WrapU = m_WrapV = m_WrapW = wrapMode;
            }
        }
    }
}
