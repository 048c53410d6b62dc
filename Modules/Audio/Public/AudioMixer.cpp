/*
 * Keeps the two halves of a mixer in step: the constant, which is its serialised description, and
 * the runtime, the kit objects built from that constant on first use. Reads drop the runtime and
 * refill the constant; playback calls go through EnsureRuntime, which builds the runtime and then
 * applies mutes and routing. Routing hangs a mixer's master group under its output group, often in
 * another mixer, and moves the sources and mixers that feed it. A runtime depends on its constant,
 * so it must be released before that constant is replaced or freed. Groups and snapshots mainly
 * carry an identity and a link to their mixer.
 */
#include "Modules/Audio/Public/AudioMixer.h"

#include <algorithm>

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Core/RandomBytes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"

ORVAN_IMPLEMENT_CLASS(AudioMixer, nullptr, nullptr, nullptr)
ORVAN_IMPLEMENT_CLASS(AudioMixerGroup, nullptr, nullptr, nullptr)
ORVAN_IMPLEMENT_CLASS(AudioMixerSnapshot, nullptr, nullptr, nullptr)

namespace
{
constexpr const char* kMixerNotInitialized = "Mixer is not initialized";

template<class T>
T* ResolveAs(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<T>(ResolvePPtrInstanceID(instanceID, 0)) : nullptr;
}

// A missing manager counts as disabled. Code that has seen false here may therefore use
// GetAudioManagerPtr() without a null test, as EnsureRuntime, UpdateMixer and RouteMixer do.
bool AudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

// Mixer walks along output groups remember where they have been, so a cycle of mixers ends them.
bool Visited(dynamic_array<AudioMixer*>& seen, AudioMixer* mixer)
{
    if (std::find(seen.begin(), seen.end(), mixer) != seen.end())
        return true;
    seen.push_back(mixer);
    return false;
}

// References in a "vector" of PPtrs, for each transfer.
void TransferReferenceArray(StreamWriteTransfer& transfer, dynamic_array<int32_t>& ids, const char*, const char* type)
{
    transfer.WriteInt32(static_cast<int32_t>(ids.size()));
    for (int32_t& id : ids)
        TransferPPtr(transfer, id, "data", type);
    transfer.Align();
}

void TransferReferenceArray(StreamReadTransfer& transfer, dynamic_array<int32_t>& ids, const char*, const char* type)
{
    int32_t count = 0;
    // The count comes from stored data, so it is checked before it sizes the array. On failure the
    // transfer is marked failed and ids keeps its old contents.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, 12))
    {
        transfer.MarkFailed();
        return;
    }
    ids.resize_initialized(static_cast<size_t>(count), true);
    for (int32_t& id : ids)
        TransferPPtr(transfer, id, "data", type);
    transfer.Align();
}

void TransferReferenceArray(TypeTreeBuilderTransfer& transfer, dynamic_array<int32_t>& ids, const char* name, const char* type)
{
    transfer.TransferContainer(name, "vector", &ids, 0, [&transfer, type]() {
        int32_t id = 0;
        TransferPPtr(transfer, id, "data", type);
    });
}

// The meaning of m_FileID depends on the transfer. When reading from a serialized file, it is a
// file index that is mapped together with m_PathID to an instance ID, and the result is 0 if there
// is no persistent manager. Otherwise it already is the instance ID.
void ReadMixerReference(ConvertingReadTransfer& transfer, int32_t& instanceID)
{
    LocalSerializedObjectIdentifier stored;
    transfer.TransferValue(stored.localSerializedFileIndex, "m_FileID", "int");
    transfer.TransferValue(stored.localIdentifierInFile, "m_PathID", "SInt64");
    instanceID = stored.localSerializedFileIndex;
    if ((transfer.GetOptions() & kReadWriteFromSerializedFile) != 0)
    {
        instanceID = 0;
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->LocalFileIDToInstanceID(stored.localSerializedFileIndex, stored.localIdentifierInFile, instanceID, kLockFlagNone);
    }
}

void TransferReferenceArray(ConvertingReadTransfer& transfer, dynamic_array<int32_t>& ids, const char* name, const char* type)
{
    if (transfer.BeginField(name, "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    // Elements are read into a separate array and swapped in only on success, so an absent field
    // or a failed read leaves ids as it was.
    dynamic_array<int32_t> read(ids.get_memory_label());
    const bool ok = transfer_detail::ConvertingReadArray(
        transfer, 0, type, 0, [&read](size_t n) { return read.resize_initialized(n, true); },
        [&read](int32_t i) -> void* { return &read[i]; }, [&read, &transfer](int32_t i) { ReadMixerReference(transfer, read[i]); });
    transfer.EndField();
    if (ok)
        ids.swap(read);
}

// Only objects instantiated or created from code get a new GUID. Loaded ones keep the stored GUID,
// so that references by identity still match.
void TakeNewIdentityWhenCreated(GUID& id, AwakeFromLoadMode mode)
{
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        id = CreateRandomGUID();
}
}

GUID CreateRandomGUID()
{
    GUID guid;
    uint8_t bytes[16] = {};
    // Each group of four bytes becomes one word, lowest byte first: 01 02 03 04 gives 0x04030201.
    // If no identifier can be made, guid stays as its constructor left it.
    if (CreateUniqueIdentifier(bytes))
        for (int i = 0; i < 4; ++i)
            guid.data[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 |
                           uint32_t(bytes[i * 4 + 3]) << 24;
    return guid;
}

// ---- AudioMixer ----

AudioMixer::AudioMixer(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(kMemAudio), m_Snapshots(kMemDynamicArray), m_ManagerNode(this)
{
}

AudioMixer::~AudioMixer()
{
    // A mixer dropped without the object lifecycle's clean-up still owns its data and its place in the list.
    if (m_Runtime != nullptr || m_Constant != nullptr)
        UnloadMixer(*this);
    m_ManagerNode.RemoveFromList();
}

void AudioMixer::CleanupBeforeDestroy()
{
    UnloadMixer(*this);
    m_ManagerNode.RemoveFromList();
    NamedObject::CleanupBeforeDestroy();
}

void AudioMixer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddMixer(*this);
}

// A start snapshot that no longer resolves to a snapshot is replaced by the first in the list, or
// by 0 when the list is empty.
void AudioMixer::CheckConsistency()
{
    NamedObject::CheckConsistency();
    if (ResolveAs<AudioMixerSnapshot>(m_StartSnapshot) == nullptr)
        m_StartSnapshot = m_Snapshots.empty() ? 0 : m_Snapshots[0];
}

void AudioMixer::Reset()
{
    NamedObject::Reset();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
}

// Takes ownership of the constant, which must come from m_Allocator because it is later freed
// there. The runtime goes first, since destroying it still reads the old constant. The new
// constant must not be the one already held.
void AudioMixer::SetConstant(AudioMixerConstant* constant)
{
    ReleaseRuntime();
    FreeAudioMixerConstant(m_Constant, m_Allocator);
    m_Constant = constant;
}

// TransferFields dereferences m_Constant, so there has to be one. An empty constant stands in when
// none can be generated.
void AudioMixer::EnsureConstantForTransfer()
{
    if (m_Constant == nullptr)
        m_Constant = GenerateConstant();
    if (m_Constant == nullptr)
        m_Constant = CreateEmptyAudioMixerConstant(m_Allocator);
}

// Shared by writing, reading and type-tree building, so that all agree on the layout. The plain
// stream holds no field names, so a change in the order of fields or Align calls changes the
// format.
template<class TTransfer>
void AudioMixer::TransferFields(TTransfer& transfer)
{
    TransferPPtr(transfer, m_OutputGroup, "m_OutputGroup", "PPtr<AudioMixerGroup>");
    TransferPPtr(transfer, m_MasterGroup, "m_MasterGroup", "PPtr<AudioMixerGroup>");
    TransferReferenceArray(transfer, m_Snapshots, "m_Snapshots", "PPtr<AudioMixerSnapshot>");
    TransferPPtr(transfer, m_StartSnapshot, "m_StartSnapshot", "PPtr<AudioMixerSnapshot>");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Align();
    TransferAudioMixerConstant(transfer, *m_Constant, m_Allocator);
}

void AudioMixer::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    // Unlike EnsureConstantForTransfer, a failed generation is logged here, because the mixer is
    // then saved with an empty constant. The stream still gets its full layout.
    if (m_Constant == nullptr && (m_Constant = GenerateConstant()) == nullptr)
    {
        ErrorString(FormatString("Unable to generate valid runtime data for serialization of AudioMixer: %s.", GetName()).c_str());
        m_Constant = CreateEmptyAudioMixerConstant(m_Allocator);
    }
    TransferFields(transfer);
}

void AudioMixer::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    // The runtime was built from the constant that is about to be overwritten, so it has to go
    // before the fields are read.
    ReleaseRuntime();
    EnsureConstantForTransfer();
    TransferFields(transfer);
}

void AudioMixer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    // Remembers whether a constant existed. One made just to describe the layout is freed again
    // below, leaving the mixer as it was.
    AudioMixerConstant* constant = m_Constant;
    EnsureConstantForTransfer();
    TransferFields(transfer);
    if (constant == nullptr)
    {
        FreeAudioMixerConstant(m_Constant, m_Allocator);
        m_Constant = nullptr;
    }
}

