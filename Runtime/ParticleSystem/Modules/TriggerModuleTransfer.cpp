/*
 * Carries the trigger settings through a serialization backend, with one template body serving
 * reading, writing, type description and reference remapping. The enabled flag goes first, then
 * the six shape references, the four actions and the radius scale, and a backend that works
 * through a stream in sequence depends on that order. Each action is limited right after it
 * passes.
 */
#include <algorithm>

#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace trigger_transfer_detail
{
constexpr const char* kShapeNames[6] = {"collisionShape0", "collisionShape1", "collisionShape2", "collisionShape3", "collisionShape4",
    "collisionShape5"};

template<class TTransfer>
void TransferTriggerAction(TTransfer& transfer, int32_t& action, const char* name)
{
    transfer.Transfer(action, name);
    // Limited after the value has passed: a stored 7 is read and becomes 2 (callback), a stored -1
    // becomes 0 (ignore).
    action = std::clamp(action, 0, 2);
}
}

template<class TTransfer>
void TriggerModule::Transfer(TTransfer& transfer)
{
    using namespace trigger_transfer_detail;
    TransferEnabled(enabled, transfer);
    for (int k = 0; k < 6; ++k)
        TransferPPtr(transfer, collisionShapes[k], kShapeNames[k], "PPtr<Component>");
    TransferTriggerAction(transfer, inside, "inside");
    TransferTriggerAction(transfer, outside, "outside");
    TransferTriggerAction(transfer, enter, "enter");
    TransferTriggerAction(transfer, exit, "exit");
    WriteMinIntervalFloat(radiusScale, "radiusScale", transfer);
}

template void TriggerModule::Transfer(TypeTreeBuilderTransfer&);
template void TriggerModule::Transfer(ConvertingReadTransfer&);
template void TriggerModule::Transfer(StreamReadTransfer&);
template void TriggerModule::Transfer(StreamWriteTransfer&);
template void TriggerModule::Transfer(ReferenceRemapTransfer&);
