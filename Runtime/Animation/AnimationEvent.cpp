/*
 * Gives each transfer type a plain function through which it writes, reads, describes, converts or
 * remaps an animation event. Four of them hand the event to its Transfer template, so they share
 * one field order. The remap function skips the template and passes on a single field.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

void TransferAnimationEventBinaryWrite(AnimationEvent& event, StreamWriteTransfer& transfer)
{
    event.Transfer(transfer);
}

void TransferAnimationEventBinaryRead(AnimationEvent& event, StreamReadTransfer& transfer)
{
    event.Transfer(transfer);
}

void TransferAnimationEventTypeTree(AnimationEvent& event, TypeTreeBuilderTransfer& transfer)
{
    event.Transfer(transfer);
}

void TransferAnimationEventConvertingRead(AnimationEvent& event, ConvertingReadTransfer& transfer)
{
    event.Transfer(transfer);
}

void TransferAnimationEventRemap(AnimationEvent& event, ReferenceRemapTransfer& transfer)
{
    // Only the object argument is a reference.
    TransferPPtr(transfer, event.objectReferenceParameter, "objectReferenceParameter", "PPtr<Object>");
}
