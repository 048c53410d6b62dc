#pragma once
// A node of a playable graph: weighted inputs, outputs, local time under a duration mode, a play state, a delay
// and an optional managed behaviour. Nodes are created and destroyed through their graph; every change of a
// node happens on the main thread, visits during job evaluations on the graph's one worker.
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Playables/PlayableConnections.h"
#include "Runtime/Playables/PlayableHandles.h"
#include "Runtime/Playables/PlayableList.h"

class PlayableGraph;
struct TraversalFrame;
struct EvaluationInfo;

enum PlayableFlags : uint32_t
{
    kPlayableDestroyed = 0x1,
    kPlayableTimeSet = 0x2,
    kPlayablePropagateSetTime = 0x4,
    kPlayableGraphStartSeen = 0x8,
    kPlayableGraphStopSeen = 0x10,
    kPlayableDone = 0x20,
    kPlayableAdvancedNormally = 0x40,
    kPlayableConnectionsChanged = 0x80,
    kPlayableLooped = 0x100,
    kPlayableHeld = 0x200,
    kPlayablePassthrough = 0x400,
};

enum PlayableDurationMode : int32_t
{
    kDurationHold = 0,
    kDurationLoop = 1,
    kDurationNone = 2,
};

enum EffectivePlayState : int32_t
{
    kEffectivePaused = 0,
    kEffectivePlaying = 1,
    kEffectiveDelayed = 2,
};

// A node of this kind may feed any output.
inline constexpr uint32_t kPlayableKindAny = 3;

// Writes animated values into fields of a node's behaviour; made by the animation module, owned by the node.
class PlayableFieldEvaluator
{
public:
    // The animation module's evaluator overrides both; the base writes nothing and keeps nothing.
    virtual void WriteFields(ScriptingObjectRef /*behaviour*/, float /*time*/) {}
    // Called once when the node lets it go.
    virtual void Release() {}

protected:
    ~PlayableFieldEvaluator() = default;
};

// What a kind's creator hands its factory: the extra bytes it wants after the node.
struct PlayableCreatorRecord
{
    uint32_t extraSize = 0;
};

class Playable : public ListNode<Playable>
{
public:
    // One free output port, no inputs; the behaviour object, or a new object of the class, is held strongly.
    Playable(uint32_t kind, ScriptingClassPtr behaviourClass, ScriptingObjectRef behaviourObject);
    virtual ~Playable();

    virtual bool CanEvaluateInJob() const;
    // n < 0 leaves the ports alone and, when asked for, gives the argument exception to raise.
    virtual bool SetInputCount(int32_t n, ScriptingExceptionPtr* exception = nullptr);
    virtual bool SetOutputCount(int32_t n, ScriptingExceptionPtr* exception = nullptr);
    virtual void SetInputWeight(int32_t input, float weight);
    virtual float GetInputWeight(int32_t input) const;
    virtual void PrepareData(TraversalFrame& frame);
    virtual void PrepareFrame(TraversalFrame& frame);
    virtual void SetLeadTime(float t);
    virtual float GetLeadTime() const { return m_LeadTime; }
    virtual void SetTime(double t);
    virtual double GetTime() const { return m_Time; }
    virtual void* GetAnimationClip() const { return nullptr; }
    virtual void ForwardToInputs(void* a, void* b);
    virtual void ProcessFrame(EvaluationInfo& info);
    virtual ScriptingClassPtr GetScriptingClass() const;
    virtual bool IsOfScriptingClass(ScriptingClassPtr klass) const { return klass == GetScriptingClass(); }
    virtual void OnApplicationPause(bool) {}
    // The kind's extension record: what follows the base node's fields.
    virtual void* GetKindInterface() { return this + 1; }
    virtual void OnPlayStateChanged(int32_t) {}
    virtual void BeforeDestroy();
    virtual void AdvanceTime(double delta);
    virtual bool SetInputConnection(Playable* source, int32_t input, int32_t sourcePort);
    virtual bool SetOutputConnection(Playable* target, int32_t port);
    virtual void DisconnectInput(int32_t input);
    virtual void DisconnectOutput(int32_t port);

