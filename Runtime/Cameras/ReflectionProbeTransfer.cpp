// The reflection probe's stored fields, one routine for every transfer kind.
#include <type_traits>

#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
// These flags accompany the field names in the calls below; the bit-field value is passed only
// when the type tree is built.
constexpr uint32_t kProbeModeFlags = 0x800000;
constexpr uint32_t kProbeBitFieldFlags = 0x400001;
constexpr uint32_t kProbeVectorFlags = 0x200000;

// The mask is described as a "BitField" holding one child, "m_Bits". The type tree needs both
// levels and the converting read has to enter the outer one by name, while the plain streams carry
// just the bits. The choice is made with if constexpr because a runtime branch would need all
// three forms to compile for every transfer type.
template<class TTransfer>
void TransferProbeBitField(TTransfer& transfer, uint32_t& bits)
{
    if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        transfer.BeginField("m_CullingMask", "BitField", &bits, 0);
        transfer.Transfer(bits, "m_Bits", kProbeBitFieldFlags);
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
    {
        // An absent field leaves the mask at its current value, and the field is not closed
        // because it was not entered.
        if (transfer.BeginField("m_CullingMask", "BitField", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        transfer.Transfer(bits, "m_Bits");
        transfer.EndField();
    }
    else
    {
        transfer.Transfer(bits, "m_Bits");
    }
}
}

// The order of these calls is the stored order, so moving or inserting a line changes the layout
// of data already written. The template is defined here and instantiated by the write, read,
// type-tree and converting-read methods below.
template<class TTransfer>
void ReflectionProbe::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Type, "m_Type", kProbeModeFlags);
    transfer.Transfer(m_Mode, "m_Mode", kProbeModeFlags);
    transfer.Transfer(m_RefreshMode, "m_RefreshMode", kProbeModeFlags);
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode", kProbeModeFlags);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency", kProbeModeFlags);
    TransferVector3f(transfer, m_BoxSize, "m_BoxSize", kProbeVectorFlags);
    TransferVector3f(transfer, m_BoxOffset, "m_BoxOffset", kProbeVectorFlags);
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    TransferColorRGBA(transfer, m_BackGroundColor, "m_BackGroundColor");
    TransferProbeBitField(transfer, m_CullingMask);
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Transfer(m_Importance, "m_Importance");
    // Writing and reading both pass through this step, so they agree on where the two references
    // begin after the smaller fields.
    transfer.Align();
    TransferPPtr(transfer, m_CustomBakedTexture, "m_CustomBakedTexture", "PPtr<Texture>");
    TransferPPtr(transfer, m_BakedTexture, "m_BakedTexture", "PPtr<Texture>");
}

void ReflectionProbe::TransferWrite(StreamWriteTransfer& transfer)
{
    // The base class goes first in every transfer method, which puts its fields ahead of the
    // probe's.
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void ReflectionProbe::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    // Values are taken as stored; m_Resolution, for one, is clamped later by
    // GetReflectionProbeFaceSize.
    TransferFields(transfer);
}

// Visits just the two object references, since plain values have nothing to remap. A reference
// added to TransferFields must be added here too.
void ReflectionProbe::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    TransferPPtr(transfer, m_CustomBakedTexture, "m_CustomBakedTexture", "PPtr<Texture>");
    TransferPPtr(transfer, m_BakedTexture, "m_BakedTexture", "PPtr<Texture>");
}

void ReflectionProbe::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    // Sharing TransferFields keeps the described layout in step with what TransferWrite stores.
    TransferFields(transfer);
}

void ReflectionProbe::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}
