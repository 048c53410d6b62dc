/*
 * Serializes the lights module's settings through one routine shared by reading, writing,
 * type-tree building and reference remapping. The order of its calls is therefore the stored
 * layout. Run-time state, such as the instance lists, the random state and the accumulator, is not
 * touched.
 */
#include <cmath>

#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace lights_transfer_detail
{
// One byte each, packed: no alignment between the four flags or after them.
template<class TTransfer>
void TransferLightsFlag(bool& flag, const char* name, TTransfer& transfer)
{
    // Chosen at compile time, so each transfer kind compiles only its own branch.
    if constexpr (kIsConvertingRead<TTransfer>)
        TransferBoolConvertingRead(transfer, name, flag);
    else
        transfer.Transfer(flag, name);
}
}

template<class TTransfer>
void LightsModule::Transfer(TTransfer& transfer)
{
    using namespace lights_transfer_detail;
    TransferEnabled(enabled, transfer);
    transfer.Transfer(ratio, "ratio");
    // Below 0 (and NaN) gives 0, above 1 gives 1.
    ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    TransferPPtr(transfer, light, "light", "PPtr<Light>");
    TransferLightsFlag(randomDistribution, "randomDistribution", transfer);
    TransferLightsFlag(color, "color", transfer);
    TransferLightsFlag(range, "range", transfer);
    TransferLightsFlag(intensity, "intensity", transfer);
    TransferModuleCurve(rangeCurve, "rangeCurve", transfer);
    // The transfer may have replaced the keys, so the polynomial bit has to be worked out again
    // from them.
    MinMaxCurveRefreshPolynomialBit(rangeCurve);
    TransferModuleCurve(intensityCurve, "intensityCurve", transfer);
    MinMaxCurveRefreshPolynomialBit(intensityCurve);
    transfer.Transfer(maxLights, "maxLights");
    // A limit of 0 makes culling stop before its first instance.
    maxLights = maxLights < 0 ? 0 : maxLights;
}

// The template's body is visible only in this source, so a further transfer kind needs its own
// line here or it will not link.
template void LightsModule::Transfer(TypeTreeBuilderTransfer&);
template void LightsModule::Transfer(ConvertingReadTransfer&);
template void LightsModule::Transfer(StreamReadTransfer&);
template void LightsModule::Transfer(StreamWriteTransfer&);
template void LightsModule::Transfer(ReferenceRemapTransfer&);
