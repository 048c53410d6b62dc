/*
 * Finds a behaviour class's callback methods by name, keeps them as cached records, and calls them
 * for playable nodes. A node stores a small index and the cache's full generation; a delivery
 * resolves that index on first use, fetches the record and makes the managed call only if every
 * check passes. Clearing the cache moves the generation on, so indices stored before it lead to
 * the empty record. Separately, dotted field paths are turned into byte offsets through which
 * animated floats are written.
 */
#include "Runtime/Playables/BehaviourCallbacks.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/Playable.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Playables/PlayableOutput.h"
#include "Runtime/Threads/CurrentThread.h"

// The order must match BehaviourCallbackId: the method found for name i is stored in slot i, and
// deliveries read the slot by enum value.
const char* const kBehaviourCallbackNames[kBehaviourCallbackCount] = {
    "PrepareData",
    "PrepareFrame",
    "ProcessFrame",
    "OnPlayableDestroy",
    "OnPlayableCreate",
    "OnBehaviourDelay",
    "OnBehaviourPlay",
    "OnBehaviourPause",
    "OnGraphStart",
    "OnGraphStop",
};

namespace
{
// Room for the record count in an index of 16 bits next to the two generation bits.
constexpr size_t kMaxCallbackRecords = 0x1FFF;

ScriptingClassPtr PlayableBehaviourClass()
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    return core != nullptr ? core->playableBehaviour : nullptr;
}
}

BehaviourCallbackCache::BehaviourCallbackCache()
    : m_Map(std::less<ScriptingClassPtr>(), stl_allocator<std::pair<const ScriptingClassPtr, int16_t>>(kMemDirector))
{
}

int16_t BehaviourCallbackCache::Resolve(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    if (auto found = m_Map.find(klass); found != m_Map.end())
        return found->second;
    ScriptingClassPtr behaviourClass = PlayableBehaviourClass();
    ScriptingClassPtr top = klass;
    // The climb ends at the behaviour base class, or at the root of the hierarchy when that base
    // is unknown or not an ancestor. If it never moved, the class has nothing below the top to
    // search.
    while (top != nullptr && top != behaviourClass && zorbel::ClassParent(top) != nullptr)
        top = zorbel::ClassParent(top);
    if (top == klass)
        return -1;
    // Results are filed under this key rather than under klass. When the two differ, the first
    // lookup can miss while this one finds the record.
    ScriptingClassPtr key = SkipGenericBases(klass, top);
    if (auto found = m_Map.find(key); found != m_Map.end())
        return found->second;
    BehaviourCallbacks record;
    bool any = false;
    for (int32_t i = 0; i < kBehaviourCallbackCount; ++i)
    {
        record.methods[i] = FindMethodBetween(kBehaviourCallbackNames[i], key, top);
        any = any || record.methods[i] != nullptr;
    }
    if (!any || m_Records.size() >= kMaxCallbackRecords)
    {
        if (any)
            ErrorString("Too many playable behaviour classes: the callbacks of this class are not delivered");
        // Storing -1 spares the key another search by name, and another error message, until the
        // cache is cleared.
        m_Map[key] = -1;
        return -1;
    }
    m_Records.push_back(record);
    // The count is taken after the push, so it starts at 1 and an index is never 0, which means
    // unresolved. The third record at generation 5 gives (3 << 2) | 1 = 13; Get reads generation
    // bits 1 and slot (13 >> 2) - 1 = 2. The largest count, 8191, gives at most 32767, which still
    // fits 16 bits.
    const auto index = static_cast<int16_t>((m_Records.size() << 2) | Generation());
    m_Map[key] = index;
    return index;
}

void BehaviourCallbackCache::Clear()
{
    m_Map.clear();
    m_Records.clear();
    // The index carries just the low two bits, so generations 1 and 5 look alike in it; the full
    // number kept by the node tells them apart.
    ++m_FullGeneration;
}

int16_t ResolveBehaviourCallbacks(ScriptingClassPtr klass)
{
    return GetDirectorManager().callbackCache.Resolve(klass);
}

void ClearBehaviourCallbackCache()
{
    GetDirectorManager().callbackCache.Clear();
}

