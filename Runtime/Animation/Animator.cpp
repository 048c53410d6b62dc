// The Animator's stored settings (version 3), its bound outputs and its parameter setters.
#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CullingRenderers.h"
#include "Runtime/Animation/HumanTraitTables.h"
#include "Runtime/Animation/HumanoidCurveTable.h"
#include "Runtime/Animation/LegacyRendererAccess.h"
#include "Runtime/Animation/RendererSheetRelease.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The avatar changed: the cached root and everything bound through the old constant go; the next pass binds anew.
void HandleAvatarModified(Object* receiver, int, MessageData&)
{
    auto& animator = static_cast<Animator&>(*receiver);
    // Even while a write keeps the binding state, the root is searched again next time.
    animator.ClearCachedAvatarRoot();
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks())
        hooks->dropBindingState(animator);
}

// The controller changed: what was bound from it goes, and so does the controller playable that plays it.
void HandleControllerModified(Object* receiver, int, MessageData&)
{
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks(); hooks != nullptr && hooks->controllerModified != nullptr)
        hooks->controllerModified(static_cast<Animator&>(*receiver));
}

void HandleOverrideClipModified(Object* receiver, int, MessageData&)
{
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks(); hooks != nullptr && hooks->overrideClipModified != nullptr)
        hooks->overrideClipModified(static_cast<Animator&>(*receiver));
}

// A bound clip changed or goes: the binding state goes, and what follows the Animator hears the same.
void HandleMotionModified(Object* receiver, int messageIndex, MessageData&)
{
    auto& animator = static_cast<Animator&>(*receiver);
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks())
        hooks->dropBindingState(animator);
    const MessageIdentifier& message = messageIndex == kOnDidDeleteMotion.messageIndex ? kOnDidDeleteMotion : kOnDidModifyMotion;
    animator.GetOwnUsers().ForEachUserFromLast([&](Object* user) {
        if (user == nullptr)
            return;
        MessageData forwarded;
        SendMessageToObject(*user, message, forwarded);
    });
}

void HandleMotionEventsChanged(Object* receiver, int, MessageData& data)
{
    auto* clip = dynamic_object_cast<AnimationClip>(reinterpret_cast<Object*>(static_cast<intptr_t>(data.data)));
    static_cast<Animator&>(*receiver).NoteClipEvents(clip != nullptr && !clip->GetEvents().empty());
}

// The humanoid vocabularies live as long as the class: the curve names and the bone and muscle tables.
// A renderer added to the Animator's GameObject while that is active joins the renderers culling watches.
void HandleComponentAdded(Object* receiver, int, MessageData& data)
{
    auto& animator = static_cast<Animator&>(*receiver);
    auto* added = reinterpret_cast<Object*>(static_cast<intptr_t>(data.data));
    if (added != nullptr && added->IsDerivedFrom(GetClassType(kClassRow_Renderer)) && animator.GetGameObjectPtr() != nullptr &&
        animator.GetGameObject().IsActiveInHierarchy())
        animator.SetupCulling();
}

// The scripts were loaded anew: every live Animator binds again.
void ReinitializeAllAnimators()
{
    dynamic_array<int32_t> animators(kMemTempAlloc);
    CollectLiveInstanceIDsOfType(Animator::GetClassTypeStatic(), animators, true);
    for (int32_t id : animators)
        if (auto* animator = dynamic_object_cast<Animator>(InstanceIdToObject(id)))
            animator->Reinitialize();
}

