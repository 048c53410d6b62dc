// The camera's stored fields (version 2), one routine for every transfer kind.
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
// Goes into the type tree, not into the plain stream; the stream itself carries no version written
// here.
constexpr int kCameraVersion = 2;
constexpr int kBitFieldVersion = 2;
// Fields a debug inspector shows as they are stored.
constexpr uint32_t kCameraAdvancedFieldFlag = 0x800000;
constexpr uint32_t kBitFieldBitsFlags = 0x400001;

// Rectf: "x", "y", "width", "height".
template<class TTransfer>
void TransferViewportRect(TTransfer& transfer, Rectf& r, const char*)
{
    // The generic form serves the plain streams: four values back to back, with no header, which
    // is why the name is unused. The two overloads below are not templates, so they win for their
    // own transfer types. They must stay declared above TransferFields, or its calls would not
    // find them.
    transfer.Transfer(r.x, "x");
    transfer.Transfer(r.y, "y");
    transfer.Transfer(r.width, "width");
    transfer.Transfer(r.height, "height");
}

void TransferViewportRect(TypeTreeBuilderTransfer& transfer, Rectf& r, const char* name)
{
    // The tree needs the rectangle as a named node with its own version. BeginField and EndField
    // must enclose the four members, otherwise they would become children of the camera itself.
    transfer.BeginField(name, "Rectf", &r, 0);
    transfer.SetVersion(2);
    transfer.Transfer(r.x, "x");
    transfer.Transfer(r.y, "y");
    transfer.Transfer(r.width, "width");
    transfer.Transfer(r.height, "height");
    transfer.EndField();
}

void TransferViewportRect(ConvertingReadTransfer& transfer, Rectf& r, const char* name)
{
    // An absent field leaves the rectangle at the value it had before the read. The return skips
    // EndField, which pairs only with a field that was found.
    if (transfer.BeginField(name, "Rectf", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.Transfer(r.x, "x");
    transfer.Transfer(r.y, "y");
    transfer.Transfer(r.width, "width");
    transfer.Transfer(r.height, "height");
    transfer.EndField();
}

// BitField: one "m_Bits" value.
template<class TTransfer>
void TransferBitField(TTransfer& transfer, uint32_t& bits, const char*)
{
    // The stream holds just the bare value; the wrapping node exists for the type tree and the
    // converting read.
    transfer.Transfer(bits, "m_Bits");
}

void TransferBitField(TypeTreeBuilderTransfer& transfer, uint32_t& bits, const char* name)
{
    transfer.BeginField(name, "BitField", &bits, 0);
    transfer.SetVersion(kBitFieldVersion);
    transfer.Transfer(bits, "m_Bits", kBitFieldBitsFlags);
    transfer.EndField();
}

void TransferBitField(ConvertingReadTransfer& transfer, uint32_t& bits, const char* name)
{
    // When the stored data has no such field the mask keeps its current bits, as with the viewport
    // rectangle.
    if (transfer.BeginField(name, "BitField", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.Transfer(bits, "m_Bits");
    transfer.EndField();
}
}

// The order of these calls is the stored layout, shared by reading, writing and the type tree.
// Moving, adding or dropping one changes all three together and makes plain streams written
// earlier unreadable. The name strings belong to the format too, because the converting read looks
// fields up by name: "near clip plane" and the lower-case p in "m_projectionMatrixMode" must stay
// even though the members are spelled differently.
template<class TTransfer>
void Camera::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    TransferColorRGBA(transfer, m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_ProjectionMatrixMode, "m_projectionMatrixMode");
    // The alignment calls are part of the layout as well; without this one the sensor size would
    // be read from a different offset.
    transfer.Align();
    TransferVector2f(transfer, m_SensorSize, "m_SensorSize");
    TransferVector2f(transfer, m_LensShift, "m_LensShift");
    transfer.Transfer(m_GateFitMode, "m_GateFitMode");
    transfer.Transfer(m_FocalLength, "m_FocalLength", kCameraAdvancedFieldFlag);
    TransferViewportRect(transfer, m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kCameraAdvancedFieldFlag);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    TransferBitField(transfer, m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath", kCameraAdvancedFieldFlag);
    TransferPPtr(transfer, m_TargetTexture, "m_TargetTexture", "PPtr<RenderTexture>");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kCameraAdvancedFieldFlag);
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
    transfer.Transfer(m_AllowDynamicResolution, "m_AllowDynamicResolution", kCameraAdvancedFieldFlag);
    transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    // One alignment closes the whole run from m_HDR on, so the five fields in it are stored back
    // to back.
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

void Camera::TransferWrite(StreamWriteTransfer& transfer)
{
    // The base class comes first in every transfer kind; reads rely on the same order as writes.
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Camera::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
    // Marked dirty only after all fields are in, as the direct member writes above pass through no
    // setters.
    SetDirty();
}

void Camera::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    // The target texture is the one object reference among the camera's own fields, so remapping
    // skips the rest. A new reference in TransferFields needs a line here too.
    TransferPPtr(transfer, m_TargetTexture, "m_TargetTexture", "PPtr<RenderTexture>");
}

void Camera::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    transfer.SetVersion(kCameraVersion);
    TransferFields(transfer);
}

void Camera::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
    SetDirty();
}
