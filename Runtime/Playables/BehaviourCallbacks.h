#pragma once
// The managed callbacks of playable behaviours: found by name once per class and cached, the frame data handed
// to them, their delivery (main thread only), and dotted field paths through which animated values are written
// into a behaviour's fields.
#include <cstdint>
#include <map>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Playables/PlayableHandles.h"

class Playable;
struct EvaluationInfo;
struct TraversalFrame;

enum BehaviourCallbackId : int32_t
{
    kCallbackPrepareData,
    kCallbackPrepareFrame,
    kCallbackProcessFrame,
    kCallbackOnPlayableDestroy,
    kCallbackOnPlayableCreate,
    kCallbackOnBehaviourDelay,
    kCallbackOnBehaviourPlay,
    kCallbackOnBehaviourPause,
    kCallbackOnGraphStart,
    kCallbackOnGraphStop,
    kBehaviourCallbackCount
};

extern const char* const kBehaviourCallbackNames[kBehaviourCallbackCount];

struct BehaviourCallbacks
{
    ScriptingMethodPtr methods[kBehaviourCallbackCount] = {};
};

// Handed to managed code by reference; its managed counterpart declares the same fields in the same order.
struct CallbackFrameData
{
    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    float effectiveSpeed;
    int32_t flags;
    PlayableOutputHandle output;
};
static_assert(sizeof(CallbackFrameData) == 64);

enum CallbackFrameFlags : int32_t
{
    kFrameEvaluate = 0x1,
    kFrameTimeSet = 0x2,
    kFrameLooped = 0x4,
    kFrameHeld = 0x8,
    kFrameDelayed = 0x10,
    kFramePlaying = 0x20,
};

class BehaviourCallbackCache
{
public:
    BehaviourCallbackCache();
    // (record count << 2) | generation, or -1 for a class with none of the callbacks.
    int16_t Resolve(ScriptingClassPtr klass);
    // The record of an index stored under the given full generation; the empty record for anything else.
    const BehaviourCallbacks& Get(int32_t index, uint32_t fullGeneration) const
    {
        if (index <= 0 || (static_cast<uint32_t>(index) & 3u) != Generation() || fullGeneration != m_FullGeneration)
            return m_Empty;
        const size_t slot = static_cast<size_t>(index >> 2) - 1;
        return slot < m_Records.size() ? m_Records[slot] : m_Empty;
    }
    void Clear();
    uint8_t Generation() const { return static_cast<uint8_t>(m_FullGeneration & 3u); }
    uint32_t FullGeneration() const { return m_FullGeneration; }
    size_t RecordCount() const { return m_Records.size(); }

private:
    using ClassMap = std::map<ScriptingClassPtr, int16_t, std::less<ScriptingClassPtr>,
        stl_allocator<std::pair<const ScriptingClassPtr, int16_t>>>;
    ClassMap m_Map;
    dynamic_array<BehaviourCallbacks> m_Records{kMemDirector};
    uint32_t m_FullGeneration = 0;
    BehaviourCallbacks m_Empty;
};

// The director's cache: a class's index, and emptying it (nodes that resolved before get no more callbacks).
int16_t ResolveBehaviourCallbacks(ScriptingClassPtr klass);
void ClearBehaviourCallbackCache();

// GetCallbacksIndex (the node's index, resolved from its behaviour's class when still 0) is with the node.
const BehaviourCallbacks& GetBehaviourCallbacks(const Playable& node);

CallbackFrameData MakeCallbackFrameData(const EvaluationInfo& info, const Playable& node, double delta);

// Deliveries: each asks the node's index first; nothing is called for 0 or -1, for a method the class lacks, or
// off the main thread (reported once).
void DeliverFrameCallback(Playable& node, BehaviourCallbackId id, const CallbackFrameData& data);
void DeliverHandleCallback(Playable& node, BehaviourCallbackId id);
void DeliverProcessFrame(Playable& node, const CallbackFrameData& data, ScriptingObjectRef playerData);

// ECMA-335 element type codes of the fields animated values can be written to.
enum ManagedFieldType : int32_t
{
    kManagedFieldBoolean = 2,
    kManagedFieldSingle = 12,
    kManagedFieldDouble = 13,
};

struct ManagedFieldBinding
{
    int32_t typeCode = 0;
    int32_t offset = 0;
};

void InitFieldBinding(ManagedFieldBinding& binding);
bool ResolveManagedFieldPath(const char* path, ScriptingObjectRef object, ManagedFieldBinding& binding);
void WriteAnimatedFieldValue(const ManagedFieldBinding& binding, ScriptingObjectRef object, float value);
