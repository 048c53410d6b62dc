// The legacy Animation component: its stored fields (version 3) and their conversions, its lifecycle, update-list
// membership, states and renderer culling.
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/CullingRenderers.h"
#include "Runtime/Animation/LegacyAnimationLists.h"
#include "Runtime/Animation/LegacyRendererAccess.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/StoredObjectReference.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(Animation, &Animation::InitializeClass, nullptr, &Animation::CleanupClass)

namespace
{
constexpr size_t kStoredClipReferenceBytes = 12;
// Version 2 kept the culling choice as a bool.
constexpr int kVersionWithVisibilityBool = 2;

void PostAnimationMessage(const core::string& message, int mode, int32_t instanceID)
{
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, mode, instanceID);
}
}

// Null for a null object and for one whose type descriptor is not derived from AnimationClip; the
// cast is tried only after that test.
LegacyClip* ResolveLegacyClipObject(Object* object)
{
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_AnimationClip)))
        return nullptr;
    return dynamic_cast<LegacyClip*>(object);
}

void Animation::InitializeClass()
{
    AnimationClip::SetLegacyStateNotifier(&OnLegacyClipChanged);
    CreateLegacyAnimationLists();
    // Maps older field names to later ones: the first to a field still stored, the second to the
    // bool that version 2 data carries and TransferConvertingRead turns into a culling type.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetLegacyStateNotifier(nullptr);
    DestroyLegacyAnimationLists();
}

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_AffectedTransforms(kMemAnimation), m_CullingRenderers(kMemAnimation), m_BoundCurves(kMemAnimation),
      m_States(kMemAnimation), m_SyncedLayers(kMemAnimation), m_Animations(kMemAnimation), m_OwnedObjects(kMemAnimation),
      m_QueuedPlays(kMemAnimation)
{
    m_ListNode.owner = this;
}

// CleanupBeforeDestroy does these steps too, and lists it has emptied leave nothing to do here.
// The renderer callbacks must be gone by the end, because they carry this component's address.
Animation::~Animation()
{
    UnlinkLegacyAnimation(m_ListNode);
    ClearCullingRenderers();
    ReleaseBoundTargets();
    DeleteStates();
}

void Animation::DeleteStates()
{
    for (AnimationState* state : m_States)
        ORVAN_DELETE(state, kMemAnimation);
    m_States.clear();
    m_QueuedPlays.clear();
    m_ActiveStateCount = 0;
}

void Animation::ClearBindings()
{
    ReleaseBoundTargets();
    // The rebind flag is raised only when curves were really dropped; with none bound there is
    // nothing to redo.
    if (m_BoundCurves.empty())
        return;
    m_BoundCurves.clear();
    m_AffectedTransforms.clear();
    m_ActiveStateCount = 0;
    m_PendingFlags |= kPendingRebind;
}

void Animation::Reset()
{
    Behaviour::Reset();
    Stop();
    m_CullingType = kCullingAlways;
    m_WrapMode = 0;
    m_PlayAutomatically = true;
    m_AnimatePhysics = false;
    m_Animation = 0;
    m_Animations.clear();
}