void AudioMixer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    ReleaseRuntime();
    EnsureConstantForTransfer();
    TransferFields(transfer);
}

void AudioMixer::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    transfer.TransferReference(m_OutputGroup, 0, GetClassType(kClassRow_AudioMixerGroup));
    transfer.TransferReference(m_MasterGroup, 0, GetClassType(kClassRow_AudioMixerGroup));
    for (int32_t& snapshot : m_Snapshots)
        transfer.TransferReference(snapshot, 0, GetClassType(kClassRow_AudioMixerSnapshot));
    transfer.TransferReference(m_StartSnapshot, 0, GetClassType(kClassRow_AudioMixerSnapshot));
}

AudioMixerGroup* AudioMixer::GetOutputGroup() const
{
    return ResolveAs<AudioMixerGroup>(m_OutputGroup);
}

AudioMixer* AudioMixer::GetOutputMixer() const
{
    AudioMixerGroup* group = GetOutputGroup();
    return group != nullptr ? group->GetAudioMixer() : nullptr;
}

// Builds the runtime on first use and returns true at once when it exists. It returns false if
// audio is disabled, if there is no constant or kit system, or if the constant is invalid. Callers
// report the error themselves, and test AudioDisabled first so that disabled audio stays quiet.
bool AudioMixer::EnsureRuntime()
{
    if (AudioDisabled())
        return false;
    if (m_Runtime != nullptr)
        return true;
    if (m_Constant == nullptr && (m_Constant = GenerateConstant()) == nullptr)
        return false;
    AudioManager& manager = *GetAudioManagerPtr();
    // A constant that breaks its own invariants would send the runtime outside its arrays.
    if (manager.GetFMODSystem() == nullptr || !m_Constant->IsValid())
        return false;
    m_Runtime = CreateAudioMixerRuntime(*m_Constant, manager.GetFMODSystem(), m_Allocator, GetStartSnapshotIndex(), m_EnableSuspend);
    OnRuntimeCreated();
    // m_Runtime must be set by now: this call comes back to EnsureRuntime through
    // OnMixerOutputChanged, and without a runtime it would start building a second one.
    ApplyMuteAndRouting();
    ApplyEffectBypassStates(*m_Constant, *m_Runtime);
    return true;
}