void InitializeAnimatorClass()
{
    GetGlobalCallbacks().scriptingManagerLoaded.Unregister(&ReinitializeAllAnimators);
    GetGlobalCallbacks().scriptingManagerLoaded.Register(&ReinitializeAllAnimators);
    HumanoidCurveTableInit();
    InitializeHumanTraitTables();
    GetMessageHandlers().RegisterMessageHandler(Animator::GetClassTypeStatic(), kOnDidModifyAvatar, &HandleAvatarModified, nullptr);
    GetMessageHandlers().RegisterMessageHandler(Animator::GetClassTypeStatic(), kOnDidModifyAnimatorController, &HandleControllerModified, nullptr);
    GetMessageHandlers().RegisterMessageHandler(Animator::GetClassTypeStatic(), kOnDidModifyOverrideClip, &HandleOverrideClipModified, nullptr);
    GetMessageHandlers().RegisterMessageHandler(Animator::GetClassTypeStatic(), kOnDidModifyMotion, &HandleMotionModified, nullptr);
    GetMessageHandlers().RegisterMessageHandler(Animator::GetClassTypeStatic(), kOnDidDeleteMotion, &HandleMotionModified, nullptr);
    GetMessageHandlers().RegisterMessageHandler(Animator::GetClassTypeStatic(), kOnDidChangeMotionEvents, &HandleMotionEventsChanged,
        GetClassType(kClassRow_AnimationClip));
    GetMessageHandlers().RegisterMessageHandler(Animator::GetClassTypeStatic(), kOnDidAddComponent, &HandleComponentAdded,
        GetClassType(kClassRow_Component));
}

void CleanupAnimatorClass()
{
    ReleaseHumanTraitTables();
    HumanoidCurveTableCleanup();
    GetGlobalCallbacks().scriptingManagerLoaded.Unregister(&ReinitializeAllAnimators);
}

// The stored switches carry this meta flag.
constexpr uint32_t kAnimatorSwitchFlag = 0x800000;
// Files of version 2 and older keep the fixed-step choice as "m_AnimatePhysics".
constexpr int kLastVersionWithAnimatePhysics = 2;
}

namespace animator_hooks_detail
{
std::atomic<const AnimatorGraphHooks*> gAnimatorGraphHooks{nullptr};
}

void SetAnimatorGraphHooks(const AnimatorGraphHooks* hooks)
{
    animator_hooks_detail::gAnimatorGraphHooks.store(hooks, std::memory_order_release);
}

const AnimatorGraphHooks* GetAnimatorGraphHooks()
{
    return animator_hooks_detail::gAnimatorGraphHooks.load(std::memory_order_acquire);
}

ORVAN_IMPLEMENT_CLASS(Animator, &InitializeAnimatorClass, nullptr, &CleanupAnimatorClass)

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BoundOutputs(kMemDynamicArray), m_ControllerPlayables(kMemAnimation)
{
}

void Animator::Reset()
{
    Behaviour::Reset();
    m_CullingMode = 0;
    m_UpdateMode = 0;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
    m_KeepAnimatorControllerStateOnDisable = false;
}

void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    Refresh();
}

void Animator::Reinitialize()
{
    m_Reinitializing = true;
    Refresh();
    m_Reinitializing = false;
}

void Animator::Refresh()
{
    if (m_Writing)
        return;
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks(); hooks != nullptr && hooks->rebuild != nullptr)
        hooks->rebuild(*this);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        SetupCulling();
}

void Animator::SetUpdateMode(int32_t mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks(); hooks != nullptr && hooks->updateModeChanged != nullptr)
        hooks->updateModeChanged(*this);
}

const dynamic_array<int32_t>* Animator::GetStateMachineBehaviourIDs() const
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || m_Controller == 0 || m_ControllerPlayable == nullptr)
        return nullptr;
    const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks();
    return hooks != nullptr && hooks->stateMachineBehaviours != nullptr ? hooks->stateMachineBehaviours(*this) : nullptr;
}

void Animator::SetupCulling()
{
    ClearCullingRenderers();
    if (m_CullingMode == 0 || GetGameObjectPtr() == nullptr)
    {
        m_Visible = true;
        return;
    }
    dynamic_array<Object*> renderers(kMemTempAlloc);
    if (Transform* root = GetGameObject().GetTransformPtr<Transform>())
        CollectCullingRenderers(*root, renderers);
    for (Object* renderer : renderers)
    {
        AddObjectEventCallback(*renderer, &Animator::OnCullingRendererEvent, this);
        m_CullingRenderers.push_back(renderer->GetInstanceID());
    }
    m_Visible = AnyCullingRendererVisible();
}

void Animator::ClearCullingRenderers()
{
    for (int32_t id : m_CullingRenderers)
        if (Object* renderer = InstanceIdToObject(id))
            RemoveObjectEventCallback(*renderer, &Animator::OnCullingRendererEvent, this);
    m_CullingRenderers.clear();
}

