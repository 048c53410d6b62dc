// The human side of an Animator's write pass and its script callbacks: the blended human pose is retargeted to
// the avatar, solved for its goals and turned into the avatar's skeleton pose; then every layer that asks for an
// IK pass hears "OnAnimatorIK" (the bones already showing the solved pose) and the solve runs again over what the
// scripts set.
#include <algorithm>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorWorldPose.h"
#include "Runtime/Animation/Stridel/AvatarSteps.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace animator_human_pass_detail
{
// Whether the GameObject has a script that receives the message.
bool HasScriptReceiver(const GameObject& gameObject, const MessageIdentifier& message)
{
    return (message.options & MessageIdentifier::kSendToScripts) != 0 && message.messageIndex >= 0 && message.messageIndex < 32 &&
           (gameObject.GetSupportedMessages() & (1u << message.messageIndex)) != 0;
}

// Script code of these callbacks may not destroy objects at once: the pass still holds the Animator's records.
class NoImmediateDestructionScope
{
public:
    NoImmediateDestructionScope() : m_Previous(SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction)) {}
    ~NoImmediateDestructionScope() { SetRestrictedCallbackFlags(m_Previous); }
    NoImmediateDestructionScope(const NoImmediateDestructionScope&) = delete;
    NoImmediateDestructionScope& operator=(const NoImmediateDestructionScope&) = delete;

private:
    int m_Previous;
};

void CollectControllerPlayables(const Animator& animator, dynamic_array<AnimatorControllerPlayable*>& out)
{
    for (AnimatorBoundOutput* bound : animator.GetBoundOutputs())
    {
        auto* output = dynamic_cast<AnimationPlayableOutput*>(bound);
        if (output == nullptr)
            continue;
        output->ResolveOutputSource();
        AnimationPlayable* source = output->GetResolvedSource();
        if (source == nullptr)
            continue;
        dynamic_array<AnimatorControllerParameters*> found(kMemTempAlloc);
        source->CollectControllerPlayables(found);
        for (AnimatorControllerParameters* parameters : found)
            if (auto* playable = dynamic_cast<AnimatorControllerPlayable*>(parameters))
                out.push_back(playable);
    }
}

const stridel::ControllerConstant* ConstantOf(const AnimatorControllerPlayable& playable)
{
    RuntimeAnimatorController* controller = playable.GetAnimatorController();
    return controller != nullptr && playable.IsValid() ? controller->GetControllerConstant(false) : nullptr;
}

// A layer pass is wanted when a valid controller has a layer of that index with its IK pass on, or for layer 0
// when the evaluation asked for one.
bool WantsLayerPass(const dynamic_array<AnimatorControllerPlayable*>& playables, uint32_t layer, const stridel::AvatarEvalInput& input)
{
    for (AnimatorControllerPlayable* playable : playables)
        if (const stridel::ControllerConstant* constant = ConstantOf(*playable))
            if (const stridel::LayerConstant* layerConstant = constant->m_LayerArray[layer])
                if (layerConstant->m_IKPass)
                    return true;
    return layer == 0 && input.m_IKPass;
}

}

void Animator::PrepareRootMotionInput()
{
    m_RootMotionInput.computeRootMotion =
        m_ApplyRootMotion || (GetGameObjectPtr() != nullptr && animator_human_pass_detail::HasScriptReceiver(GetGameObject(), kOnAnimatorMove));
}

bool Animator::SendScriptAnimatorMove()
{
    using namespace animator_human_pass_detail;
    if (GetGameObjectPtr() == nullptr || !HasScriptReceiver(GetGameObject(), kOnAnimatorMove))
        return false;
    NoImmediateDestructionScope restricted;
    MessageData data;
    SendMessage(kOnAnimatorMove, data);
    return true;
}

bool Animator::HasStateMachineBehaviours() const
{
    for (AnimatorControllerParameters* parameters : m_ControllerPlayables)
        if (AnimatorControllerPlayable* playable = parameters->AsControllerPlayable(); playable != nullptr && playable->HasStateMachineBehaviours())
            return true;
    return false;
}

bool Animator::SendBehaviourMessages(uint32_t mask, int32_t layer)
{
    using namespace animator_human_pass_detail;
    if (!HasStateMachineBehaviours())
        return false;
    // A copy of the list: a behaviour may change the Animator's outputs while it runs.
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    CollectControllerPlayables(*this, playables);
    NoImmediateDestructionScope restricted;
    bool anyRan = false;
    for (AnimatorControllerPlayable* playable : playables)
    {
        if (!m_Initialized)
            break;
        if (ConstantOf(*playable) == nullptr || !playable->HasStateMachineBehaviours())
            continue;
        anyRan = playable->SendBehaviourMessages(*this, mask, layer) || anyRan;
    }
    return anyRan;
}