void Animation::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Subscriptions are dropped and collected afresh. Without states this waits, as
    // BuildAnimationStates collects the renderers itself.
    ClearCullingRenderers();
    if (m_CullingType == kCullingRenderers && !m_States.empty())
        RecollectCullingRenderers();
    const bool loadedOrMade = (mode & (1 | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0;
    GameObject* go = GetGameObjectPtr();
    // The default clip starts by itself only in play and on an active object. PlayDefaultAnimation
    // looks its state up by clip, which builds the states if there are none and tries to put the
    // component on an update list.
    if (loadedOrMade && m_PlayAutomatically && go != nullptr && go->IsActiveInHierarchy() && IsGamePlaying())
        PlayDefaultAnimation(kPlayStopAll);
}

void Animation::CleanupBeforeDestroy()
{
    DeleteStates();
    UnlinkLegacyAnimation(m_ListNode);
    for (int32_t id : m_OwnedObjects)
        DestroyObjectChecked(InstanceIdToObject(id), false);
    m_OwnedObjects.clear();
    ClearCullingRenderers();
    ClearBindings();
    Behaviour::CleanupBeforeDestroy();
}

void Animation::Deactivate(DeactivateReason reason)
{
    Behaviour::Deactivate(reason);
    // States are stopped but kept, so playing again later needs no rebuild; only the curve
    // bindings are dropped and flagged for rebinding.
    Stop();
    ClearBindings();
}

void Animation::EnterUpdateLists()
{
    // Unlinking first keeps the node on at most one list and lets the method be called again
    // whenever a condition changes. If a test below fails, the component simply stays off the
    // lists.
    UnlinkLegacyAnimation(m_ListNode);
    LegacyAnimationLists* lists = GetLegacyAnimationLists();
    if (lists == nullptr)
        return;
    GameObject* go = GetGameObjectPtr();
    if (!IsGamePlaying())
    {
        // Outside play an active object is enough: the enabled flag, visibility and states are not
        // asked for.
        if (go != nullptr && go->IsActiveInHierarchy())
            AppendLegacyAnimation(lists->frame, m_ListNode);
        return;
    }
    // Visibility counts only when culling is on: an unseen component with kCullingAlways still
    // gets in, while one with kCullingRenderers stays out until SetVisible(true) tries again.
    if (!GetEnabled() || (!m_Visible && m_CullingType != kCullingAlways))
        return;
    if (go == nullptr || !go->IsActiveInHierarchy() || m_States.empty())
        return;
    AppendLegacyAnimation(m_AnimatePhysics ? lists->fixed : lists->frame, m_ListNode);
}

void Animation::LeaveUpdateLists()
{
    UnlinkLegacyAnimation(m_ListNode);
}

// The stored fields are split around the clip array because each kind of transfer handles the
// array in its own way, while the fields before it are shared by all four that use this helper.
template<class TTransfer>
void Animation::TransferFieldsBeforeClips(TTransfer& transfer)
{
    transfer.SetVersion(kTransferVersion);
    TransferPPtr(transfer, m_Animation, "m_Animation", "PPtr<AnimationClip>");
}

// A field added here needs its counterpart in TransferConvertingRead, which lists these fields
// itself to fit the version 2 bool between them.
template<class TTransfer>
void Animation::TransferFieldsAfterClips(TTransfer& transfer)
{
    transfer.Align();
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
}

void Animation::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFieldsBeforeClips(transfer);
    transfer.WriteInt32(static_cast<int32_t>(m_Animations.size()));
    for (int32_t id : m_Animations)
        TransferPPtr(transfer, id, "data", "PPtr<AnimationClip>");
    TransferFieldsAfterClips(transfer);
}

void Animation::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFieldsBeforeClips(transfer);
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredClipReferenceBytes))
    {
        transfer.MarkFailed();
        return;
    }
    // Read into a local list and swapped in only after the error check, so a failed read leaves
    // m_Animations as it was.
    dynamic_array<int32_t> clips(kMemAnimation);
    clips.resize_initialized(static_cast<size_t>(count), 0);
    for (int32_t& id : clips)
        TransferPPtr(transfer, id, "data", "PPtr<AnimationClip>");
    TransferFieldsAfterClips(transfer);
    if (transfer.HadError())
        return;
    m_Animations.swap(clips);
    ApplyStoredCullingType();
}

void Animation::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    const TypeDescriptor* clipType = GetClassType(kClassRow_AnimationClip);
    transfer.TransferReference(m_Animation, 0, clipType);
    for (int32_t& id : m_Animations)
        transfer.TransferReference(id, 0, clipType);
}