bool Animator::AnyCullingRendererVisible() const
{
    ILegacyRendererAccess* renderers = GetLegacyRendererAccess();
    if (renderers == nullptr)
        return false;
    for (int32_t id : m_CullingRenderers)
        if (Object* renderer = InstanceIdToObject(id); renderer != nullptr && renderers->IsVisible(*renderer))
            return true;
    return false;
}

void Animator::OnCullingRendererEvent(void* userData, Object* object, int kind)
{
    Animator& self = *static_cast<Animator*>(userData);
    if (kind == 0)
        self.SetVisibility(true);
    else if (kind == 1)
        self.SetVisibility(self.AnyCullingRendererVisible());
    else if (kind == kObjectEventDestroyed)
    {
        dynamic_array<int32_t>& list = self.m_CullingRenderers;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == object->GetInstanceID())
            {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        self.SetVisibility(self.AnyCullingRendererVisible());
    }
}

// Coming into view, the Animator is posed in the same frame; in mode 2 its outputs' sources pause while it is out
// of view and play again when it returns.
void Animator::SetVisibility(bool visible)
{
    const bool cameIntoView = visible && !m_Visible;
    m_Visible = visible;
    if (!IsInUpdateLists())
        return;
    const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks();
    if (hooks == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // The first pass runs too in mode 2 (or when the avatar still awaits its first evaluation once bound).
    if (cameIntoView && hooks->runPassesNow != nullptr && time != nullptr && time->GetDeltaTime() != 0.0f)
        hooks->runPassesNow(*this, m_CullingMode == 2);
    RefreshSourcePlayStates();
}

void Animator::RefreshSourcePlayStates()
{
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks(); hooks != nullptr && hooks->setSourcesPlaying != nullptr && IsGamePlaying())
        hooks->setSourcesPlaying(*this, !(m_CullingMode == 2 && !m_Visible));
}

// What follows the Animator lets go of it at once; each bound output hears that its target is gone, from a copy of
// the list, as an output may unbind itself.
void Animator::CleanupBeforeDestroy()
{
    ClearCullingRenderers();
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks())
        hooks->dropBindingState(*this);
    m_StreamBindings.DestroyStreamBindings();
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks())
        hooks->destroyGraph(*this);
    m_OwnUsers.Clear();
    dynamic_array<AnimatorBoundOutput*> outputs(m_BoundOutputs);
    m_ControllerPlayables.clear();
    m_BoundOutputs.clear();
    for (AnimatorBoundOutput* output : outputs)
        output->OnTargetDestroyed(*this);
    Behaviour::CleanupBeforeDestroy();
}

// With a controller the Animator plays it in a graph of its own, which the playable layer builds. Without that
// layer there is nothing to play it with: say so once instead of pretending to.
void Animator::EnterUpdateLists()
{
    if (m_Controller == 0)
        return;
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks())
    {
        hooks->enterUpdateLists(*this);
        return;
    }
    Object* controller = InstanceIdToObject(m_Controller);
    if (m_ReportedController || controller == nullptr ||
        !controller->GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_RuntimeAnimatorController)))
        return;
    m_ReportedController = true;
    DebugStringToFile("Animator controllers are not supported: the Animator stays at rest", __FILE__, __LINE__,
        kScriptingWarning, GetInstanceID());
}

void Animator::LeaveUpdateLists()
{
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks())
        hooks->leaveUpdateLists(*this);
}

// A disabled Animator binds again when it comes back; dropping the binding state out of the update lists also
// stops its graph and lets its controller state go unless it is to be kept.
void Animator::ReleasePropertySheets()
{
    if (RendererSheetRelease release = GetRendererSheetRelease())
        for (int32_t id : m_PropertySheetRenderers)
            if (Object* renderer = InstanceIdToObject(id))
                release(*renderer);
    m_PropertySheetRenderers.clear();
}

void Animator::Deactivate(DeactivateReason reason)
{
    Behaviour::Deactivate(reason);
    ReleasePropertySheets();
    if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks())
        hooks->dropBindingState(*this);
    ClearCullingRenderers();
}