// Matches by name, not by object. Null, a missing constant and an unknown name all give index 0,
// so callers get the first snapshot rather than -1; only the unknown name is logged.
int32_t AudioMixer::FindSnapshotIndex(AudioMixerSnapshot* snapshot)
{
    if (snapshot == nullptr)
        return 0;
    if (m_Constant == nullptr && (m_Constant = GenerateConstant()) == nullptr)
        return 0;
    const int32_t index = m_Constant->FindSnapshotIndexByName(snapshot->GetName());
    if (index < 0)
    {
        ErrorString(FormatString("Snapshot name does not exist: %s", snapshot->GetName()).c_str());
        return 0;
    }
    return index;
}

int32_t AudioMixer::GetStartSnapshotIndex()
{
    return FindSnapshotIndex(ResolveAs<AudioMixerSnapshot>(m_StartSnapshot));
}

void AudioMixer::TransitionToSnapshot(AudioMixerSnapshot* snapshot, float timeToReach)
{
    if (AudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString(kMixerNotInitialized);
        return;
    }
    if (!AllowsParameterChanges())
        return;
    BeginSnapshotTransition(*m_Runtime, FindSnapshotIndex(snapshot), timeToReach);
    OnSnapshotTransitionStarted();
}

// Exposed values are cleared before the transition, so that earlier overrides do not outlive the
// reset. A mixer without a runtime has none to clear, and gets its runtime built here.
void AudioMixer::ResetToStartSnapshot()
{
    if (m_Runtime != nullptr)
        ClearAllExposedParameterValues(*m_Constant, *m_Runtime);
    if (!AudioDisabled())
    {
        if (EnsureRuntime())
        {
            BeginSnapshotTransition(*m_Runtime, GetStartSnapshotIndex(), 0.0f);
            OnSnapshotTransitionStarted();
        }
        else
        {
            ErrorString(kMixerNotInitialized);
        }
    }
    // Steps the mixer once with no time passing, so the zero-length transition is processed now
    // and not at the next regular update.
    UpdateMixer(*this, 0.0f);
}

