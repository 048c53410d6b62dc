/*
 * Moves the shape settings through one templated Transfer that serves type trees, stream reads and
 * writes, converting reads and reference remapping. Fields go through in stored order, and limits
 * are applied to a field once it has been transferred. A converting read ends in
 * UpgradeOldShapeData, which overwrites the settings whose stored form has changed, judging by the
 * stored version and by the shape type that was just read.
 */
#include <algorithm>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace shape_transfer_detail
{
constexpr int kShapeModuleVersion = 6;
// Position and rotation are shown as one row in editors.
constexpr uint32_t kVectorRowMetaFlags = 0x200000u;

// Adds no padding itself, so a caller closes a run of flags with Align.
template<class TTransfer>
void TransferShapeFlag(TTransfer& transfer, bool& value, const char* name)
{
    if constexpr (kIsConvertingRead<TTransfer>)
        TransferBoolConvertingRead(transfer, name, value);
    else
        transfer.Transfer(value, name);
}

// The remap pass skips vectors because they hold no object references; the value then stays as it
// was, and the clamps after the call work on that.
template<class TTransfer>
void TransferShapeVector(TTransfer& transfer, Vector3f& value, const char* name, uint32_t metaFlags)
{
    if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
        TransferVector3f(transfer, value, name, metaFlags);
}

// A missing float reads as its fallback.
float ReadOldFloat(ConvertingReadTransfer& transfer, const char* name, float fallback)
{
    float value = fallback;
    transfer_detail::ReadStoredValue(transfer, name, "float", value);
    return value;
}

// The steps add up, so data of version 2 passes through all of them. The legacy type mapping must
// stay ahead of the arc step: a version 3 shape of type 3 first becomes type 2 with thickness 0,
// takes its stored arc, and then, being a hemisphere, has that arc replaced by 360.
void UpgradeOldShapeData(ConvertingReadTransfer& transfer, ShapeModule& m)
{
    if (transfer.StoredVersionAtMost(4))
    {
        if (m.type == kShapeMesh || m.type == kShapeMeshRenderer || m.type == kShapeSkinnedMeshRenderer)
        {
            // These layouts kept one uniform scale for meshes: 2 becomes (2, 2, 2) and a negative
            // value becomes 0.
            const float scale = std::max(ReadOldFloat(transfer, "m_MeshScale", 1.0f), 0.0f);
            m.m_Scale = Vector3f(scale, scale, scale);
        }
        if (m.type == kShapeBox || m.type == kShapeBoxShell || m.type == kShapeBoxEdge)
            m.m_Scale = Vector3f(std::max(ReadOldFloat(transfer, "boxX", 1.0f), 0.0f), std::max(ReadOldFloat(transfer, "boxY", 1.0f), 0.0f),
                std::max(ReadOldFloat(transfer, "boxZ", 1.0f), 0.0f));
        // The shell types of then are the filled types without thickness.
        const int32_t legacy[][2] = {{1, 0}, {3, 2}, {7, 4}, {9, 8}, {11, 10}};
        // Replaces the thickness Transfer has already read: type 7 becomes 4 with thickness 0. No
        // target type is also a source, so one pass is enough; box shells and edges keep their
        // type.
        for (const auto& pair : legacy)
            if (m.type == pair[0])
            {
                m.type = pair[1];
                m.radiusThickness = 0.0f;
                break;
            }
    }
    // Transfer left radius and arc unread for these versions. Reset puts the plain float in as the
    // value and gives mode, spread and speed their defaults.
    if (transfer.StoredVersionAtMost(3))
    {
        m.radius.Reset(ReadOldFloat(transfer, "radius", 1.0f));
        m.arc.Reset(ReadOldFloat(transfer, "arc", 360.0f));
    }
    // Spheres had no arc.
    if (transfer.StoredVersionAtMost(5) && (m.type == kShapeSphere || m.type == kShapeHemisphere))
        m.arc.Reset(360.0f);
    // The old switch becomes the two ends of the amount: true gives 1, false or a missing field
    // gives 0.
    if (transfer.StoredVersionAtMost(2))
    {
        bool randomDirection = false;
        transfer_detail::ReadStoredValue(transfer, "randomDirection", "bool", randomDirection);
        m.randomDirectionAmount = randomDirection ? 1.0f : 0.0f;
    }
    // The values set above arrive after Transfer has applied its own limits, so the limits have to
    // be applied again.
    m.ClampSettings();
}
}