// Only an index of 0 is resolved. A stored -1 stays, so a class without callbacks is not searched
// again, while a node whose behaviour is still null keeps 0 and is tried at the next call.
int32_t ResolveCallbacksIndex(Playable& node)
{
    if (node.GetStoredCallbacksIndex() == 0 && node.HasBehaviour())
        if (ScriptingObjectRef behaviour = node.GetBehaviour())
        {
            node.StoreCallbacksIndex(ResolveBehaviourCallbacks(GetObjectClass(behaviour)),
                GetDirectorManager().callbackCache.FullGeneration());
        }
    return node.GetStoredCallbacksIndex();
}

// The reference may point into the cache's records, so don't keep it across a resolve, which can
// grow them, or a clear.
const BehaviourCallbacks& GetBehaviourCallbacks(const Playable& node)
{
    return GetDirectorManager().callbackCache.Get(node.GetStoredCallbacksIndex(), node.GetCallbacksGeneration());
}

CallbackFrameData MakeCallbackFrameData(const EvaluationInfo& info, const Playable& node, double delta)
{
    CallbackFrameData data;
    data.frameId = info.frameId;
    data.deltaTime = delta;
    data.weight = info.weight;
    data.effectiveWeight = info.effectiveWeight;
    data.effectiveParentDelay = info.effectiveParentDelay;
    data.effectiveParentSpeed = info.effectiveParentSpeed;
    data.effectiveSpeed = info.effectiveSpeed;
    // A manually evaluated node that advanced normally, looped and is playing gets 0x1 | 0x4 |
    // 0x20 = 0x25.
    int32_t flags = 0;
    if (info.evaluationKind == kEvaluateManual)
        flags |= kFrameEvaluate;
    // This flag reports an absence: it is set when the node is not marked as having advanced
    // normally.
    if (!node.HasFlag(kPlayableAdvancedNormally))
        flags |= kFrameTimeSet;
    if (node.HasFlag(kPlayableLooped))
        flags |= kFrameLooped;
    if (node.HasFlag(kPlayableHeld))
        flags |= kFrameHeld;
    if (info.effectivePlayState == kEffectiveDelayed)
        flags |= kFrameDelayed;
    if (info.effectivePlayState == kEffectivePlaying)
        flags |= kFramePlaying;
    data.flags = flags;
    data.output = info.output != nullptr ? GetOutputHandle(info.output) : PlayableOutputHandle{};
    return data;
}

namespace
{
// The method to call, or null: nothing for an unresolved or empty index, and never off the main thread, where
// managed code must not run (such a node keeps its graph out of jobs; reaching here would be an engine fault).
bool OnMainThread()
{
    // Once known, the answer is kept per thread: the check costs a thread-local load on every delivery.
    static thread_local bool known = false;
    // Only a yes is remembered; a worker thread asks again at each delivery that gets this far.
    if (!known)
        known = IsMainThread();
    return known;
}

ScriptingMethodPtr MethodToCall(Playable& node, BehaviourCallbackId id, ScriptingObjectRef& behaviour)
{
    const int32_t index = GetCallbacksIndex(node);
    if (index == 0 || index == -1)
        return nullptr;
    const DirectorManager& director = GetDirectorManager();
    ScriptingMethodPtr method = director.callbackCache.Get(index, node.GetCallbacksGeneration()).methods[id];
    if (method == nullptr || director.managedCallsBlocked)
        return nullptr;
    if (!OnMainThread())
    {
        static std::atomic<bool> reported{false};
        // The exchange lets one thread log, even when several arrive together.
        if (!reported.exchange(true))
            ErrorString("A playable behaviour callback was reached on a worker thread; it is not called there");
        return nullptr;
    }
    // Fetched last, so the caller's reference is left untouched by the earlier returns.
    behaviour = node.GetBehaviour();
    return behaviour != nullptr ? method : nullptr;
}
}

namespace
{
// The behaviour's method with the handle, then as many of the frame data and the player data as it takes.
void Deliver(Playable& node, BehaviourCallbackId id, const CallbackFrameData* data, ScriptingObjectRef playerData,
    int32_t argumentCount)
{
    ScriptingObjectRef behaviour = nullptr;
    ScriptingMethodPtr method = MethodToCall(node, id, behaviour);
    if (method == nullptr)
        return;
    PlayableHandle handle = GetPlayableHandle(&node);
    // Managed code receives the address of this copy, so its writes do not reach the caller's
    // data.
    CallbackFrameData copy = data != nullptr ? *data : CallbackFrameData{};
    // The handle and frame data are passed by address, the player data as the object reference
    // itself. The argument count selects how many of the three are used, from the front.
    void* arguments[3] = {&handle, &copy, playerData};
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedMethod(method, behaviour, arguments, argumentCount, 0, &exception);
}
}

