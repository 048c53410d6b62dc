/*
 * Carries both custom data streams through each supported transfer type, building the numbered
 * field names as it goes. Modes and component counts are clamped straight after each transfer, so
 * out-of-range stored values do not stay in the module.
 */
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

template<class TTransfer>
void CustomDataModule::Transfer(TTransfer& transfer)
{
    TransferEnabled(enabled, transfer);
    for (int s = 0; s < kStreamCount; ++s)
    {
        const core::string modeName = FormatString("mode%d", s);
        transfer.Transfer(mode[s], modeName.c_str());
        // A stored mode of 7 becomes 2 and −1 becomes 0.
        mode[s] = std::clamp(mode[s], int32_t(kCustomDataDisabled), int32_t(kCustomDataColor));
        const core::string countName = FormatString("vectorComponentCount%d", s);
        transfer.Transfer(vectorComponentCount[s], countName.c_str());
        vectorComponentCount[s] = std::clamp(vectorComponentCount[s], 1, int32_t(kComponentCount));
        const core::string colorName = FormatString("color%d", s);
        TransferModuleGradient(color[s], colorName.c_str(), transfer);
        // All four curves are transferred whatever the component count, so the field layout does
        // not depend on the data.
        for (int j = 0; j < kComponentCount; ++j)
        {
            const core::string vectorName = FormatString("vector%d_%d", s, j);
            TransferModuleCurve(vector[s][j], vectorName.c_str(), transfer);
            // The transfer may have replaced the curve, so the bit has to be brought up to date
            // afterwards.
            MinMaxCurveRefreshPolynomialBit(vector[s][j]);
        }
    }
}

// The template is defined in this source file, so only the transfer types listed here can be
// linked.
template void CustomDataModule::Transfer(TypeTreeBuilderTransfer&);
template void CustomDataModule::Transfer(ConvertingReadTransfer&);
template void CustomDataModule::Transfer(StreamReadTransfer&);
template void CustomDataModule::Transfer(StreamWriteTransfer&);
template void CustomDataModule::Transfer(ReferenceRemapTransfer&);
