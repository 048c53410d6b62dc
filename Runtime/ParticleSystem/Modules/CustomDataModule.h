#pragma once
// The custom data module: two per-particle streams of four floats the renderer can hand to shaders.
// A stream in vector mode takes up to four curves over the particle's normalised age; in colour
// mode it takes a colour parameter, stored as unclamped floats.
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

enum ParticleSystemCustomDataMode : int32_t
{
    kCustomDataDisabled = 0,
    kCustomDataVector = 1,
    kCustomDataColor = 2,
};

enum : uint32_t
{
    // Colour of stream s: base − s; vector component j of stream s: base + 1 + 4s + j.
    kCustomDataRandomOffsetBase = 0x73A7F7BAu,
};

class CustomDataModule : public ParticleSystemModule
{
public:
    enum { kStreamCount = 2, kComponentCount = 4 };

    explicit CustomDataModule(MemLabelId label);
    void Reset() override;

    static const char* GetTypeString() { return "CustomDataModule"; }
    // "enabled", then per stream "mode%d" in [0, 2], "vectorComponentCount%d" in [1, 4], "color%d",
    // "vector%d_0" .. "vector%d_3".
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    int32_t mode[kStreamCount] = {kCustomDataDisabled, kCustomDataDisabled};
    int32_t vectorComponentCount[kStreamCount] = {4, 4};
    MinMaxCurve vector[kStreamCount][kComponentCount];
    MinMaxGradient color[kStreamCount];
};

// Fills the streams of [first, end) (vector mode) or of every particle (colour mode).
void CustomDataModuleUpdate(const CustomDataModule& module, ParticleBuffer& buffer, size_t first, size_t end);
