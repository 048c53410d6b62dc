/*
 * The parameter setters log their call as text and answer the preset status, and the output hands
 * such playables to whoever collects them, counting each collection.
 */
#include "Tests/Support/Animation/RecordingAnimatorOutput.h"

int32_t RecordingControllerPlayable::SetBool(uint32_t id, bool value)
{
    calls.push_back("SetBool " + std::to_string(id) + (value ? " true" : " false"));
    return status;
}

int32_t RecordingControllerPlayable::SetTrigger(uint32_t id)
{
    calls.push_back("SetTrigger " + std::to_string(id));
    return status;
}

int32_t RecordingControllerPlayable::ResetTrigger(uint32_t id)
{
    calls.push_back("ResetTrigger " + std::to_string(id));
    return status;
}

void RecordingAnimatorOutput::CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& into)
{
    ++collections;
    // Appends without clearing, so entries already in the array stay ahead; the pointers are
    // handed out without giving up ownership.
    for (RecordingControllerPlayable* playable : playables)
        into.push_back(playable);
}