// The value is not clamped here, since its limits differ by use; ShapeModule::Transfer limits
// radius and arc itself.
template<class TTransfer>
void MultiModeParameter::Transfer(TTransfer& transfer)
{
    if (hasValue)
        transfer.Transfer(value, "value");
    transfer.Transfer(mode, "mode");
    transfer.Transfer(spread, "spread");
    TransferModuleCurve(speed, "speed", transfer);
    // The remap pass makes sure the curve records exist that the state calls for: one for a single
    // curve, two for a pair.
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        if (speed.minMaxState == kMinMaxStateCurve || speed.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(speed);
        if (speed.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(speed);
    }
    // Comes after the curve's transfer, since a read may have replaced the curve the bit was
    // computed from.
    MinMaxCurveRefreshPolynomialBit(speed);
    mode = std::clamp(mode, 0, 3);
    spread = ClampStoredFloat(spread, 0.0f, 1.0f);
}

// The order of the calls is the order of the stored fields, which reading and writing must share;
// moving, adding or removing one changes the layout.
template<class TTransfer>
void ShapeModule::Transfer(TTransfer& transfer)
{
    using namespace shape_transfer_detail;
    TransferEnabled(enabled, transfer);
    transfer.SetVersion(kShapeModuleVersion);
    transfer.Transfer(type, "type");
    // An out-of-range type lands on the nearest end, so 25 becomes 20. The upgrade step compares
    // the type after this clamp.
    type = std::clamp(type, 0, 20);
    transfer.Transfer(angle, "angle");
    angle = ClampStoredFloat(angle, 0.0f, 90.0f);
    WriteNonNegativeFloat(length, "length", transfer);
    TransferShapeVector(transfer, boxThickness, "boxThickness", 0);
    boxThickness = Vector3f(ClampStoredFloat(boxThickness.x, 0.0f, 1.0f), ClampStoredFloat(boxThickness.y, 0.0f, 1.0f),
        ClampStoredFloat(boxThickness.z, 0.0f, 1.0f));
    TransferUnitFloat(radiusThickness, "radiusThickness", transfer);
    WriteMinIntervalFloat(donutRadius, "donutRadius", transfer);
    TransferShapeVector(transfer, m_Position, "m_Position", kVectorRowMetaFlags);
    TransferShapeVector(transfer, m_Rotation, "m_Rotation", kVectorRowMetaFlags);
    TransferShapeVector(transfer, m_Scale, "m_Scale", 0);
    m_Scale = Vector3f(std::max(m_Scale.x, 0.0f), std::max(m_Scale.y, 0.0f), std::max(m_Scale.z, 0.0f));
    transfer.Transfer(placementMode, "placementMode");
    placementMode = std::clamp(placementMode, 0, 2);
    WriteNonNegativeInt(m_MeshMaterialIndex, "m_MeshMaterialIndex", transfer);
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_MeshSpawn, "m_MeshSpawn");
    TransferPPtr(transfer, m_Mesh, "m_Mesh", "PPtr<Mesh>");
    TransferPPtr(transfer, m_MeshRenderer, "m_MeshRenderer", "PPtr<MeshRenderer>");
    TransferPPtr(transfer, m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer", "PPtr<SkinnedMeshRenderer>");
    TransferPPtr(transfer, m_Sprite, "m_Sprite", "PPtr<Sprite>");
    TransferPPtr(transfer, m_SpriteRenderer, "m_SpriteRenderer", "PPtr<SpriteRenderer>");
    TransferShapeFlag(transfer, m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    TransferShapeFlag(transfer, m_UseMeshColors, "m_UseMeshColors");
    TransferShapeFlag(transfer, alignToDirection, "alignToDirection");
    // Pads after the three flags, so that the reference that follows starts where the stored
    // layout has it.
    transfer.Align();
    TransferPPtr(transfer, m_Texture, "m_Texture", "PPtr<Texture2D>");
    transfer.Transfer(m_TextureClipChannel, "m_TextureClipChannel");
    m_TextureClipChannel = std::clamp(m_TextureClipChannel, 0, 3);
    TransferUnitFloat(m_TextureClipThreshold, "m_TextureClipThreshold", transfer);
    transfer.Transfer(m_TextureUVChannel, "m_TextureUVChannel");
    m_TextureUVChannel = std::clamp(m_TextureUVChannel, 0, 7);
    TransferShapeFlag(transfer, m_TextureColorAffectsParticles, "m_TextureColorAffectsParticles");
    TransferShapeFlag(transfer, m_TextureAlphaAffectsParticles, "m_TextureAlphaAffectsParticles");
    TransferShapeFlag(transfer, m_TextureBilinearFiltering, "m_TextureBilinearFiltering");
    transfer.Align();
    TransferUnitFloat(randomDirectionAmount, "randomDirectionAmount", transfer);
    TransferUnitFloat(sphericalDirectionAmount, "sphericalDirectionAmount", transfer);
    WriteNonNegativeFloat(randomPositionAmount, "randomPositionAmount", transfer);
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        // Until layout 4 both were plain floats (the upgrade reads them).
        if (!transfer.StoredVersionAtMost(3))
        {
            transfer.Transfer(radius, "radius");
            transfer.Transfer(arc, "arc");
        }
    }
    else
    {
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
    }
    // The lower limit keeps the radius above zero: a stored 0 becomes 0.0001. There is no upper
    // limit.
    radius.value = ClampStoredFloat(radius.value, 0.0001f, std::numeric_limits<float>::infinity());
    arc.value = ClampStoredFloat(arc.value, 0.0f, 360.0f);
    // Has to come last, because it reads the final type and overwrites fields transferred above.
    if constexpr (kIsConvertingRead<TTransfer>)
        UpgradeOldShapeData(transfer, *this);
}

// The template's body is visible in this source file alone, so other code can link only to the
// kinds instantiated here; a further transfer kind needs its own line.
template void ShapeModule::Transfer(TypeTreeBuilderTransfer&);
template void ShapeModule::Transfer(ConvertingReadTransfer&);
template void ShapeModule::Transfer(StreamReadTransfer&);
template void ShapeModule::Transfer(StreamWriteTransfer&);
template void ShapeModule::Transfer(ReferenceRemapTransfer&);
