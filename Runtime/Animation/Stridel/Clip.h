#pragma once
// The run-time form of an animation clip: its curves in three sampling forms (a time-ordered stream of cubic
// keys, densely sampled frames, constant values) inside one relocatable Clip, and the ClipMuscleConstant
// around it with the root-motion data, the per-curve start and stop values and the playback settings.
// Curves are numbered streamed components first, then dense, then constant.
#include <cstdint>

#include "Runtime/Animation/Stridel/Float4.h"
#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/Xform.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel
{
// Streamed words: frames {time float, key count uint32}, each followed by its keys {curve index uint32,
// a, b, c, d float}, in ascending time, ending with the frame {+infinity, 0}.
struct StreamedClipFrame
{
    float time;
    uint32_t keyCount;
};
struct StreamedClipKey
{
    uint32_t curveIndex;
    float coeff[4]; // a, b, c, d of ((a·τ + b)·τ + c)·τ + d, τ = time − frame time
};
static_assert(sizeof(StreamedClipFrame) == 8 && sizeof(StreamedClipKey) == 20);
inline constexpr uint32_t kStreamedFrameWords = 2;
inline constexpr uint32_t kStreamedKeyWords = 5;
// The time of the first key of every streamed curve: the lowest float.
inline constexpr float kStreamedClipStartTime = -3.4028235e38f;

struct StreamedClip
{
    uint32_t dataSize = 0; // in 32-bit words, the end frame included
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

// Frame-major: curve c of frame f at f × m_CurveCount + c, sampled at m_BeginTime + f / m_SampleRate.
struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip
{
    uint32_t curveCount = 0;
    OffsetPtr<float> data;
};

struct alignas(8) Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
};

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

// Entries of the muscle-curve table: 0-6 the motion curves, 7-13 the root curves, 14-199 the humanoid curves.
inline constexpr int kMuscleCurveCount = 200;
inline constexpr int kFirstHumanMuscleCurve = 14;
// Curve numbers are held in int16 maps by the clip-set bindings.
inline constexpr uint32_t kMaxClipCurveCount = 32767;

struct alignas(16) ClipMuscleConstant
{
    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_StopX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float4 m_AverageSpeed{0.0f, 0.0f, 0.0f, 0.0f};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kMuscleCurveCount];
    uint32_t m_ValueArrayCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

// The defaults in place: the pose first, then the fields (identity xforms, index array all -1, no clip).
ClipMuscleConstant* CreateDefaultClipMuscleConstant(void* memory);
// An empty Clip (every count 0, every offset null); null when the allocator has no room.
Clip* CreateClip(RuntimeBaseAllocator& alloc);
// The default constant around a built clip, with one zeroed ValueDelta per curve and no reference pose.
ClipMuscleConstant* ClipMuscleConstantCreate(Clip* clip, RuntimeBaseAllocator& alloc);

// Streamed + dense + constant curve components.
uint32_t GetClipCurveCount(const Clip& clip);
// Whether any entry of the humanoid part of the index array names a curve.
bool ClipHasHumanCurves(const ClipMuscleConstant& constant);

// Checks a clip that came from outside (a stored one) before anything samples it: every streamed frame and key
// inside dataSize, frames in ascending time, curve indices below the streamed count, the end frame last (no
// stream at all only for a clip without streamed curves); dense
// sizes agreeing with the frame and curve counts and a positive finite sample rate; arrays present where counts
// say so. False with the reason otherwise.
bool ValidateClip(const Clip& clip, core::string& reason);
// The same for the constant: its clip, the per-curve arrays against the curve count, the muscle indices.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, core::string& reason);
}
