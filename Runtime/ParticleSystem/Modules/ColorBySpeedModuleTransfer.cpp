/*
 * Carries the module's enabled flag, gradient and speed range through each supported transfer
 * type, then forces both range ends to be at least 0. The clamp comes after the transfers so that
 * values just read are covered as well.
 */
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace color_by_speed_transfer_detail
{
// The range node is shown as a min-max pair in editors.
constexpr uint32_t kColorBySpeedRangeMetaFlags = 0x200000u;
}

template<class TTransfer>
void ColorBySpeedModule::Transfer(TTransfer& transfer)
{
    TransferEnabled(enabled, transfer);
    TransferModuleGradient(gradient, "gradient", transfer);
    // The range is two plain floats, so the reference remapping pass has nothing to visit in it.
    if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
        TransferVector2f(transfer, range, "range", color_by_speed_transfer_detail::kColorBySpeedRangeMetaFlags);
    // Written so that NaN becomes 0 too.
    range.x = range.x > 0.0f ? range.x : 0.0f;
    range.y = range.y > 0.0f ? range.y : 0.0f;
}

// The template body lives in this source file, so a transfer type needs a line here to link.
template void ColorBySpeedModule::Transfer(TypeTreeBuilderTransfer&);
template void ColorBySpeedModule::Transfer(ConvertingReadTransfer&);
template void ColorBySpeedModule::Transfer(StreamReadTransfer&);
template void ColorBySpeedModule::Transfer(StreamWriteTransfer&);
template void ColorBySpeedModule::Transfer(ReferenceRemapTransfer&);
