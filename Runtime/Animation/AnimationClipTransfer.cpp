// The stored form of an animation clip (layout version 6): flags, the curve lists (rotation curves plain or
// packed), rate, wrap mode, bounds, the run-time clip with its blob size first, the binding table, the root
// flags and the events. Every transfer kind visits the same fields in the same order.
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/Stridel/ClipMuscleConstantStoredForm.h"
#include "Runtime/Animation/Stridel/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

namespace
{
// Goes into the type tree; TransferConvertingRead has extra steps for data up to version 4 and up
// to version 5.
constexpr int kAnimationClipVersion = 6;
// Transfer option: the packed rotation curves are left out of the stream.
constexpr uint32_t kTransferWithoutCompressedCurves = 0x2000000;
constexpr uint32_t kEveryElement = 0x1;
constexpr uint32_t kNotEditable = 0x10;

bool WithoutCompressedCurves(uint32_t flags)
{
    return (flags & kTransferWithoutCompressedCurves) != 0;
}

// Wraps plain IDs in records whose Transfer treats them as object references; sent as bare
// integers they would be stored as numbers without being mapped to file and object.
void ToStoredReferences(const dynamic_array<int32_t>& ids, dynamic_array<ClipObjectReference>& stored)
{
    stored.resize_initialized(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        stored[i].instanceID = ids[i];
}

void FromStoredReferences(const dynamic_array<ClipObjectReference>& stored, dynamic_array<int32_t>& ids)
{
    ids.resize_initialized(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        ids[i] = stored[i].instanceID;
}

// Older data named the root curves of generic clips "Motion…".
constexpr const char* kOldMotionCurveNames[][2] = {{"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"},
    {"MotionQ.x", "RootQ.x"}, {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"}};
}

// Shared by writing, reading, the type tree and the converting read, so the order here is the
// stored order for all of them. Callers have to deal with the rotation curves first. TransferRemap
// does not use it and picks out the lists that matter for references.
template<class TTransfer>
void AnimationClip::TransferCurveLists(TTransfer& transfer)
{
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kEveryElement);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kEveryElement);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kEveryElement);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kEveryElement);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kEveryElement);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
}

// Transfers the binding table. The mapping travels through a temporary list of reference records,
// filled from the member beforehand even when reading, so a transfer that leaves the list alone
// also leaves the member's IDs unchanged.
template<class TTransfer>
void AnimationClip::TransferTail(TTransfer& transfer)
{
    transfer.Transfer(m_ClipBindingConstant.genericBindings, "genericBindings");
    dynamic_array<ClipObjectReference> mapping(kMemTempAlloc);
    ToStoredReferences(m_ClipBindingConstant.pptrCurveMapping, mapping);
    transfer.Transfer(mapping, "pptrCurveMapping");
    // When writing or describing, the copy back is compiled out and the member stays untouched.
    if constexpr (TTransfer::IsReading())
        FromStoredReferences(mapping, m_ClipBindingConstant.pptrCurveMapping);
}

// Writes the fields without names or markers between them, so each step, Align included, needs its
// counterpart at the same place in TransferRead. Both also branch on m_Compressed and the same
// option flag, which is why the flags come before the curves.
void AnimationClip::TransferWrite(StreamWriteTransfer& transfer)
{
    Motion::TransferWrite(transfer);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed");
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve");
    transfer.Align();
    dynamic_array<QuaternionCurve> noRotations(kMemTempAlloc);
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    if (!m_Compressed)
    {
        // Both rotation lists are written in either mode, with the unused one empty; the exception
        // is the packed list under the option that leaves it out.
        transfer.Transfer(m_RotationCurves, "m_RotationCurves");
        transfer.Transfer(compressed, "m_CompressedRotationCurves");
    }
    else
    {
        transfer.Transfer(noRotations, "m_RotationCurves");
        if (!WithoutCompressedCurves(transfer.GetFlags()))
        {
            // Packing happens at write time into a temporary list, so the clip in memory keeps its
            // full-precision curves.
            CompressRotationCurves(compressed);
            transfer.Transfer(compressed, "m_CompressedRotationCurves");
        }
    }
    TransferCurveLists(transfer);
    // Comes before the blob because the reader passes this size on when it reads the blob.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if (m_MuscleClip != nullptr)
    {
        stridel::TransferClipMuscleConstantBinaryWrite(*m_MuscleClip, transfer);
    }
    else
    {
        // A clip without a run-time part still gets a blob in the stream: a default constant is
        // built in temporary memory aligned to 16 bytes, written and released again. Skipping the
        // blob would shift the binding table and everything after it.
        stridel::memory::HeapAllocator heap(kMemTempAlloc);
        void* memory = heap.Allocate(sizeof(stridel::ClipMuscleConstant), 16);
        if (memory != nullptr)
        {
            stridel::TransferClipMuscleConstantBinaryWrite(*stridel::CreateDefaultClipMuscleConstant(memory), transfer);
            heap.Deallocate(memory);
        }
    }
    TransferTail(transfer);
    transfer.Transfer(m_HasGenericRootTransform, "m_HasGenericRootTransform");
    transfer.Transfer(m_HasMotionFloatCurves, "m_HasMotionFloatCurves");
    transfer.Align();
    transfer.Transfer(m_Events, "m_Events");
}