template<class TTransfer>
void Animator::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kTransferVersion);
    TransferPPtr(transfer, m_Avatar, "m_Avatar", "PPtr<Avatar>");
    TransferPPtr(transfer, m_Controller, "m_Controller", "PPtr<RuntimeAnimatorController>");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorSwitchFlag);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kAnimatorSwitchFlag);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorSwitchFlag);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kAnimatorSwitchFlag);
    transfer.Transfer(m_KeepAnimatorControllerStateOnDisable, "m_KeepAnimatorControllerStateOnDisable", kAnimatorSwitchFlag);
    transfer.Align();
}

void Animator::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Animator::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Animator::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    TransferPPtr(transfer, m_Avatar, "m_Avatar", "PPtr<Avatar>");
    TransferPPtr(transfer, m_Controller, "m_Controller", "PPtr<RuntimeAnimatorController>");
}

void Animator::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Animator::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
    if (transfer.StoredVersionAtMost(kLastVersionWithAnimatePhysics))
    {
        bool animatePhysics = false;
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        m_UpdateMode = animatePhysics ? 1 : 0;
    }
}

void Animator::GatherControllerPlayables()
{
    m_ControllerPlayables.clear();
    for (AnimatorBoundOutput* output : m_BoundOutputs)
        output->CollectControllerPlayables(m_ControllerPlayables);
}

void Animator::AddBoundOutput(AnimatorBoundOutput& output)
{
    if (std::find(m_BoundOutputs.begin(), m_BoundOutputs.end(), &output) != m_BoundOutputs.end())
        return;
    const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks();
    if (hooks != nullptr && hooks->outputHasSource != nullptr && !hooks->outputHasSource(output))
    {
        m_BoundOutputs.push_back(&output);
        return;
    }
    m_BoundOutputs.push_back(&output);
    if (m_ControllerPlayable != nullptr && output.IsSourcedBy(m_ControllerPlayable))
        std::rotate(m_BoundOutputs.begin(), m_BoundOutputs.end() - 1, m_BoundOutputs.end());
    // The bound curves follow the outputs: the next pass binds again.
    if (hooks != nullptr)
        hooks->dropBoundCurves(*this);
    RefreshSourcePlayStates();
    GatherControllerPlayables();
}

void Animator::RemoveBoundOutput(AnimatorBoundOutput& output)
{
    auto found = std::find(m_BoundOutputs.begin(), m_BoundOutputs.end(), &output);
    if (found == m_BoundOutputs.end())
        return;
    std::rotate(found, found + 1, m_BoundOutputs.end());
    m_BoundOutputs.pop_back();
    // The output that played the controller playable leaves: the Animator lets go of the playable (without
    // destroying it) and of the controller's user link.
    if (m_ControllerPlayable != nullptr && output.IsSourcedBy(m_ControllerPlayable))
    {
        m_ControllerPlayable = nullptr;
        m_ControllerUsers.Clear();
    }
    // The bound curves still cover what the other outputs play. The controller playables are gathered again even
    // when the output has no source left: its graph may be going, and the list may still hold its playables.
    GatherControllerPlayables();
}

// Every controller playable answers, in list order; each one applies the change only where it answers 1.
template<class TSet>
int32_t Animator::SetParameter(TSet set)
{
    if (m_BoundOutputs.empty())
        return kAnimatorNoBoundOutput;
    int32_t status = kAnimatorNoControllerPlayable;
    for (AnimatorControllerParameters* playable : m_ControllerPlayables)
        status |= set(*playable);
    return status;
}

int32_t Animator::SetBool(uint32_t id, bool value)
{
    return SetParameter([id, value](AnimatorControllerParameters& playable) { return playable.SetBool(id, value); });
}

int32_t Animator::SetTrigger(uint32_t id)
{
    return SetParameter([id](AnimatorControllerParameters& playable) { return playable.SetTrigger(id); });
}

int32_t Animator::ResetTrigger(uint32_t id)
{
    return SetParameter([id](AnimatorControllerParameters& playable) { return playable.ResetTrigger(id); });
}

void Animator::StopPlayback()
{
    if (m_Speed < 0.0f)
        m_Speed = 0.0f;
    if (m_Controller != 0 && m_ControllerPlayable != nullptr)
        if (const AnimatorGraphHooks* hooks = GetAnimatorGraphHooks(); hooks != nullptr && hooks->playbackStopped != nullptr)
            hooks->playbackStopped(*this);
}