void AudioMixer::ClearAllExposedParameters()
{
    if (m_Runtime != nullptr)
        ClearAllExposedParameterValues(*m_Constant, *m_Runtime);
}

bool AudioMixer::SetExposedParameter(const char* name, float value)
{
    if (AudioDisabled())
        return false;
    if (!EnsureRuntime())
    {
        ErrorString(kMixerNotInitialized);
        return false;
    }
    if (!AllowsParameterChanges())
        return false;
    const int32_t index = m_Constant->FindExposedParameterIndex(name);
    if (index < 0)
    {
        WarningStringObject(FormatString("Exposed name does not exist: %s", name).c_str(), GetInstanceID());
        return false;
    }
    SetExposedParameterValue(*m_Runtime, index, value);
    return true;
}

bool AudioMixer::ClearExposedParameter(const char* name)
{
    if (AudioDisabled())
        return false;
    if (!EnsureRuntime())
    {
        ErrorString(kMixerNotInitialized);
        return false;
    }
    const int32_t index = m_Constant->FindExposedParameterIndex(name);
    if (index < 0)
    {
        WarningStringObject(FormatString("Exposed name does not exist: %s", name).c_str(), GetInstanceID());
        return false;
    }
    ClearExposedParameterValue(*m_Runtime, index);
    return true;
}

audiokit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const GUID& group)
{
    if (AudioDisabled())
        return nullptr;
    if (!EnsureRuntime())
    {
        ErrorString(kMixerNotInitialized);
        return nullptr;
    }
    // The leading :: is needed, because the member of the same name would otherwise hide the free
    // function.
    return ::GetGroupChannelGroup(*m_Constant, *m_Runtime, group);
}

// A group takes its state from itself and its ancestors. Without solos, muting Music also mutes
// Drums below it. Once any group is solo, the mute flags are ignored: with Music solo, Drums stays
// audible and an unrelated Effects group is muted.
void AudioMixer::ApplyMuteAndRouting()
{
    const AudioMixerConstant& constant = *m_Constant;
    bool anySolo = false;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
        anySolo = anySolo || constant.groups[g].solo;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        // Validated constants have parent chains that reach the master.
        bool flagged = false;
        for (int32_t at = static_cast<int32_t>(g); at >= 0 && !flagged; at = constant.groups[at].parentConstantIndex)
            flagged = anySolo ? constant.groups[at].solo : constant.groups[at].mute;
        SetGroupMuted(constant, *m_Runtime, g, anySolo ? !flagged : flagged);
    }
    // The downstream mixer is handled first, so its own routing is up to date before this mixer
    // attaches to one of its groups.
    if (AudioMixer* downstream = GetOutputMixer())
        OnMixerOutputChanged(*downstream);
    OnMixerOutputChanged(*this);
    RerouteUsers(this);
}