    // Ports.
    int32_t GetInputCount() const { return static_cast<int32_t>(m_Connections->inputs.size()); }
    int32_t GetOutputCount() const { return static_cast<int32_t>(m_Connections->outputs.size()); }
    const PlayableInput& GetInput(int32_t i) const { return m_Connections->inputs[static_cast<size_t>(i)]; }
    Playable* GetOutputTarget(int32_t port) const { return m_Connections->outputs[static_cast<size_t>(port)]; }
    int32_t GetConnectionSizeClass() const { return m_Connections->sizeClass; }

    // State.
    uint32_t GetKind() const { return m_Kind; }
    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    double GetPreviousTime() const { return m_PreviousTime; }
    double GetDuration() const { return m_Duration; }
    void SetDuration(double d) { m_Duration = d; }
    int32_t GetDurationMode() const { return m_DurationMode; }
    void SetDurationMode(int32_t mode) { m_DurationMode = mode; }
    double GetSpeed() const { return m_Speed; }
    void SetSpeed(double s) { m_Speed = s; }
    double GetDelay() const { return m_Delay; }
    void SetDelay(double d) { m_Delay = d; }
    int32_t GetPlayState() const { return m_PlayState; }
    void SetPlayState(int32_t state) { m_PlayState = state; }
    void SetPropagateSetTime(bool on) { SetFlag(kPlayablePropagateSetTime, on); }
    void SetPassthrough(bool on) { SetFlag(kPlayablePassthrough, on); }
    int64_t GetLastVisitedFrame() const { return m_LastVisitedFrame; }
    void SetLastVisitedFrame(int64_t id) { m_LastVisitedFrame = id; }
    int8_t GetLastEffectivePlayState() const { return m_LastEffectivePlayState; }
    int8_t GetLastReportedPlayState() const { return m_LastReportedPlayState; }
    void SetLastPlayStates(int8_t effective, int8_t reported)
    {
        m_LastEffectivePlayState = effective;
        m_LastReportedPlayState = reported;
    }
    PlayableGraph* GetGraph() const { return m_Graph; }
    void SetGraph(PlayableGraph* graph) { m_Graph = graph; }

    // The managed behaviour.
    ScriptingObjectRef GetBehaviour() const { return static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(m_Behaviour)); }
    bool HasBehaviour() const { return m_Behaviour.handle != -1; }
    int16_t GetStoredCallbacksIndex() const { return m_CallbacksIndex; }
    uint32_t GetCallbacksGeneration() const { return m_CallbacksGeneration; }
    void StoreCallbacksIndex(int16_t index, uint32_t generation)
    {
        m_CallbacksIndex = index;
        m_CallbacksGeneration = generation;
    }
    void SetFieldEvaluator(PlayableFieldEvaluator* evaluator) { m_FieldEvaluator = evaluator; }
    PlayableFieldEvaluator* GetFieldEvaluator() const { return m_FieldEvaluator; }

    HandleNode* GetHandleNode() const { return m_HandleNode; }

private:
    friend PlayableHandle TakePlayableHandle(Playable* node);
    void MarkConnectionsChanged();

    // What every evaluation pass reads of each node it visits comes first, on the node's first cache line with
    // the list links: the ports, the kind and flags, the delay and the local time.
    PlayableConnections* m_Connections;
    uint32_t m_Kind;
    uint32_t m_Flags = kPlayableConnectionsChanged;
    double m_Delay = 0.0;
    double m_Time = 0.0;
    PlayableFieldEvaluator* m_FieldEvaluator = nullptr;
    int64_t m_LastVisitedFrame = -1;
    double m_PreviousTime = 0.0;
    double m_Duration = 1.7976931348623157e308;
    double m_Speed = 1.0;
    float m_LeadTime = 0.0f;
    int32_t m_PlayState = 1;
    int8_t m_LastEffectivePlayState = -1;
    int8_t m_LastReportedPlayState = -1;
    int16_t m_CallbacksIndex = 0;
    int32_t m_DurationMode = kDurationNone;
    HandleNode* m_HandleNode = nullptr;
    // The cache's full clear count when the index was stored: the index's two generation bits alone repeat
    // after four clears.
    uint32_t m_CallbacksGeneration = 0;
    GCHandleRecord m_Behaviour;
    PlayableGraph* m_Graph = nullptr;

