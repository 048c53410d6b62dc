/*
 * Describes the clip constant to the serializer through a family of mirror structs, whose field
 * names and order are the stored layout, and turns what was read back into the run-time constant.
 * The type-tree function only walks the mirrors' Transfer methods. The converting read fills the
 * mirrors first, then allocates from the chained allocator, copies with To and PlaceArray,
 * upgrades old data and validates the result. The mirrors keep their arrays in temporary memory,
 * so whatever the constant keeps has to be copied out of them.
 */
#include "Runtime/Animation/Stridel/ClipMuscleConstantStoredForm.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Stridel/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/Stridel/StoredVector.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace stridel
{
namespace muscle_stored_detail
{
// A staticvector is stored as a vector is (count, elements) under its own type name.
template<class TTransfer, class T>
void TransferStaticVector(TTransfer& transfer, dynamic_array<T>& array, const char* name)
{
    // Reading takes the array like an ordinary one, whatever its length; cutting it to the
    // capacity happens later, in the To methods and in the copy of the index table. The other
    // branch has to give the type name itself, and it passes a default element, not one of the
    // array's own.
    if constexpr (TTransfer::IsReading())
        transfer.Transfer(array, name);
    else
        transfer.TransferContainer(name, "staticvector", &array, 0, [&transfer]() {
            T element{};
            transfer.Transfer(element, "data");
        });
}

// Stores 3 + 4 + 3 components, while the run-time transform holds four in each part; From and To
// bridge the difference. The defaults form the identity, which is what a transform absent from the
// stored data comes out as.
struct StoredXform
{
    StoredVector<3> t;
    StoredVector<4> q{0.0f, 0.0f, 0.0f, 1.0f};
    StoredVector<3> s{1.0f, 1.0f, 1.0f, 0.0f};
    static const char* GetTypeString() { return "xform"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
    void From(const xform& x)
    {
        t = {x.t.x, x.t.y, x.t.z, 0.0f};
        q = {x.q.x, x.q.y, x.q.z, x.q.w};
        s = {x.s.x, x.s.y, x.s.z, 0.0f};
    }
    // Fills in the fourth components that are not stored, 0 for the translation and 1 for the
    // scale: a stored scale of (2, 2, 2) comes back as (2, 2, 2, 1).
    xform To() const { return xform{{t.x, t.y, t.z, 0.0f}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1.0f}}; }
};

struct StoredHumanGoal
{
    StoredXform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    StoredVector<3> m_HintT;
    float m_HintWeightT = 0.0f;
    static const char* GetTypeString() { return "HumanGoal"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }
};

struct StoredHandPose
{
    StoredXform m_GrabX;
    dynamic_array<float> m_DoFArray{kMemTempAlloc};
    float m_Override = 0.0f, m_CloseOpen = 0.0f, m_InOut = 0.0f, m_Grab = 0.0f;
    static const char* GetTypeString() { return "HandPose"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        TransferStaticVector(transfer, m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
    void From(const HandPose& hand)
    {
        m_GrabX.From(hand.m_GrabX);
        // Sizes the array to the full capacity as it fills it. After a read the size is whatever
        // the data held, so To can't rely on this length.
        m_DoFArray.assign(hand.m_DoFArray, hand.m_DoFArray + kHandDoFCount);
        m_Override = hand.m_Override, m_CloseOpen = hand.m_CloseOpen, m_InOut = hand.m_InOut, m_Grab = hand.m_Grab;
    }
    void To(HandPose& hand) const
    {
        hand.m_GrabX = m_GrabX.To();
        // The smaller of the two sizes bounds the copy. A shorter stored array overwrites only the
        // front and leaves the rest of the hand as the caller had it; surplus elements are
        // dropped.
        std::copy_n(m_DoFArray.begin(), std::min<size_t>(m_DoFArray.size(), kHandDoFCount), hand.m_DoFArray);
        hand.m_Override = m_Override, hand.m_CloseOpen = m_CloseOpen, hand.m_InOut = m_InOut, hand.m_Grab = m_Grab;
    }
};

// Mirror of HumanPose. From seeds it with defaults ahead of a read, and To writes it out
// afterwards. To applies the version 1 conversion itself, so its callers must not convert the pose
// a second time.
struct StoredHumanPose
{
    StoredXform m_RootX;
    StoredVector<3> m_LookAtPosition;
    StoredVector<4> m_LookAtWeight;
    dynamic_array<StoredHumanGoal> m_GoalArray{kMemTempAlloc};
    StoredHandPose m_LeftHandPose;
    StoredHandPose m_RightHandPose;
    dynamic_array<float> m_DoFArray{kMemTempAlloc};
    dynamic_array<StoredVector<3>> m_TDoFArray{kMemTempAlloc};
    static const char* GetTypeString() { return "HumanPose"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // The pose has a version of its own, apart from that of the constant around it, and the
        // two are converted separately.
        transfer.SetVersion(kHumanPoseVersion);
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        TransferStaticVector(transfer, m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        TransferStaticVector(transfer, m_DoFArray, "m_DoFArray");
        TransferStaticVector(transfer, m_TDoFArray, "m_TDoFArray");
        // Only a reading transfer has a stored version to ask about, so the query is compiled only
        // there. The answer is kept in a member because the conversion must wait until To has a
        // run-time pose to work on.
        if constexpr (TTransfer::IsReading())
            if (transfer.StoredVersionAtMost(1))
                oldVersion = true;
    }
    void From(const HumanPose& pose)
    {
        m_RootX.From(pose.m_RootX);
        m_LookAtPosition = {pose.m_LookAtPosition.x, pose.m_LookAtPosition.y, pose.m_LookAtPosition.z, 0.0f};
        m_LookAtWeight = {pose.m_LookAtWeight.x, pose.m_LookAtWeight.y, pose.m_LookAtWeight.z, pose.m_LookAtWeight.w};
        // Creates the elements first, as the loop assigns by index and does not append.
        m_GoalArray.resize_initialized(kHumanGoalCount);
        for (int i = 0; i < kHumanGoalCount; ++i)
        {
            const HumanGoal& goal = pose.m_GoalArray[i];
            m_GoalArray[i].m_X.From(goal.m_X);
            m_GoalArray[i].m_WeightT = goal.m_WeightT, m_GoalArray[i].m_WeightR = goal.m_WeightR;
            m_GoalArray[i].m_HintT = {goal.m_HintT.x, goal.m_HintT.y, goal.m_HintT.z, 0.0f};
            m_GoalArray[i].m_HintWeightT = goal.m_HintWeightT;
        }
        m_LeftHandPose.From(pose.m_LeftHandPose);
        m_RightHandPose.From(pose.m_RightHandPose);
        m_DoFArray.assign(pose.m_DoFArray, pose.m_DoFArray + kHumanMuscleCount);
        m_TDoFArray.resize_initialized(kHumanTranslationDoFCount);
        for (int i = 0; i < kHumanTranslationDoFCount; ++i)
            m_TDoFArray[i] = {pose.m_TDoFArray[i].x, pose.m_TDoFArray[i].y, pose.m_TDoFArray[i].z, 0.0f};
    }
    // Staticvectors keep at most their capacity.
    void To(HumanPose& pose) const
    {
        pose.m_RootX = m_RootX.To();
        pose.m_LookAtPosition = {m_LookAtPosition.x, m_LookAtPosition.y, m_LookAtPosition.z, 0.0f};
        pose.m_LookAtWeight = {m_LookAtWeight.x, m_LookAtWeight.y, m_LookAtWeight.z, m_LookAtWeight.w};
        // Goals beyond the stored count keep what the pose held on entry, which in the converting
        // read is the content of the newly created constant.
        for (size_t i = 0; i < std::min<size_t>(m_GoalArray.size(), kHumanGoalCount); ++i)
        {
            HumanGoal& goal = pose.m_GoalArray[i];
            const StoredHumanGoal& stored = m_GoalArray[i];
            goal.m_X = stored.m_X.To();
            goal.m_WeightT = stored.m_WeightT, goal.m_WeightR = stored.m_WeightR;
            goal.m_HintT = {stored.m_HintT.x, stored.m_HintT.y, stored.m_HintT.z, 0.0f};
            goal.m_HintWeightT = stored.m_HintWeightT;
        }
        m_LeftHandPose.To(pose.m_LeftHandPose);
        m_RightHandPose.To(pose.m_RightHandPose);
        std::copy_n(m_DoFArray.begin(), std::min<size_t>(m_DoFArray.size(), kHumanMuscleCount), pose.m_DoFArray);
        for (size_t i = 0; i < std::min<size_t>(m_TDoFArray.size(), kHumanTranslationDoFCount); ++i)
            pose.m_TDoFArray[i] = {m_TDoFArray[i].x, m_TDoFArray[i].y, m_TDoFArray[i].z, 0.0f};
        // Runs last, since the conversion moves translation entries that must already be in the
        // pose. It gets the stored count, not the capacity: with 8 stored entries, 0 to 7 are data
        // and those from 8 on are cleared before the moves.
        if (oldVersion)
            ConvertOldHumanPose(pose, 1, static_cast<uint32_t>(m_TDoFArray.size()));
    }
    // Set by a read of version 1 data and not reset by later calls, so use one mirror for one
    // read.
    bool oldVersion = false;
};

// Arrays of this struct are copied as raw bytes over arrays of ValueDelta by PlaceArray, so its
// two floats must keep the size and order of the run-time type.
struct StoredValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
    static const char* GetTypeString() { return "ValueDelta"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

// The words in data are passed on without being interpreted here. curveCount is a stored field of
// its own and is not derived from their number.
struct StoredStreamedClip
{
    dynamic_array<uint32_t> data{kMemTempAlloc};
    uint32_t curveCount = 0;
    static const char* GetTypeString() { return "StreamedClip"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(data, "data");
        transfer.Transfer(curveCount, "curveCount");
    }
};

// m_SampleArray brings its own length, which the run-time clip keeps in m_SampleArraySize, next to
// the frame and curve counts stored as plain fields.
struct StoredDenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    dynamic_array<float> m_SampleArray{kMemTempAlloc};
    static const char* GetTypeString() { return "DenseClip"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        transfer.Transfer(m_SampleArray, "m_SampleArray");
    }
};

// There is no stored curve count here: the length of the array becomes the run-time curveCount
// when PlaceArray copies it.
struct StoredConstantClip
{
    dynamic_array<float> data{kMemTempAlloc};
    static const char* GetTypeString() { return "ConstantClip"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(data, "data");
    }
};

struct StoredClip
{
    StoredStreamedClip m_StreamedClip;
    StoredDenseClip m_DenseClip;
    StoredConstantClip m_ConstantClip;
    static const char* GetTypeString() { return "Clip"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    }
};

// Takes the place of the run-time offset pointer to the clip. Its Transfer runs when the stored
// data has the field, so setting present there tells an absent clip from one that is stored but
// empty.
struct StoredClipPointer
{
    StoredClip data;
    bool present = false;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        present = true;
        transfer.Transfer(data, "data");
    }
};

// Mirror of the whole constant and the root of the type tree. The member defaults matter: a field
// the stored data lacks comes out with the value given here, for instance 1 for m_StopTime and
// true for m_StartAtOrigin. A new field therefore needs a default that suits old data.
struct StoredClipMuscleConstant
{
    StoredHumanPose m_DeltaPose;
    StoredXform m_StartX, m_StopX, m_LeftFootStartX, m_RightFootStartX;
    StoredVector<3> m_AverageSpeed;
    StoredClipPointer m_Clip;
    float m_StartTime = 0.0f, m_StopTime = 1.0f, m_OrientationOffsetY = 0.0f, m_Level = 0.0f, m_CycleOffset = 0.0f,
          m_AverageAngularSpeed = 0.0f;
    dynamic_array<int32_t> m_IndexArray{kMemTempAlloc};
    dynamic_array<StoredValueDelta> m_ValueArrayDelta{kMemTempAlloc};
    dynamic_array<float> m_ValueArrayReferencePose{kMemTempAlloc};
    bool m_Mirror = false, m_LoopTime = false, m_LoopBlend = false, m_LoopBlendOrientation = false, m_LoopBlendPositionY = false,
         m_LoopBlendPositionXZ = false, m_StartAtOrigin = true, m_KeepOriginalOrientation = false, m_KeepOriginalPositionY = true,
         m_KeepOriginalPositionXZ = false, m_HeightFromFeet = false;
    // Starts at the current version, so a mirror that no read has filled asks for no conversion.
    int storedVersion = kClipMuscleConstantVersion;

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.SetVersion(kClipMuscleConstantVersion);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_StopX, "m_StopX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        transfer.Transfer(m_Clip, "m_Clip");
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        // The table has a fixed capacity in the constant and so goes out as a staticvector, while
        // the two arrays after it are plain vectors whose length the constant keeps in count
        // fields.
        TransferStaticVector(transfer, m_IndexArray, "m_IndexArray");
        transfer.Transfer(m_ValueArrayDelta, "m_ValueArrayDelta");
        transfer.Transfer(m_ValueArrayReferencePose, "m_ValueArrayReferencePose");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_StartAtOrigin, "m_StartAtOrigin");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        // The eleven flags before this take a byte each and need not end on the stream's
        // alignment. The binary write closes the gap at the same place.
        transfer.Align();
        // Asked from the oldest version up, because each question means "at most": version 1 data
        // would also answer yes to 2. Data newer than 2 counts as current and is not converted.
        if constexpr (TTransfer::IsReading())
            storedVersion = transfer.StoredVersionAtMost(1) ? 1 : transfer.StoredVersionAtMost(2) ? 2 : kClipMuscleConstantVersion;
    }
};

// Copies a mirror array into allocator memory and points the constant's offset pointer at the
// copy. It returns false only when the allocation fails; an empty array succeeds with count 0 and
// a null pointer, so users of the array have to go by the count.
template<class T, class TStored>
bool PlaceArray(RuntimeBaseAllocator& alloc, const dynamic_array<TStored>& stored, uint32_t& count, OffsetPtr<T>& values)
{
    count = static_cast<uint32_t>(stored.size());
    values.Set(nullptr);
    if (count == 0)
        return true;
    T* data = static_cast<T*>(alloc.Allocate(sizeof(T) * count, alignof(T)));
    if (data == nullptr)
        return false;
    // The byte copy needs identical element layouts. The assertion covers only the size, so the
    // order of fields in the mirror struct has to be kept equal by hand.
    static_assert(sizeof(T) == sizeof(TStored));
    std::memcpy(static_cast<void*>(data), stored.data(), sizeof(T) * count);
    values.Set(data);
    return true;
}
}

void TransferClipMuscleConstantTypeTree(TypeTreeBuilderTransfer& transfer)
{
    muscle_stored_detail::StoredClipMuscleConstant stored;
    // Filling the pose from a run-time one and sizing the index table gives the fixed-capacity
    // arrays their full length, as a written constant has them.
    stored.m_DeltaPose.From(HumanPose{});
    stored.m_IndexArray.resize_initialized(kMuscleCurveCount);
    stored.Transfer(transfer);
}

// Reads the whole stored form into the mirror before it allocates. The returned constant and its
// arrays lie in the allocator's memory and last no longer than that. Null means there is no clip
// to use: an allocation failed or the validation refused the values.
ClipMuscleConstant* TransferClipMuscleConstantConvertingRead(ConvertingReadTransfer& transfer, uint32_t muscleClipSize,
    memory::ChainedAllocator& alloc, int32_t clipInstanceID)
{
    using namespace muscle_stored_detail;
    // Absent fields keep the defaults of a new constant.
    StoredClipMuscleConstant stored;
    // The mirror's own arrays start empty, so a pose from HumanPoseInit is passed through From to
    // supply goals, muscles and translations in case the stored pose lacks them.
    HumanPose defaults;
    HumanPoseInit(defaults);
    stored.m_DeltaPose.From(defaults);
    stored.m_IndexArray.resize_initialized(kMuscleCurveCount);
    // -1 stands for "no curve". If the stored data has no index table, the pose values then fall
    // back to their defaults instead of being read from slots that belong to something else.
    std::fill(stored.m_IndexArray.begin(), stored.m_IndexArray.end(), -1);
    stored.Transfer(transfer);

    // Has to come before the first Allocate, so that the constant, the clip and the arrays can all
    // draw on the reservation.
    alloc.Reserve(muscleClipSize);
    ClipMuscleConstant* constant =
        CreateDefaultClipMuscleConstant(alloc.Allocate(sizeof(ClipMuscleConstant), alignof(ClipMuscleConstant)));
    if (constant == nullptr)
        return nullptr;
    stored.m_DeltaPose.To(constant->m_DeltaPose);
    constant->m_StartX = stored.m_StartX.To();
    constant->m_StopX = stored.m_StopX.To();
    constant->m_LeftFootStartX = stored.m_LeftFootStartX.To();
    constant->m_RightFootStartX = stored.m_RightFootStartX.To();
    constant->m_AverageSpeed = {stored.m_AverageSpeed.x, stored.m_AverageSpeed.y, stored.m_AverageSpeed.z, 0.0f};
    bool placed = true;
    // An absent clip skips this block and is replaced by an empty one after the conversion. A
    // stored clip is taken over even if its arrays are empty.
    if (stored.m_Clip.present)
    {
        Clip* clip = CreateClip(alloc);
        placed = clip != nullptr;
        if (clip != nullptr)
        {
            constant->m_Clip.Set(clip);
            const StoredClip& data = stored.m_Clip.data;
            // The chain stops at the first failed allocation and leaves the later arrays unplaced.
            // placed carries that failure to the end, where the constant is refused.
            placed = PlaceArray(alloc, data.m_StreamedClip.data, clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data)
                && PlaceArray(alloc, data.m_DenseClip.m_SampleArray, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray)
                && PlaceArray(alloc, data.m_ConstantClip.data, clip->m_ConstantClip.curveCount, clip->m_ConstantClip.data);
            clip->m_StreamedClip.curveCount = data.m_StreamedClip.curveCount;
            clip->m_DenseClip.m_FrameCount = data.m_DenseClip.m_FrameCount;
            clip->m_DenseClip.m_CurveCount = data.m_DenseClip.m_CurveCount;
            clip->m_DenseClip.m_SampleRate = data.m_DenseClip.m_SampleRate;
            clip->m_DenseClip.m_BeginTime = data.m_DenseClip.m_BeginTime;
        }
    }
    constant->m_StartTime = stored.m_StartTime;
    constant->m_StopTime = stored.m_StopTime;
    constant->m_OrientationOffsetY = stored.m_OrientationOffsetY;
    constant->m_Level = stored.m_Level;
    constant->m_CycleOffset = stored.m_CycleOffset;
    constant->m_AverageAngularSpeed = stored.m_AverageAngularSpeed;
    // A longer stored table is cut to the capacity; a shorter one leaves the tail as the newly
    // created constant had it.
    std::copy_n(stored.m_IndexArray.begin(), std::min<size_t>(stored.m_IndexArray.size(), kMuscleCurveCount), constant->m_IndexArray);
    // Testing placed first keeps an earlier failure from being overwritten by a later success, and
    // allocates nothing more after one.
    placed = placed && PlaceArray(alloc, stored.m_ValueArrayDelta, constant->m_ValueArrayCount, constant->m_ValueArrayDelta)
        && PlaceArray(alloc, stored.m_ValueArrayReferencePose, constant->m_ValueArrayReferencePoseCount, constant->m_ValueArrayReferencePose);
    constant->m_Mirror = stored.m_Mirror;
    constant->m_LoopTime = stored.m_LoopTime;
    constant->m_LoopBlend = stored.m_LoopBlend;
    constant->m_LoopBlendOrientation = stored.m_LoopBlendOrientation;
    constant->m_LoopBlendPositionY = stored.m_LoopBlendPositionY;
    constant->m_LoopBlendPositionXZ = stored.m_LoopBlendPositionXZ;
    constant->m_StartAtOrigin = stored.m_StartAtOrigin;
    constant->m_KeepOriginalOrientation = stored.m_KeepOriginalOrientation;
    constant->m_KeepOriginalPositionY = stored.m_KeepOriginalPositionY;
    constant->m_KeepOriginalPositionXZ = stored.m_KeepOriginalPositionXZ;
    constant->m_HeightFromFeet = stored.m_HeightFromFeet;
    // Needs the flags and the index table in place, since it reads m_LoopBlend and moves table
    // entries. It also has to precede the validation, which should see the converted table. The
    // pose was already converted inside To.
    ConvertOldClipMuscleConstant(*constant, stored.storedVersion);

    core::string reason;
    if (!placed)
        reason = "no memory for its arrays";
    // Stored data without the clip field leaves the constant without curves: sampling it needs an empty clip.
    if (placed && constant->m_Clip.IsNull())
        constant->m_Clip.Set(CreateClip(alloc));
    // The order of the test matters: a constant with unplaced arrays is not validated, and reason
    // keeps the text about memory set above.
    if (!placed || !ValidateClipMuscleConstant(*constant, reason))
    {
        ErrorStringObject(FormatString("The animation clip's run-time data is damaged (%s); the clip is empty.", reason.c_str()).c_str(),
            clipInstanceID);
        return nullptr;
    }
    return constant;
}
}