void Animation::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFieldsBeforeClips(transfer);
    transfer.TransferContainer("m_Animations", "vector", &m_Animations, 0, [&transfer]() {
        int32_t id = 0;
        TransferPPtr(transfer, id, "data", "PPtr<AnimationClip>");
    });
    TransferFieldsAfterClips(transfer);
}

void Animation::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFieldsBeforeClips(transfer);
    // An absent field, or an array that could not be read, leaves the current clips in place.
    // EndField closes the opened field in both outcomes of the array read.
    if (transfer.BeginField("m_Animations", "vector", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        dynamic_array<int32_t> clips(kMemAnimation);
        const bool read = transfer_detail::ConvertingReadArray(
            transfer, 0, "PPtr<AnimationClip>", 0, [&clips](size_t n) { return clips.resize_initialized(n, true); },
            [&clips](int32_t i) -> void* { return &clips[i]; },
            [&clips, &transfer](int32_t i) { ReadOpenObjectReference(transfer, clips[i]); });
        transfer.EndField();
        if (read)
            m_Animations.swap(clips);
    }
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if (transfer.StoredVersionIs(kVersionWithVisibilityBool))
    {
        // In version 2 data true becomes kCullingRenderers and false kCullingAlways. The bool is
        // preset from the current type, which therefore decides if the transfer leaves the bool
        // untouched.
        bool onlyIfVisible = m_CullingType != kCullingAlways;
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        m_CullingType = onlyIfVisible ? kCullingRenderers : kCullingAlways;
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Transfer(m_CullingType, "m_CullingType");
    ApplyStoredCullingType();
}

// The stored culling kinds 2 and 3 both mean "only while a renderer is visible".
void Animation::ApplyStoredCullingType()
{
    // Folding the two together lets the rest of the code compare with kCullingRenderers alone;
    // other values pass unchanged.
    if (m_CullingType == 2 || m_CullingType == 3)
        m_CullingType = kCullingRenderers;
}

// An ID that does not resolve to a clip is passed over in silence; a clip not marked as legacy is
// refused with a warning tied to the clip's ID.
AnimationClip* Animation::CheckLegacyClip(int32_t clipID)
{
    AnimationClip* clip = dynamic_object_cast<AnimationClip>(InstanceIdToObject(clipID));
    if (clip == nullptr)
        return nullptr;
    if (!clip->IsLegacy())
    {
        PostAnimationMessage(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                                 clip->GetName(), GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : ""),
            kScriptingWarning, clipID);
        return nullptr;
    }
    return clip;
}

void Animation::BuildAnimationStates()
{
    // Existing states are kept, so the lookups can call this each time. If every clip is refused,
    // the list stays empty and the next lookup tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteStates();
    m_States.reserve(m_Animations.size());
    const double now = AnimationState::CurrentGlobalTime();
    for (int32_t clipID : m_Animations)
    {
        AnimationClip* clip = CheckLegacyClip(clipID);
        // Refused clips are skipped, so m_States can be shorter than m_Animations and their
        // indices need not match.
        if (clip == nullptr)
            continue;
        AnimationState* state = ORVAN_NEW(AnimationState, kMemAnimation);
        m_States.push_back(state);
        core::string name(clip->GetName(), kMemAnimation);
        // The clip's wrap mode wins unless it is 0: in a component set to 2, a clip with 0 gets 2
        // and a clip with 1 keeps 1.
        state->Init(name, clip, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false, now);
    }
    if (m_CullingType == kCullingRenderers)
        RecollectCullingRenderers();
    m_PendingFlags |= kPendingRebind;
    // Comes after the states and the visibility are settled, as both can decide whether the
    // component joins a list.
    EnterUpdateLists();
}

