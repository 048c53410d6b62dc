#pragma once
// A named clip object of the AnimationClip kind that tells whether it is marked legacy and its own wrap mode.
#include <cstdint>

#include "Runtime/Animation/LegacyClip.h"
#include "Runtime/Objects/NamedObject.h"

inline constexpr int32_t kTestLegacyClipID = 900601;

class TestLegacyClip : public NamedObject, public LegacyClip
{
    ORVAN_DECLARE_OBJECT_CLASS(TestLegacyClip)
public:
    TestLegacyClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    bool IsLegacy() const override { return legacy; }
    int32_t GetWrapMode() const override { return wrapMode; }

    bool legacy = true;
    int32_t wrapMode = 0;
};