void DeliverFrameCallback(Playable& node, BehaviourCallbackId id, const CallbackFrameData& data)
{
    Deliver(node, id, &data, nullptr, 2);
}

void DeliverHandleCallback(Playable& node, BehaviourCallbackId id)
{
    Deliver(node, id, nullptr, nullptr, 1);
}

void DeliverProcessFrame(Playable& node, const CallbackFrameData& data, ScriptingObjectRef playerData)
{
    Deliver(node, kCallbackProcessFrame, &data, playerData, 3);
}

// Must run before a path is resolved, because resolving adds to the offset already in the binding.
void InitFieldBinding(ManagedFieldBinding& binding)
{
    binding.offset = 0;
}

namespace
{
// Searches from the most derived class upward, so a field that hides a base field of the same name
// wins. The walk stops before the behaviour and scriptable object classes, whose own fields are
// therefore not found.
ScriptingFieldPtr FindFieldUpward(ScriptingClassPtr klass, const std::string& name)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    ScriptingClassPtr behaviourClass = core != nullptr ? core->playableBehaviour : nullptr;
    ScriptingClassPtr scriptableClass = core != nullptr ? core->scriptableObject : nullptr;
    for (; klass != nullptr && klass != behaviourClass && klass != scriptableClass; klass = zorbel::ClassParent(klass))
    {
        zorbel::Iter iter = nullptr;
        while (ScriptingFieldPtr field = zorbel::NextField(klass, &iter))
            if (name == zorbel::FieldName(field))
                return field;
    }
    return nullptr;
}
}

bool ResolveManagedFieldPath(const char* path, ScriptingObjectRef object, ManagedFieldBinding& binding)
{
    if (path == nullptr || object == nullptr)
        return false;
    std::vector<std::string> components;
    std::string current;
    for (const char* c = path;; ++c)
    {
        // The terminator closes a component too: "a.b" gives two, an empty path gives one empty
        // component.
        if (*c == '.' || *c == '\0')
        {
            components.push_back(current);
            current.clear();
            if (*c == '\0')
                break;
        }
        else
            current.push_back(*c);
    }
    ScriptingClassPtr klass = GetObjectClass(object);
    int32_t offset = binding.offset;
    int32_t typeCode = 0;
    for (size_t i = 0; i < components.size(); ++i)
    {
        ScriptingFieldPtr field = FindFieldUpward(klass, components[i]);
        if (field == nullptr)
            return false;
        // The path collapses into one offset from the start of the object. With a 16-byte header,
        // a struct field at 24 holding a field reported at 20 gives 24 + 20 - 16 = 28.
        offset += zorbel::FieldOffset(field);
        // Offsets of fields inside a value type count the object header the value does not have.
        if (i > 0)
            offset -= kScriptingObjectHeaderSize;
        const zorbel::Type* type = zorbel::FieldType(field);
        typeCode = zorbel::ElementType(type);
        klass = zorbel::TypeClass(type);
    }
    // Only the last component's type is checked. The binding is written after this point, so a
    // failed resolve leaves it as it was.
    if (typeCode != kManagedFieldBoolean && typeCode != kManagedFieldSingle && typeCode != kManagedFieldDouble)
        return false;
    binding.offset = offset;
    binding.typeCode = typeCode;
    return true;
}

void WriteAnimatedFieldValue(const ManagedFieldBinding& binding, ScriptingObjectRef object, float value)
{
    if (object == nullptr)
        return;
    uint8_t* field = reinterpret_cast<uint8_t*>(object) + binding.offset;
    switch (binding.typeCode)
    {
        case kManagedFieldSingle: std::memcpy(field, &value, sizeof value); break;
        case kManagedFieldDouble:
        {
            const double d = value;
            std::memcpy(field, &d, sizeof d);
            break;
        }
        // A bool is true once the value is more than 0.001 away from zero on either side: 0.5 and
        // -0.5 write 1, 0.0005 writes 0. NaN fails both comparisons and writes 0.
        case kManagedFieldBoolean: *field = (static_cast<double>(value) > 0.001 || static_cast<double>(value) < -0.001) ? 1 : 0; break;
        // A binding that was never resolved has type code 0 and ends here, with nothing written.
        default: break;
    }
}