AnimationState* Animation::GetState(const core::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateByClip(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

bool Animation::OwnsState(const AnimationState& state) const
{
    for (const AnimationState* own : m_States)
        if (own == &state)
            return true;
    return false;
}

// Builds no states, so a component that has none yet is not playing; plays still waiting in the
// queue do not count either.
bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // Queued plays must go too, or one could still start after the stop.
    m_QueuedPlays.clear();
}

void Animation::PlayState(AnimationState& state, int32_t mode)
{
    // A plain play is a cross-fade of length 0, so playing and fading share one path; kPlayQueued
    // goes through the queue instead.
    if (mode == kPlayQueued)
        QueueCrossFade(state, 0.0f, kPlayStopSameLayer);
    else
        CrossFade(state, mode, true, 0.0f);
}

bool Animation::Play(const core::string& name, int32_t mode)
{
    if (mode == kPlayQueued)
        QueueCrossFadeByName(name, 0.0f, kPlayStopSameLayer);
    else
        CrossFadeByName(name, mode, 0.0f);
    return true;
}

// The default clip must also be among m_Animations, because states are built from that list; if no
// state is found, a message is logged and the result is false. An unset or missing clip gives
// false without a message.
bool Animation::PlayDefaultAnimation(int32_t mode)
{
    const AnimationClip* clip = dynamic_object_cast<AnimationClip>(InstanceIdToObject(m_Animation));
    if (clip == nullptr)
        return false;
    AnimationState* state = GetStateByClip(clip);
    if (state == nullptr)
    {
        PostAnimationMessage(core::string("Default clip could not be found in attached animations list.", kMemTempAlloc), kLog,
            GetInstanceID());
        return false;
    }
    PlayState(*state, mode);
    return true;
}

void Animation::RecollectCullingRenderers()
{
    // Dropping the old callbacks first keeps a renderer that is found again from being subscribed
    // twice.
    ClearCullingRenderers();
    GameObject* go = GetGameObjectPtr();
    Transform* root = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    dynamic_array<Object*> renderers(kMemTempAlloc);
    if (root != nullptr)
        CollectCullingRenderers(*root, renderers);
    for (Object* renderer : renderers)
    {
        m_CullingRenderers.push_back(renderer);
        AddObjectEventCallback(*renderer, &Animation::OnRendererEvent, this);
    }
    // With no renderers found the component counts as not visible, so in play one culled by
    // renderers leaves the update lists.
    UpdateVisibility();
}

void Animation::ClearCullingRenderers()
{
    for (Object* renderer : m_CullingRenderers)
        RemoveObjectEventCallback(*renderer, &Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::UpdateVisibility()
{
    bool visible = false;
    ILegacyRendererAccess* renderers = GetLegacyRendererAccess();
    for (Object* renderer : m_CullingRenderers)
        if (renderers != nullptr && renderers->IsVisible(*renderer))
            visible = true;
    SetVisible(visible);
}

void Animation::OnRendererEvent(void* userData, Object* object, int kind)
{
    Animation& self = *static_cast<Animation*>(userData);
    // Kind 0 settles the matter without a search. Kind 1 needs a recount: of two renderers, one
    // may report it while the other is still visible, and the component then stays visible.
    if (kind == 0)
        self.SetVisible(true);
    else if (kind == 1)
        self.UpdateVisibility();
    else if (kind == kObjectEventDestroyed)
    {
        dynamic_array<Object*>& list = self.m_CullingRenderers;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == object)
            {
                // Order does not matter, so the last element fills the gap. The destroyed renderer
                // must leave the list before the recount, which would otherwise ask it for its
                // visibility.
                list[i] = list.back();
                list.pop_back();
                break;
            }
        self.UpdateVisibility();
    }
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsGamePlaying())
        return;
    // Noted beforehand because EnterUpdateLists unlinks and relinks the node. A component that was
    // already listed is thus not posed a second time here.
    const bool wasLinked = m_ListNode.IsLinked();
    EnterUpdateLists();
    // A component that comes into view is posed in the same frame.
    if (!wasLinked && m_ListNode.IsLinked())
        UpdateAnimation(AnimationState::CurrentGlobalTime());
}
