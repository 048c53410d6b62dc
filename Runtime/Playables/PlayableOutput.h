#pragma once
// An output of a playable graph: the node it evaluates, its weight, and the notifications it hands to managed
// receivers. Concrete outputs say which node kind they accept and which per-phase callbacks they need.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Playables/PlayableHandles.h"
#include "Runtime/Playables/PlayableList.h"

class Playable;
class PlayableGraph;
struct EvaluationInfo;
class PlayableOutput;

// Runs once per phase with every output that asked for it.
using PlayableOutputPhaseCallback = void (*)(PlayableOutput* const* outputs, int32_t count);

struct PlayableOutputPhaseRequest
{
    PlayableOutputPhaseCallback callback;
    int32_t phase;
};

struct PlayableNotification
{
    PlayableHandle origin;
    GCHandleRecord first;
    GCHandleRecord second;
};

class PlayableOutput : public ListNode<PlayableOutput>
{
public:
    PlayableOutput(int32_t nameHash, PlayableGraph* graph);
    virtual ~PlayableOutput();

    virtual void ReleaseTarget() {}
    virtual ScriptingClassPtr GetScriptingClass() const;
    virtual bool IsOfScriptingClass(ScriptingClassPtr klass) const { return klass == GetScriptingClass(); }
    // Outputs of a kind override it; the base accepts any kind.
    virtual int32_t GetAcceptedPlayableKind() const;
    virtual void CollectPhaseCallbacks(dynamic_array<PlayableOutputPhaseRequest>& /*list*/) {}
    virtual bool SetSourcePlayable(Playable* node);
    virtual void OnTargetDestroyed(void*) {}
    virtual void SetSourcePort(int32_t port) { m_SourcePort = port; }
    virtual void OnTopologyChanged() {}
    virtual void BeforeEvaluate(const EvaluationInfo&) {}

    PlayableGraph* GetGraph() const { return m_Graph; }
    PlayableHandle GetSource() const { return m_Source; }
    int32_t GetSourcePort() const { return m_SourcePort; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float w) { m_Weight = w; }
    int32_t GetNameHash() const { return m_NameHash; }
    bool GetTopologyChanged() const { return m_TopologyChanged; }
    void SetTopologyChanged(bool changed) { m_TopologyChanged = changed; }

    // Notifications: each pending one goes to every receiver (in order) when the graph dispatches them, at the
    // latest in the director's deferred step of the frame.
    void AddReceiver(ScriptingObjectRef receiver, ScriptingMethodPtr method);
    void PushNotification(PlayableHandle origin, ScriptingObjectRef first, ScriptingObjectRef second);
    bool HasPendingNotifications() const { return !m_Pending.empty(); }
    void DeliverNotifications();
    // Drops the handle node, the reference object, every notification and receiver.
    void Reset();

private:
    friend PlayableOutputHandle GetOutputHandle(PlayableOutput* output);
// What the graph does to each output it destroys, before unlinking and freeing it.
inline void ResetPlayableOutput(PlayableOutput& output)
{
    output.Reset();
}
    void DestroyPending();

    HandleNode* m_HandleNode = nullptr;
    PlayableGraph* m_Graph;
    PlayableHandle m_Source;
    float m_Weight = 1.0f;
    int32_t m_NameHash;
    int32_t m_SourcePort = 0;
    GCHandleRecord m_ReferenceObject;
    bool m_TopologyChanged = false;
    dynamic_array<PlayableNotification> m_Pending{kMemDirector};
    dynamic_array<GCHandleRecord> m_Receivers{kMemDirector};
    dynamic_array<ScriptingMethodPtr> m_ReceiverMethods{kMemDirector};
};

PlayableOutputHandle GetOutputHandle(PlayableOutput* output);
// What the graph does to each output it destroys, before unlinking and freeing it.
inline void ResetPlayableOutput(PlayableOutput& output)
{
    output.Reset();
}
// The source when its handle is valid and it is not marked destroyed.
Playable* GetOutputSourcePlayable(const PlayableOutput& output);
Playable* PeekOutputSourcePlayable(const PlayableOutput& output);
void ClearStaleOutputSource(PlayableOutput& output);
inline float GetOutputWeight(const PlayableOutput& output) { return output.GetWeight(); }