// The counterpart of TransferWrite, step for step. Errors do not end the function early; they are
// recorded on the transfer, and the steps that unpack curves or build the run-time clip check for
// them first.
void AnimationClip::TransferRead(StreamReadTransfer& transfer)
{
    // Comes first because m_MuscleClip and m_ClipAllocator are filled anew below.
    CleanupRuntimeClip();
    Motion::TransferRead(transfer);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed");
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve");
    transfer.Align();
    dynamic_array<QuaternionCurve> discardedRotations(kMemTempAlloc);
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves");
        transfer.Transfer(compressed, "m_CompressedRotationCurves");
    }
    else
    {
        // Packed clips still have a plain list in the stream. It has to be read to reach the next
        // field, but its content is dropped.
        transfer.Transfer(discardedRotations, "m_RotationCurves");
        // When the packed list is left out, nothing below fills the rotation curves, and those
        // from before the read would remain.
        m_RotationCurves.clear();
        if (!WithoutCompressedCurves(transfer.GetFlags()))
        {
            transfer.Transfer(compressed, "m_CompressedRotationCurves");
            // The error test comes first so that a half-read list is not unpacked.
            if (!transfer.HadError() && !DecompressRotationCurves(compressed))
                transfer.MarkFailed();
        }
    }
    TransferCurveLists(transfer);
    uint32_t size = 0;
    transfer.Transfer(size, "m_MuscleClipSize");
    if (!transfer.HadError())
    {
        m_MuscleClip = stridel::TransferClipMuscleConstantBinaryRead(transfer, size, m_ClipAllocator, GetInstanceID());
        // Size and pointer are kept in step: a blob that could not be read leaves null and 0, and
        // whatever the allocator had handed out for it is released.
        m_MuscleClipSize = m_MuscleClip != nullptr ? size : 0;
        if (m_MuscleClip == nullptr)
            m_ClipAllocator.Release();
    }
    TransferTail(transfer);
    transfer.Transfer(m_HasGenericRootTransform, "m_HasGenericRootTransform");
    transfer.Transfer(m_HasMotionFloatCurves, "m_HasMotionFloatCurves");
    transfer.Align();
    transfer.Transfer(m_Events, "m_Events");
    // The curves have changed, so the cached range is replaced by an inverted one, from plus to
    // minus infinity, which no real clip range can equal.
    m_RangeCache = ClipRange{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
}

// Visits just the members that can hold object references: scripts of float and reference curves,
// reference keys, bindings, the mapping and events. Rotation, Euler, position and scale curves are
// skipped because their keys and paths hold none.
void AnimationClip::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Motion::TransferRemap(transfer);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kEveryElement);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kEveryElement);
    transfer.Transfer(m_ClipBindingConstant.genericBindings, "genericBindings");
    // The IDs are remapped in place, without the temporary records that TransferTail uses.
    for (int32_t& id : m_ClipBindingConstant.pptrCurveMapping)
        TransferPPtr(transfer, id, "data", "PPtr<Object>");
    transfer.Transfer(m_Events, "m_Events", kEveryElement);
}

// Describes the layout that TransferWrite produces, so a field added, moved or made conditional
// there needs the same change here.
void AnimationClip::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Motion::TransferTypeTree(transfer);
    transfer.SetVersion(kAnimationClipVersion);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kNotEditable);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kNotEditable);
    transfer.Align();
    transfer.Transfer(m_RotationCurves, "m_RotationCurves", kEveryElement);
    // The field is missing in one case out of four, when the clip is compressed and the option is
    // set, just as in TransferWrite.
    if (!(m_Compressed && WithoutCompressedCurves(transfer.GetFlags())))
    {
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kEveryElement);
    }
    TransferCurveLists(transfer);
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    transfer.BeginField("m_MuscleClip", "ClipMuscleConstant", nullptr, 0);
    stridel::TransferClipMuscleConstantTypeTree(transfer);
    transfer.EndField();
    // The nested field gives the table a name that TransferConvertingRead can look up; the plain
    // stream has the same members directly one after another.
    transfer.BeginField("m_ClipBindingConstant", "AnimationClipBindingConstant", &m_ClipBindingConstant, 0);
    TransferTail(transfer);
    transfer.EndField();
    transfer.Transfer(m_HasGenericRootTransform, "m_HasGenericRootTransform", kNotEditable);
    transfer.Transfer(m_HasMotionFloatCurves, "m_HasMotionFloatCurves", kNotEditable);
    transfer.Align();
    transfer.Transfer(m_Events, "m_Events", kEveryElement);
}

