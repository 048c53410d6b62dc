#pragma once
// An output bound to an Animator whose controller playables answer the parameter setters with a set status and
// record each call as "SetBool <id> <value>", "SetTrigger <id>" or "ResetTrigger <id>".
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorOutputs.h"

class RecordingControllerPlayable final : public AnimatorControllerParameters
{
public:
    explicit RecordingControllerPlayable(int32_t answer) : status(answer) {}

    int32_t SetBool(uint32_t id, bool value) override;
    int32_t SetTrigger(uint32_t id) override;
    int32_t ResetTrigger(uint32_t id) override;

    int32_t status;
    std::vector<std::string> calls;
};

class RecordingAnimatorOutput final : public AnimatorBoundOutput
{
public:
    void CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& into) override;
    // Remembers the target it lost.
    void OnTargetDestroyed(Animator& target) override { lostTarget = &target; }

    std::vector<RecordingControllerPlayable*> playables;
    int collections = 0;
    Animator* lostTarget = nullptr;
};
