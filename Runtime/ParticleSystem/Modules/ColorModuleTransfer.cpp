/*
 * Carries the enabled flag and the gradient through each supported transfer type, in that order
 * and with no clamping of its own.
 */
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

template<class TTransfer>
void ColorModule::Transfer(TTransfer& transfer)
{
    TransferEnabled(enabled, transfer);
    TransferModuleGradient(gradient, "gradient", transfer);
}

// These instantiations are what other source files link against, so a new transfer type needs its
// own line here.
template void ColorModule::Transfer(TypeTreeBuilderTransfer&);
template void ColorModule::Transfer(ConvertingReadTransfer&);
template void ColorModule::Transfer(StreamReadTransfer&);
template void ColorModule::Transfer(StreamWriteTransfer&);
template void ColorModule::Transfer(ReferenceRemapTransfer&);
