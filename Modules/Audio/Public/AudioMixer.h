#pragma once
// The mixer asset, its groups and its snapshots. A mixer routes audio sources through a tree of groups
// with effects and moves its parameters between snapshots; its runtime is built from the compiled
// constant the first time it is needed, updated by the audio manager every frame and released with
// the sound system.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioGUID.h"
#include "Modules/Audio/Public/AudioHeapAllocator.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"

struct AudioMixerConstant;
struct AudioMixerRuntime;
class AudioMixerSnapshot;
class AudioMixerGroup;

class AudioMixer : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioMixer)
public:
    AudioMixer(MemLabelId label, ObjectCreationMode mode);
    ~AudioMixer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    virtual void OnSnapshotTransitionStarted() {}
    virtual bool SetExposedParameter(const char* name, float value);
    virtual bool ClearExposedParameter(const char* name);
    virtual bool AllowsParameterChanges() const { return true; }
    virtual void OnMixerHookA() {}
    virtual int32_t GetStartSnapshotIndex();
    virtual void OnRuntimeCreated() {}
    virtual void ResetToStartSnapshot();
    virtual void ClearAllExposedParameters();
    // No constant can be made at run time.
    virtual AudioMixerConstant* GenerateConstant() { return nullptr; }

    bool EnsureRuntime();
    int32_t FindSnapshotIndex(AudioMixerSnapshot* snapshot);
    void TransitionToSnapshot(AudioMixerSnapshot* snapshot, float timeToReach);
    audiokit::ChannelGroup* GetGroupChannelGroup(const GUID& group);
    void ApplyMuteAndRouting();
    void WakeUp();
    void ReleaseRuntime();

    AudioMixerConstant* GetConstant() const { return m_Constant; }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }
    // Takes the constant, made from GetAllocator(); the one held before is freed.
    void SetConstant(AudioMixerConstant* constant);
    void ForgetConstant() { m_Constant = nullptr; }
    audio::memory::HeapAllocator& GetAllocator() { return m_Allocator; }
    ListNode<AudioMixer>& GetManagerNode() { return m_ManagerNode; }

    AudioMixerGroup* GetOutputGroup() const;
    // The mixer of the output group, when both resolve.
    AudioMixer* GetOutputMixer() const;
    void SetOutputGroup(int32_t group) { m_OutputGroup = group; }
    void SetMasterGroup(int32_t group) { m_MasterGroup = group; }
    dynamic_array<int32_t>& GetSnapshots() { return m_Snapshots; }
    int32_t GetStartSnapshot() const { return m_StartSnapshot; }
    void SetStartSnapshot(int32_t snapshot) { m_StartSnapshot = snapshot; }
    float GetSuspendThreshold() const { return m_SuspendThreshold; }
    void SetSuspendThreshold(float decibels) { m_SuspendThreshold = decibels; }
    bool GetEnableSuspend() const { return m_EnableSuspend; }
    void SetEnableSuspend(bool enable) { m_EnableSuspend = enable; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void EnsureConstantForTransfer();

    audio::memory::HeapAllocator m_Allocator;
    int32_t m_MasterGroup = 0;
    dynamic_array<int32_t> m_Snapshots;
    int32_t m_StartSnapshot = 0;
    AudioMixerConstant* m_Constant = nullptr;
    AudioMixerRuntime* m_Runtime = nullptr;
    ListNode<AudioMixer> m_ManagerNode;
    int32_t m_OutputGroup = 0;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
    int32_t m_UpdateMode = 0;
};

class AudioMixerGroup : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioMixerGroup)
public:
    AudioMixerGroup(MemLabelId label, ObjectCreationMode mode);
    ~AudioMixerGroup() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    AudioMixer* GetAudioMixer() const;
    void SetAudioMixer(int32_t mixer) { m_AudioMixer = mixer; }
    const GUID& GetGroupID() const { return m_GroupID; }
    void SetGroupID(const GUID& id) { m_GroupID = id; }
    dynamic_array<int32_t>& GetChildren() { return m_Children; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    int32_t m_AudioMixer = 0;
    GUID m_GroupID;
    dynamic_array<int32_t> m_Children;
};

class AudioMixerSnapshot : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioMixerSnapshot)
public:
    AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode);
    ~AudioMixerSnapshot() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    AudioMixer* GetAudioMixer() const;
    void SetAudioMixer(int32_t mixer) { m_AudioMixer = mixer; }
    const GUID& GetSnapshotID() const { return m_SnapshotID; }
    void SetSnapshotID(const GUID& id) { m_SnapshotID = id; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    int32_t m_AudioMixer = 0;
    GUID m_SnapshotID;
};

// The audio manager's hooks over the mixer list.
void UpdateMixer(AudioMixer& mixer, float deltaTime);
void RouteMixer(AudioMixer& mixer);
void OnMixerOutputChanged(AudioMixer& mixer);
// With a null mixer: every source and every listed mixer; otherwise those whose output group belongs to it.
void RerouteUsers(AudioMixer* mixer);
void UnloadMixer(AudioMixer& mixer);
// The former class IDs read as the three classes; registered with the audio module.
void RegisterAudioMixerFormerClassIDs();
