// The legacy Animation component: its stored fields (version 3) and their conversions, its states and plays.
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/LegacyClip.h"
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

ORVAN_IMPLEMENT_CLASS(Animation, &Animation::InitializeClass, nullptr, nullptr)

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

LegacyClip* ResolveLegacyClipObject(Object* object)
{
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_AnimationClip)))
        return nullptr;
    return dynamic_cast<LegacyClip*>(object);
}

void Animation::InitializeClass()
{
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_States(kMemAnimation), m_Animations(kMemAnimation)
{
}

Animation::~Animation()
{
    DeleteStates();
}

void Animation::DeleteStates()
{
    for (AnimationState* state : m_States)
        ORVAN_DELETE(state, kMemAnimation);
    m_States.clear();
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
    const bool loadedOrMade = (mode & (1 | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0;
    GameObject* go = GetGameObjectPtr();
    if (loadedOrMade && m_PlayAutomatically && go != nullptr && go->IsActiveInHierarchy() && IsGamePlaying())
        PlayDefaultAnimation(kPlayStopAll);
}

void Animation::CleanupBeforeDestroy()
{
    DeleteStates();
    Behaviour::CleanupBeforeDestroy();
}

void Animation::Deactivate(DeactivateReason reason)
{
    Behaviour::Deactivate(reason);
    Stop();
}

// The legacy update lists do not exist in this build: say once that the states of a component that would join
// them keep still, instead of pretending to animate.
void Animation::EnterUpdateLists()
{
    GameObject* go = GetGameObjectPtr();
    // Only a component that would join a list: enabled, not culled (no renderer is tracked, so a renderer-culled
    // one counts as unseen), active and with states.
    if (m_ReportedStillStates || !IsGamePlaying() || !GetEnabled() || m_CullingType != kCullingAlways || go == nullptr ||
        !go->IsActiveInHierarchy() || m_States.empty())
        return;
    m_ReportedStillStates = true;
    PostAnimationMessage(
        FormatString("Legacy animation updates are not supported: the states of '%s' do not advance", go->GetName()),
        kScriptingWarning, GetInstanceID());
}

template<class TTransfer>
void Animation::TransferFieldsBeforeClips(TTransfer& transfer)
{
    transfer.SetVersion(kTransferVersion);
    TransferPPtr(transfer, m_Animation, "m_Animation", "PPtr<AnimationClip>");
}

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
    if (m_CullingType == 2 || m_CullingType == 3)
        m_CullingType = kCullingRenderers;
}

bool Animation::CheckLegacyClip(int32_t clipID, int32_t& wrapMode)
{
    Object* object = InstanceIdToObject(clipID);
    LegacyClip* clip = ResolveLegacyClipObject(object);
    if (clip == nullptr)
        return false;
    if (!clip->IsLegacy())
    {
        PostAnimationMessage(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                                 object->GetName(), GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : ""),
            kScriptingWarning, clipID);
        return false;
    }
    wrapMode = clip->GetWrapMode();
    return true;
}

void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteStates();
    m_States.reserve(m_Animations.size());
    const double now = AnimationState::CurrentGlobalTime();
    for (int32_t clipID : m_Animations)
    {
        int32_t clipWrapMode = 0;
        if (!CheckLegacyClip(clipID, clipWrapMode))
            continue;
        AnimationState* state = ORVAN_NEW(AnimationState, kMemAnimation);
        core::string name(InstanceIdToObject(clipID)->GetName(), kMemAnimation);
        state->Init(name, clipID, clipWrapMode != 0 ? clipWrapMode : m_WrapMode, now);
        m_States.push_back(state);
    }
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

AnimationState* Animation::GetStateByClip(int32_t clipID)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clipID)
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
}

void Animation::CrossFade(AnimationState& target, int32_t mode, float fadeLength)
{
    const bool allLayers = (mode & kPlayStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            // A fade over time needs the per-frame update; the plays of this build all start at full weight.
            state->SetWeight(1.0f);
            state->SetFadeLength(fadeLength);
            found = true;
        }
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (!found)
        PostAnimationMessage(FormatString("The animation state %s could not be played because it is not attached to the "
                                          "animation component!\nYou have to provide an animation state that is attached "
                                          "to the same animation component.",
                                 target.GetName().c_str()),
            kError, GetInstanceID());
}

void Animation::CrossFadeByName(const core::string& name, int32_t mode, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        PostAnimationMessage(FormatString("The animation state %s could not be played because it couldn't be found!\n"
                                          "Please attach an animation clip with the name '%s' or call this function only "
                                          "for existing animations.",
                                 name.c_str(), name.c_str()),
            kError, GetInstanceID());
        return;
    }
    CrossFade(*state, mode, fadeLength);
}

void Animation::PlayState(AnimationState& state, int32_t mode)
{
    if (mode == kPlayQueued)
    {
        // A queued play starts from the per-frame update, which this build does not run.
        PostAnimationMessage(FormatString("Queued legacy animation plays are not supported: '%s' is not queued",
                                 state.GetName().c_str()),
            kScriptingWarning, GetInstanceID());
        return;
    }
    CrossFade(state, mode, 0.0f);
}

bool Animation::Play(const core::string& name, int32_t mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        CrossFadeByName(name, mode, 0.0f);
        return true;
    }
    PlayState(*state, mode);
    return true;
}

bool Animation::PlayDefaultAnimation(int32_t mode)
{
    if (m_Animation == 0 || InstanceIdToObject(m_Animation) == nullptr)
        return false;
    AnimationState* state = GetStateByClip(m_Animation);
    if (state == nullptr)
    {
        PostAnimationMessage(core::string("Default clip could not be found in attached animations list.", kMemTempAlloc),
            kLog, GetInstanceID());
        return false;
    }
    PlayState(*state, mode);
    return true;
}
