#pragma once
// The capabilities a runtime shader build reads, set for a GLES 3 device that runs type-4
// programs, and restored when the scope ends.
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace orvan::test
{
// The capabilities a build reads, restored when the test ends.
class BuildCapsScope
{
public:
    BuildCapsScope() : m_Saved(Snapshot(GetGraphicsCaps()))
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.supportedProgramTypes[0] = 4;
        caps.gles.supportedProgramTypeCount = 1;
        caps.activeTier = 1;
        caps.shaderCaps = 0x3;
        caps.maxTextureUnits = 8;
        caps.maxRandomWriteTargets = 0;
        caps.supportsDeferred = false;
        caps.npotRenderTextureSupport = 1;
    }
    // The capabilities may have been made anew meanwhile (a runtime clean-up drops them).
    ~BuildCapsScope() { Restore(GetGraphicsCaps(), m_Saved); }

private:
    struct Saved
    {
        int32_t programType;
        int32_t programTypeCount;
        int32_t activeTier;
        uint32_t shaderCaps;
        int32_t maxTextureUnits;
        int32_t maxRandomWriteTargets;
        bool supportsDeferred;
        int32_t npot;
    };
    static Saved Snapshot(const GraphicsCaps& caps)
    {
        return Saved{caps.gles.supportedProgramTypes[0], caps.gles.supportedProgramTypeCount, caps.activeTier, caps.shaderCaps, caps.maxTextureUnits,
            caps.maxRandomWriteTargets, caps.supportsDeferred, caps.npotRenderTextureSupport};
    }
    static void Restore(GraphicsCaps& caps, const Saved& saved)
    {
        caps.gles.supportedProgramTypes[0] = saved.programType;
        caps.gles.supportedProgramTypeCount = saved.programTypeCount;
        caps.activeTier = saved.activeTier;
        caps.shaderCaps = saved.shaderCaps;
        caps.maxTextureUnits = saved.maxTextureUnits;
        caps.maxRandomWriteTargets = saved.maxRandomWriteTargets;
        caps.supportsDeferred = saved.supportsDeferred;
        caps.npotRenderTextureSupport = saved.npot;
    }

    Saved m_Saved;
};

}