bool Animator::HasHumanSide() const
{
    // The constant's flag first: it is at hand, the avatar's human description is not.
    return m_Initialized && m_EvalConstant.isHuman && IsHumanAvatar() && m_EvalOutput != nullptr && m_AvatarBuffers != nullptr &&
           m_AvatarResult != nullptr && m_AvatarState != nullptr && m_AvatarInput != nullptr && m_AvatarBuffers->m_BlendedPose != nullptr &&
           GetGameObject().GetTransformPtr<Transform>() != nullptr;
}

bool Animator::BeginHumanSide(bool footIK, bool playableIK)
{
    if (!HasHumanSide())
        return false;
    m_AvatarInput->m_FootIK = footIK;
    m_AvatarInput->m_IKPass = playableIK;
    m_AvatarResult->m_UpdateHints = true;
    m_AvatarResult->m_IK = true;
    return true;
}

uint32_t Animator::GetIKLayerPassCount(bool playableIK) const
{
    using namespace animator_human_pass_detail;
    // Asked of every Animator of a pass with human ones: the gathered list, nothing allocated.
    uint32_t layers = 0;
    for (AnimatorControllerParameters* parameters : m_ControllerPlayables)
        if (AnimatorControllerPlayable* playable = parameters->AsControllerPlayable())
            if (const stridel::ControllerConstant* constant = ConstantOf(*playable))
                layers = std::max(layers, constant->m_LayerArray.m_Count);
    return layers != 0 ? layers : (playableIK ? 1 : 0);
}

void Animator::RetargetHumanPose()
{
    if (!HasHumanSide())
        return;
    // The frame's blended human pose, or the rest pose when nothing wrote one.
    if (m_EvalOutput->hasHumanPose && m_EvalOutput->m_HumanPose != nullptr)
        stridel::HumanPoseCopy(*m_AvatarBuffers->m_BlendedPose, *m_EvalOutput->m_HumanPose, false);
    else
        stridel::HumanPoseInit(*m_AvatarBuffers->m_BlendedPose);
    m_AvatarState->m_AvatarX = AnimatorTransformWorldPose(*GetGameObject().GetTransformPtr<Transform>());
    // The evaluation record holds the one blended pose and no base pose apart from it: the retarget starts from
    // the blended pose afresh each frame.
    const stridel::AvatarStepRecords records{*m_AvatarConstant, *m_AvatarInput, *m_AvatarBuffers, *m_AvatarState, *m_AvatarResult};
    stridel::AvatarRetargetStep(records, true);
}

void Animator::SolveHumanPose()
{
    if (!HasHumanSide())
        return;
    m_AvatarState->m_AvatarX = AnimatorTransformWorldPose(*GetGameObject().GetTransformPtr<Transform>());
    if (!m_AvatarResult->m_IK)
        return;
    const stridel::AvatarStepRecords records{*m_AvatarConstant, *m_AvatarInput, *m_AvatarBuffers, *m_AvatarState, *m_AvatarResult};
    stridel::AvatarIKStep(records, m_AvatarResult->m_UpdateHints);
    stridel::AvatarHumanToSkeletonStep(records);
}

void Animator::RunIKCallbacks(uint32_t layer)
{
    using namespace animator_human_pass_detail;
    if (!HasHumanSide())
        return;
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    CollectControllerPlayables(*this, playables);
    const bool wanted = WantsLayerPass(playables, layer, *m_AvatarInput);
    m_RunningIKCallbacks = wanted;
    if (wanted && HasScriptReceiver(GetGameObject(), kOnAnimatorIK))
    {
        NoImmediateDestructionScope restricted;
        MessageData data;
        data.type = kOnAnimatorIK.parameterType;
        data.data = static_cast<int64_t>(layer);
        SendMessage(kOnAnimatorIK, data);
    }
    if (wanted)
        SendBehaviourMessages(kOnStateIK, static_cast<int32_t>(layer));
    m_RunningIKCallbacks = false;
    if (!m_Initialized || m_AvatarResult == nullptr)
        return;
    m_AvatarResult->m_UpdateHints = false;
    m_AvatarResult->m_IK = wanted;
    m_AvatarResult->m_PoseDirty = wanted;
    // The next solve reads the transform on a job: whatever the scripts started on its hierarchy finishes first.
    if (Transform* own = GetGameObject().GetTransformPtr<Transform>())
        own->GetTransformAccess();
}