// Renames the seven root curves of non-human clips, for instance "MotionQ.w" to "RootQ.w". It
// edits m_FloatCurves, so it has to run after TransferCurveLists has loaded them.
void AnimationClip::ConvertOldMotionCurveNames()
{
    if (IsHumanMotion())
        return;
    for (FloatCurve& curve : m_FloatCurves)
    {
        // Only curves bound to the Animator class are renamed; a property of another class that
        // happens to have the same name is kept. The null test stops a curve without a class from
        // matching if the class lookup gives null as well.
        if (curve.classID == nullptr || curve.classID != GetClassType(kClassRow_Animator))
            continue;
        for (const auto& names : kOldMotionCurveNames)
            if (curve.attribute == names[0])
            {
                curve.attribute = names[1];
                // A hash computed from the old name would no longer fit, and 0 has it computed
                // again.
                curve.keyHash = 0;
                break;
            }
    }
}

// Reads data whose layout may differ from the current one, finding fields by name. The order
// matters less for the stream than for the values: m_Compressed decides how rotation curves are
// read, and the version fixes work on what was loaded before them.
void AnimationClip::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    CleanupRuntimeClip();
    Motion::TransferConvertingRead(transfer);
    // Asked while the clip itself is the current level; inside a nested record the same question
    // concerns that record's version, as in TransferGenericBindingTypeID.
    const bool atMostVersion4 = transfer.StoredVersionAtMost(4);
    const bool atMostVersion5 = transfer.StoredVersionAtMost(5);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed");
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve");
    dynamic_array<QuaternionCurve> discardedRotations(kMemTempAlloc);
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    // Opens and closes the field just to learn whether the data has it. The stored layout decides
    // here, where TransferRead goes by the option flag.
    const bool compressedPresent = transfer.BeginField("m_CompressedRotationCurves", "vector", true) != ConvertingReadTransfer::kFieldAbsent;
    if (compressedPresent)
        transfer.EndField();
    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves");
        transfer.Transfer(compressed, "m_CompressedRotationCurves");
    }
    else
    {
        transfer.Transfer(discardedRotations, "m_RotationCurves");
        if (compressedPresent)
        {
            transfer.Transfer(compressed, "m_CompressedRotationCurves");
            if (!DecompressRotationCurves(compressed))
                transfer.MarkFailed();
        }
    }
    TransferCurveLists(transfer);
    if (atMostVersion4)
        ConvertOldMotionCurveNames();
    // Data up to version 5 states the kind of clip as a number, and 1 means legacy, so a stored 2
    // gives m_Legacy = false. If the field is missing too, the preset 1 makes the clip legacy.
    // This overrides the m_Legacy read above and therefore has to follow it.
    if (atMostVersion5)
    {
        int32_t animationType = 1;
        transfer.Transfer(animationType, "m_AnimationType");
        m_Legacy = animationType == 1;
    }
    uint32_t size = m_MuscleClipSize;
    transfer.Transfer(size, "m_MuscleClipSize");
    // Without this field m_MuscleClip stays as CleanupRuntimeClip left it.
    if (transfer.BeginField("m_MuscleClip", "ClipMuscleConstant", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        m_MuscleClip = stridel::TransferClipMuscleConstantConvertingRead(transfer, size, m_ClipAllocator, GetInstanceID());
        m_MuscleClipSize = m_MuscleClip != nullptr ? size : 0;
        if (m_MuscleClip == nullptr)
            m_ClipAllocator.Release();
        transfer.EndField();
    }
    // If the table is absent, the bindings and the mapping keep their current content.
    if (transfer.BeginField("m_ClipBindingConstant", "AnimationClipBindingConstant", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        TransferTail(transfer);
        transfer.EndField();
    }
    transfer.Transfer(m_HasGenericRootTransform, "m_HasGenericRootTransform");
    transfer.Transfer(m_HasMotionFloatCurves, "m_HasMotionFloatCurves");
    transfer.Transfer(m_Events, "m_Events");
    m_RangeCache = ClipRange{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
}
