/*
 * Moves the trail module's settings to and from stored data in one fixed field order, limiting
 * values as it goes so that the update and the geometry see them in range. It also compares mode
 * and worldSpace before and after, and leaves a flag for TrailModule::Update to empty the rings.
 */
#include <algorithm>

#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace trail_transfer_detail
{
template<class TTransfer>
void TransferTrailFlag(TTransfer& transfer, bool& value, const char* name)
{
    if constexpr (kIsConvertingRead<TTransfer>)
        TransferBoolConvertingRead(transfer, name, value);
    else
        transfer.Transfer(value, name);
}

template<class TTransfer>
void TransferTrailInt(TTransfer& transfer, int32_t& value, const char* name, int32_t low, int32_t high)
{
    transfer.Transfer(value, name);
    // The clamp follows the transfer in every direction, so a write stores the value as held and
    // then limits the member. With limits 0 and 3, a stored 7 is read as 3.
    value = std::clamp(value, low, high);
}
}

template<class TTransfer>
void TrailModule::Transfer(TTransfer& transfer)
{
    using namespace trail_transfer_detail;
    const int32_t modeBefore = mode;
    const bool worldSpaceBefore = worldSpace;
    TransferEnabled(enabled, transfer);
    TransferTrailInt(transfer, mode, "mode", kTrailParticles, kTrailRibbon);
    TransferUnitFloat(ratio, "ratio", transfer);
    TransferModuleCurve(lifetime, "lifetime", transfer);
    ClampCurveScalars(lifetime, 0.0f, 1.0f);
    WriteNonNegativeFloat(minVertexDistance, "minVertexDistance", transfer);
    TransferTrailInt(transfer, textureMode, "textureMode", 0, 3);
    TransferTrailInt(transfer, ribbonCount, "ribbonCount", 1, INT32_MAX);
    WriteNonNegativeFloat(shadowBias, "shadowBias", transfer);
    TransferTrailFlag(transfer, worldSpace, "worldSpace");
    TransferTrailFlag(transfer, dieWithParticles, "dieWithParticles");
    TransferTrailFlag(transfer, sizeAffectsWidth, "sizeAffectsWidth");
    TransferTrailFlag(transfer, sizeAffectsLifetime, "sizeAffectsLifetime");
    TransferTrailFlag(transfer, inheritParticleColor, "inheritParticleColor");
    TransferTrailFlag(transfer, generateLightingData, "generateLightingData");
    TransferTrailFlag(transfer, splitSubEmitterRibbons, "splitSubEmitterRibbons");
    TransferTrailFlag(transfer, attachRibbonsToTransform, "attachRibbonsToTransform");
    // The eight flags above are packed one after another; the padding has to come after the last
    // of them and before the gradient.
    transfer.Align();
    TransferModuleGradient(colorOverLifetime, "colorOverLifetime", transfer);
    TransferNonNegativeCurve(widthOverTrail, "widthOverTrail", transfer);
    TransferModuleGradient(colorOverTrail, "colorOverTrail", transfer);
    // Recorded points stay in the space they were recorded in, so old ones cannot be joined or
    // measured against new ones after worldSpace changes. The comparison uses the clamped mode: a
    // stored 5 read over kTrailRibbon counts as unchanged. The flag is only ever set here; the
    // next update clears it.
    if (mode != modeBefore || worldSpace != worldSpaceBefore)
        restartPending = true;
}

template void TrailModule::Transfer(TypeTreeBuilderTransfer&);
template void TrailModule::Transfer(ConvertingReadTransfer&);
template void TrailModule::Transfer(StreamReadTransfer&);
template void TrailModule::Transfer(StreamWriteTransfer&);
template void TrailModule::Transfer(ReferenceRemapTransfer&);