// Sound from this mixer passes through every mixer downstream, so all of them must be awake. For A
// into B into C, all three are resumed. The walk stops at a mixer whose runtime cannot be built;
// those before it stay awake.
void AudioMixer::WakeUp()
{
    dynamic_array<AudioMixer*> seen(kMemTempAlloc);
    for (AudioMixer* mixer = this; mixer != nullptr && !Visited(seen, mixer); mixer = mixer->GetOutputMixer())
    {
        if (AudioDisabled())
            return;
        if (!mixer->EnsureRuntime())
        {
            ErrorString(kMixerNotInitialized);
            return;
        }
        SetMixerSuspended(*mixer->m_Runtime, false);
    }
}

// Does nothing without a runtime, so it can be called twice. m_Constant must still be alive here,
// and it is kept, which lets EnsureRuntime rebuild later. The manager may already be gone, in
// which case the system is passed as null.
void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    DestroyAudioMixerRuntime(m_Runtime, *m_Constant, manager != nullptr ? manager->GetFMODSystem() : nullptr, m_Allocator);
    m_Runtime = nullptr;
}

// ---- Groups and snapshots ----

AudioMixerGroup::AudioMixerGroup(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Children(kMemDynamicArray) {}
AudioMixerGroup::~AudioMixerGroup() = default;

void AudioMixerGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    TakeNewIdentityWhenCreated(m_GroupID, mode);
}

AudioMixer* AudioMixerGroup::GetAudioMixer() const
{
    return ResolveAs<AudioMixer>(m_AudioMixer);
}

template<class TTransfer>
void AudioMixerGroup::TransferFields(TTransfer& transfer)
{
    TransferPPtr(transfer, m_AudioMixer, "m_AudioMixer", "PPtr<AudioMixer>");
    // RouteMixer passes this identity to the owning mixer to find the group's channel group, so it
    // has to match the one in the constant.
    transfer.Transfer(m_GroupID, "m_GroupID");
    TransferReferenceArray(transfer, m_Children, "m_Children", "PPtr<AudioMixerGroup>");
}

void AudioMixerGroup::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioMixerGroup::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioMixerGroup::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioMixerGroup::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void AudioMixerGroup::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    transfer.TransferReference(m_AudioMixer, 0, GetClassType(kClassRow_AudioMixer));
    for (int32_t& child : m_Children)
        transfer.TransferReference(child, 0, GetClassType(kClassRow_AudioMixerGroup));
}

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
AudioMixerSnapshot::~AudioMixerSnapshot() = default;

void AudioMixerSnapshot::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    TakeNewIdentityWhenCreated(m_SnapshotID, mode);
}

AudioMixer* AudioMixerSnapshot::GetAudioMixer() const
{
    return ResolveAs<AudioMixer>(m_AudioMixer);
}

template<class TTransfer>
void AudioMixerSnapshot::TransferFields(TTransfer& transfer)
{
    TransferPPtr(transfer, m_AudioMixer, "m_AudioMixer", "PPtr<AudioMixer>");
    transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}

void AudioMixerSnapshot::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioMixerSnapshot::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioMixerSnapshot::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioMixerSnapshot::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void AudioMixerSnapshot::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    transfer.TransferReference(m_AudioMixer, 0, GetClassType(kClassRow_AudioMixer));
}

// ---- The audio manager's hooks ----

