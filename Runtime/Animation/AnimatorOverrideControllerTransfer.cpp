// The stored form of an override controller: the name, the base controller, then the clip pairs (original,
// override), aligned after the array.
#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace animator_override_transfer_detail
{
// Two references of int32 file ID and int64 path ID.
constexpr size_t kStoredEntryBytes = 24;
constexpr const char* kClipReference = "PPtr<AnimationClip>";
constexpr const char* kControllerReference = "PPtr<RuntimeAnimatorController>";
}

void AnimatorOverrideController::TransferWrite(StreamWriteTransfer& transfer)
{
    using namespace animator_override_transfer_detail;
    NamedObject::TransferWrite(transfer);
    transfer.Align();
    TransferPPtr(transfer, m_Controller, "m_Controller", kControllerReference);
    transfer.WriteInt32(static_cast<int32_t>(m_Clips.size()));
    for (AnimationClipOverride& entry : m_Clips)
    {
        TransferPPtr(transfer, entry.m_OriginalClip, "m_OriginalClip", kClipReference);
        TransferPPtr(transfer, entry.m_OverrideClip, "m_OverrideClip", kClipReference);
    }
    transfer.Align();
}

void AnimatorOverrideController::TransferRead(StreamReadTransfer& transfer)
{
    using namespace animator_override_transfer_detail;
    NamedObject::TransferRead(transfer);
    transfer.Align();
    TransferPPtr(transfer, m_Controller, "m_Controller", kControllerReference);
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredEntryBytes) ||
        !m_Clips.resize_initialized(static_cast<size_t>(count), true))
    {
        transfer.MarkFailed();
        return;
    }
    for (AnimationClipOverride& entry : m_Clips)
    {
        TransferPPtr(transfer, entry.m_OriginalClip, "m_OriginalClip", kClipReference);
        TransferPPtr(transfer, entry.m_OverrideClip, "m_OverrideClip", kClipReference);
    }
    transfer.Align();
}

void AnimatorOverrideController::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    transfer.TransferReference(m_Controller, 0, GetClassType(kClassRow_RuntimeAnimatorController));
    const TypeDescriptor* clipType = GetClassType(kClassRow_AnimationClip);
    for (AnimationClipOverride& entry : m_Clips)
    {
        transfer.TransferReference(entry.m_OriginalClip, 0, clipType);
        transfer.TransferReference(entry.m_OverrideClip, 0, clipType);
    }
}

void AnimatorOverrideController::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    using namespace animator_override_transfer_detail;
    NamedObject::TransferTypeTree(transfer);
    transfer.Align();
    TransferPPtr(transfer, m_Controller, "m_Controller", kControllerReference);
    transfer.BeginField("m_Clips", "vector", nullptr, 0);
    transfer.BeginArray("Array", "Array", nullptr, 0);
    transfer.BeginField("data", "AnimationClipOverride", nullptr, 0);
    AnimationClipOverride entry;
    TransferPPtr(transfer, entry.m_OriginalClip, "m_OriginalClip", kClipReference);
    TransferPPtr(transfer, entry.m_OverrideClip, "m_OverrideClip", kClipReference);
    transfer.EndField();
    transfer.EndArray();
    transfer.Align();
    transfer.EndField();
}

void AnimatorOverrideController::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    using namespace animator_override_transfer_detail;
    NamedObject::TransferConvertingRead(transfer);
    TransferPPtr(transfer, m_Controller, "m_Controller", kControllerReference);
    if (transfer.BeginField("m_Clips", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ConvertingReadArray(
        transfer, m_Clips.size(), "AnimationClipOverride", 0, [this](size_t n) { return m_Clips.resize_initialized(n, true); },
        [this](int32_t i) -> void* { return &m_Clips[i]; },
        [this, &transfer](int32_t i) {
            TransferPPtr(transfer, m_Clips[i].m_OriginalClip, "m_OriginalClip", kClipReference);
            TransferPPtr(transfer, m_Clips[i].m_OverrideClip, "m_OverrideClip", kClipReference);
        });
    transfer.EndField();
}