public:
    int64_t factoryValue = 0;
    const PlayableCreatorRecord* creatorRecord = nullptr;
};

inline constexpr const char* kNegativeInputCountMessage = "Playable Input Count cannot be a negative number.";
inline constexpr const char* kNegativeOutputCountMessage = "Playable Output Count cannot be a negative number.";
inline constexpr const char* kNegativeLeadTimeWarning = "Can't set a negative lead time (%.2f), value clamped to 0.0f.";
inline constexpr const char* kNonExistingPortError = "attempting to explicitely set an output connection to a non-existing port";
inline constexpr const char* kOutputConnectedError =
    "Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first";
inline constexpr const char* kDisconnectInvalidInputError = "Attempt to disconnect invalid input (%d)";
inline constexpr const char* kDisconnectInvalidOutputError = "Attempt to disconnect invalid output (%d)";
inline constexpr const char* kConnectionCycleError =
    "Cannot connect the playables: the source already depends on the target, the graph would contain a cycle";

// The handle, with its handle node taken from the pool on first request.
PlayableHandle TakePlayableHandle(Playable* node);
inline PlayableHandle GetPlayableHandle(Playable* node)
{
    if (node != nullptr && node->GetHandleNode() != nullptr)
        return PlayableHandle{node->GetHandleNode(), node->GetHandleNode()->version};
    return TakePlayableHandle(node);
}

// The node's behaviour callbacks index, resolved from its behaviour's class while it is 0.
int32_t ResolveCallbacksIndex(Playable& node);
inline int32_t GetCallbacksIndex(Playable& node)
{
    const int16_t index = node.GetStoredCallbacksIndex();
    return index != 0 ? index : ResolveCallbacksIndex(node);
}
// The node a handle names, or none.
Playable* ResolvePlayable(PlayableHandle handle);
int32_t GetEffectivePlayState(const Playable& node);
void PlayPlayable(Playable& node);
void PausePlayable(Playable& node);

// A source port of -1 takes the source's first free output port (port 0 when none is free), on both sides.
// A connection that would make the target an input of itself, directly or through other nodes, is refused.
bool ConnectPlayables(Playable* source, Playable* target, int32_t sourcePort, int32_t targetInput);
void DisconnectPlayableInput(Playable* node, int32_t input);
void DisconnectAllInputs(Playable* node);
void DisconnectFromConsumers(Playable* node);

inline uint32_t GetCreatorExtraSize(const PlayableCreatorRecord* record)
{
    return record != nullptr ? record->extraSize : 0;
}

// Everything a factory does after constructing its node: adding it to the graph, keeping the creator record and
// demoting the graph from job evaluation when the node needs the main thread.
void AdoptCreatedPlayable(PlayableGraph& graph, Playable& node, const PlayableCreatorRecord* record);

// The factory of a kind: the kind's size plus the creator's extra bytes, 16-byte aligned, under the director label.
template<class T, class... Args>
T* CreatePlayableOfKind(PlayableGraph& graph, const PlayableCreatorRecord* record, Args&&... args)
{
    static_assert(std::is_base_of_v<Playable, T>);
    void* memory = AllocateWithLabel(sizeof(T) + GetCreatorExtraSize(record), kMemDirector, 16, "", __LINE__);
    if (memory == nullptr)
        return nullptr;
    T* node = new (memory) T(std::forward<Args>(args)...);
    AdoptCreatedPlayable(graph, *node, record);
    return node;
}

// A node of the base kind.
Playable* CreatePlayable(PlayableGraph& graph, uint32_t kind, ScriptingClassPtr behaviourClass = nullptr,
    ScriptingObjectRef behaviourObject = nullptr);
// The destructor, then the memory.
void FreePlayable(Playable* node);