void UpdateMixer(AudioMixer& mixer, float deltaTime)
{
    if (AudioDisabled())
        return;
    if (!mixer.EnsureRuntime())
    {
        ErrorString(kMixerNotInitialized);
        return;
    }
    // The threshold is stored in decibels and passed on as a power ratio. With suspending off, 0
    // is passed instead.
    const float threshold = mixer.GetEnableSuspend() ? MixerDecibelToPowerRatio(mixer.GetSuspendThreshold()) : 0.0f;
    UpdateAudioMixerRuntime(*mixer.GetConstant(), *mixer.GetRuntime(), GetAudioManagerPtr()->GetFMODSystem(), deltaTime, threshold);
}

// Starts from the manager's FX_UseVolume group and replaces it when the output group can be
// resolved. An output group that is set but unusable is logged, and the mixer still plays through
// the default.
void RouteMixer(AudioMixer& mixer)
{
    if (AudioDisabled())
        return;
    if (!mixer.EnsureRuntime())
    {
        ErrorString(kMixerNotInitialized);
        return;
    }
    AudioManager& manager = *GetAudioManagerPtr();
    audiokit::ChannelGroup* target = manager.GetChannelGroup_FX_UseVolume();
    if (AudioMixerGroup* output = mixer.GetOutputGroup())
    {
        AudioMixer* owner = output->GetAudioMixer();
        // A mixer may not output into itself, as its master group would then sit below its own
        // child. Asking the owner for the group also builds the owner's runtime if needed.
        audiokit::ChannelGroup* group = owner != nullptr && owner != &mixer ? owner->GetGroupChannelGroup(output->GetGroupID()) : nullptr;
        if (group != nullptr)
            target = group;
        else
            ErrorString(FormatString("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", mixer.GetName()).c_str());
    }
    AttachMasterGroupToOutput(*mixer.GetRuntime(), target);
}

void OnMixerOutputChanged(AudioMixer& mixer)
{
    if (AudioDisabled())
        return;
    if (!mixer.EnsureRuntime())
    {
        ErrorString(kMixerNotInitialized);
        return;
    }
    RouteMixer(mixer);
    RerouteUsers(&mixer);
}

// Re-parents the sources that play into the given mixer and re-routes the mixers that output into
// it. Null means all sources and all mixers. The given mixer is skipped, because
// OnMixerOutputChanged has just routed it.
void RerouteUsers(AudioMixer* mixer)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->ForEachListedSource([mixer](AudioSource& source) {
        AudioMixerGroup* group = source.GetOutputAudioMixerGroup();
        if (mixer == nullptr || (group != nullptr && group->GetAudioMixer() == mixer))
            source.UpdateGroupParents();
    });
    manager->ForEachMixer([mixer](AudioMixer& listed) {
        if (&listed != mixer && (mixer == nullptr || listed.GetOutputMixer() == mixer))
            RouteMixer(listed);
    });
}

// Also unloads every mixer that feeds this one, directly or through others, since their master
// groups hang below its groups. With B into A and A into this mixer, the order is this mixer, A,
// B. Dependents are queued and not unloaded inside ForEachMixer, and seen ends cycles.
void UnloadMixer(AudioMixer& mixer)
{
    dynamic_array<AudioMixer*> pending(kMemTempAlloc);
    dynamic_array<AudioMixer*> seen(kMemTempAlloc);
    pending.push_back(&mixer);
    while (!pending.empty())
    {
        AudioMixer* current = pending.back();
        pending.pop_back();
        if (Visited(seen, current))
            continue;
        // The runtime goes before the constant, because destroying it reads the constant.
        current->ReleaseRuntime();
        FreeAudioMixerConstant(current->GetConstant(), current->GetAllocator());
        current->ForgetConstant();
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->ForEachMixer([&](AudioMixer& listed) {
                if (listed.GetOutputMixer() == current)
                    pending.push_back(&listed);
            });
    }
}

void RegisterAudioMixerFormerClassIDs()
{
    AddFormerClassID(241, 240);
    AddFormerClassID(243, 273);
    AddFormerClassID(245, 272);
}
