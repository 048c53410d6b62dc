#pragma once
// One event of a clip: the script function called when playback passes its time, with at most one
// argument taken from the record. Stored in every transfer kind in field order; the three source
// pointers are set only while the event is being dispatched.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class AnimationState;
class StreamWriteTransfer;
class StreamReadTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;
class ReferenceRemapTransfer;

struct AnimatorStateInfo
{
    int32_t nameHash = 0;
    int32_t pathHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    int32_t tagHash = 0;
    int32_t loop = 0;
};

struct AnimatorClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};

struct AnimationEvent
{
    float time = 0.0f;
    core::string functionName;
    core::string data;
    int32_t objectReferenceParameter = 0;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    AnimationState* sourceAnimationState = nullptr;
    const AnimatorStateInfo* sourceStateInfo = nullptr;
    const AnimatorClipInfo* sourceClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        TransferPPtr(transfer, objectReferenceParameter, "objectReferenceParameter", "PPtr<Object>");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

void TransferAnimationEventBinaryWrite(AnimationEvent& event, StreamWriteTransfer& transfer);
void TransferAnimationEventBinaryRead(AnimationEvent& event, StreamReadTransfer& transfer);
void TransferAnimationEventTypeTree(AnimationEvent& event, TypeTreeBuilderTransfer& transfer);
void TransferAnimationEventConvertingRead(AnimationEvent& event, ConvertingReadTransfer& transfer);
void TransferAnimationEventRemap(AnimationEvent& event, ReferenceRemapTransfer& transfer);
