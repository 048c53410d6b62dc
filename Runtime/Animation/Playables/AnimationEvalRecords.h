#pragma once
// The three records a pass carries through an animation graph. The constant is built by the Animator once per
// binding and only read during passes; the input is built per pass (a node that changes it for its subtree hands
// down a modified copy); the output reference names the record a node writes into.
#include <cstdint>

#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Animation/Stridel/ValueArray.h"

class Animator;
struct TransformHierarchy;

struct AnimationEvalConstant
{
    int32_t bindingsGeneration = 0;
    const stridel::ValueArrayConstant* valueConstant = nullptr;
    const stridel::ValueArray* defaultValues = nullptr;
    // The Animator's own binding tables; the playables read only the members named in this record.
    const void* bindingTables = nullptr;
    const stridel::AvatarConstant* avatar = nullptr;
    uint64_t floatBindingCount = 0;
    const GenericBinding* floatBindings = nullptr;
    uint64_t intBindingCount = 0;
    const GenericBinding* intBindings = nullptr;
    uint64_t objectReferenceBindingCount = 0;
    const GenericBinding* objectReferenceBindings = nullptr;
    // Per avatar node: position, rotation and scale value indices, three per node, -1 when not bound.
    const int32_t* nodeToValue = nullptr;
    const stridel::ClipSetClipRecord* clips = nullptr;
    uint32_t clipCount = 0;
    int32_t gravityWeightIndex = -1;
    int32_t clipSetReserved = -1;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    bool hasRootValues = false;
    bool sampleOnlyCurvesToSample = false;
    bool isHuman = false;
    int32_t rootMotionBoneIndex = -1;
    bool singleHumanPose = false;
    Animator* animator = nullptr;
    const void* streamHandles = nullptr;
};

// What target matching asks of a pass: target -1 none, 0 root, 1 body, 2 to 5 the four IK goals.
struct AnimationTargetMatch
{
    int32_t target = -1;
    float normalizedTime = 0.0f;
};

struct AnimationEvalInput
{
    bool maskedFloats = false;
    const stridel::ValueArrayMask* mask = nullptr;
    const AnimationTargetMatch* targetMatch = nullptr;
    bool additive = false;
    const stridel::HumanPoseMask* bodyMask = nullptr;
    bool computeRootMotion = false;
    const stridel::ValueArray* overrideDefaults = nullptr;
    const stridel::ValueArray* underlyingValues = nullptr;
    TransformHierarchy* hierarchy = nullptr;
    int32_t transformIndex = -1;
};

struct AnimationEvalOutputRef
{
    stridel::AnimationEvalOutput* output = nullptr;
    uint8_t footIK = 0;
    uint8_t playableIK = 0;
};

// The defaults a node completes with: the input's override defaults, else the constant's.
inline const stridel::ValueArray* GetPassDefaults(const AnimationEvalConstant& constant, const AnimationEvalInput& input)
{
    return input.overrideDefaults != nullptr ? input.overrideDefaults : constant.defaultValues;
}

// The Animator's per-pass input buffers: the animation pass's and the root-motion pass's masks for the value constant
// and the full body mask, made and freed together.
struct AnimationEvalInputBuffers
{
    stridel::ValueArrayMask* mask = nullptr;
    stridel::ValueArrayMask* rootMotionMask = nullptr;
    stridel::HumanPoseMask* bodyMask = nullptr;
};
bool CreateEvalInputBuffers(const stridel::ValueArrayConstant* constant, AnimationEvalInputBuffers& buffers, RuntimeBaseAllocator& alloc);
void DestroyEvalInputBuffers(AnimationEvalInputBuffers& buffers, RuntimeBaseAllocator& alloc);
// What a pass asks for: the root-motion pass exactly the root's values and the gravity weight, the animation pass
// everything else. Returns the input's maskedFloats (the gravity weight is a float asked for alone).
bool FillPassMask(const AnimationEvalConstant& constant, bool rootMotionPass, stridel::ValueArrayMask& mask);
