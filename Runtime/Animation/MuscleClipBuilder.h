#pragma once
// Builds a clip's run-time form from its editable curves: each curve is classified constant (one value),
// dense (sampled at the clip's rate) or streamed (cubic keys), by fixed size estimates of the two sampled
// forms, and gets its generic binding; the bindings are laid out like the curves, streamed first, then dense,
// then constant, and within a group by kind (positions, rotations, Euler, scales, floats, object references) in
// the order the curves were added. The clip calls the Add functions, then CountMuscleClipCurves and, when that
// answers true, BuildMuscleClip.
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

enum MuscleClipGroup : int
{
    kStreamedGroup = 0,
    kDenseGroup = 1,
    kConstantGroup = 2,
    kMuscleClipGroupCount = 3,
    kCurveNotStored = -1,
};

// One keyframe of an object-reference curve: the referenced object by instance ID.
struct PPtrKeyframe
{
    float time = 0.0f;
    int32_t objectInstanceID = 0;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    // Stored as "time" and "value" (a PPtr<Object>); the transfers find TransferPPtr by argument lookup.
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(time, "time");
        TransferPPtr(transfer, objectInstanceID, "value", "PPtr<Object>");
    }
};
struct PPtrCurveKeys
{
    const PPtrKeyframe* keys = nullptr;
    int32_t count = 0;
};

struct MuscleClipCurveGroup
{
    dynamic_array<const AnimationCurveVector3*> positions{kMemTempAlloc};
    dynamic_array<const AnimationCurveVector3*> eulers{kMemTempAlloc};
    dynamic_array<const AnimationCurveQuaternion*> rotations{kMemTempAlloc};
    dynamic_array<const AnimationCurveVector3*> scales{kMemTempAlloc};
    dynamic_array<const AnimationCurve*> floats{kMemTempAlloc};
    dynamic_array<PPtrCurveKeys> pptrs{kMemTempAlloc};
    dynamic_array<GenericBinding> bindings{kMemTempAlloc};
    uint32_t curveCount = 0;
    uint32_t keyCount = 0;
};

struct MuscleClipBuilder
{
    MuscleClipBuilder();

    int32_t muscleIndexArray[stridel::kMuscleCurveCount];
    MuscleClipCurveGroup groups[kMuscleClipGroupCount];
    uint32_t totalCurveCount = 0;
    uint32_t totalKeyCount = 0;
    bool build = false;
    float startTime;
    float stopTime;
    float sampleRate = 30.0f;
};

// The generic bindings of a built clip, one per curve or vector curve in curve order, and the objects its
// object-reference curves step through (a key's value is its object's index here).
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemAnimation};
    dynamic_array<int32_t> pptrCurveMapping{kMemAnimation};
};

// The group a curve would go to, or kCurveNotStored for one without keys or with a range that is not finite.
int ClassifyVector3Curve(const AnimationCurveVector3& curve, float startTime, float stopTime, float sampleRate, bool noDense);
int ClassifyQuaternionCurve(const AnimationCurveQuaternion& curve, float startTime, float stopTime, float sampleRate, bool noDense);
int ClassifyFloatCurve(const AnimationCurve& curve, float startTime, float stopTime, float sampleRate, bool noDense);

void AddPositionCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveVector3& curve, const core::string& path, bool noDense);
void AddRotationCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveQuaternion& curve, const core::string& path, bool noDense);
// The binding's custom type carries the curve's rotation order.
void AddEulerCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveVector3& curve, const core::string& path, bool noDense);
void AddScaleCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurveVector3& curve, const core::string& path, bool noDense);
// Float curves on Transform are refused with a warning: transforms animate through their three curve kinds.
void AddFloatCurveToBuilder(MuscleClipBuilder& builder, const AnimationCurve& curve, const GenericBinding& binding, bool noDense);
// Always streamed; ignored without keys or on Transform.
void AddPPtrCurveToBuilder(MuscleClipBuilder& builder, const PPtrCurveKeys& curve, const GenericBinding& binding);

// Counts curves and keys per group and records the muscle curves' global indices; whether to build.
bool CountMuscleClipCurves(MuscleClipBuilder& builder);
// The run-time clip in the allocator and the clip's bindings; null (with a logged error) for a clip of more
// curves than the int16 curve maps can number, or when the allocator has no room.
stridel::ClipMuscleConstant* BuildMuscleClip(const MuscleClipBuilder& builder, AnimationClipBindingConstant& bindings, RuntimeBaseAllocator& alloc);
