/*
 * Links native objects and managed wrappers in both directions: the wrapper's first field holds
 * the native pointer, and the object's handle record leads back to the wrapper. WrapperForObject
 * returns the live wrapper or chooses a class by native type and creates one. Those choices rest
 * on two tables kept in the MonoManager, which RebuildClassTypeMaps fills; ClassForNativeTypeIndex
 * and NativeTypeForClass know just what the last rebuild stored.
 */
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
void*& FirstField(ScriptingObject* object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingObjectHeaderSize);
}
}

// A handle of -1 means the record is empty. The record itself isn't changed, so resetting it is
// left to the caller.
void FreeGCHandle(GCHandleRecord& record)
{
    if (record.handle == -1)
        return;
    if (ScriptingHandleProvider* provider = GetScriptingHandleProvider())
        provider->FreeGCHandle(record.handle);
}

ScriptingObjectRef GetOrCreateHandleWrapper(GCHandleRecord& record, ScriptingClassPtr klass)
{
    if (auto* alive = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(record)))
        return alive;
    // The target is gone but the handle still exists, so it is released before the record takes a
    // new one.
    if (record.handle != -1)
        ReleaseGCHandle(record);
    ScriptingObjectRef wrapper = NewScriptingObject(klass);
    if (wrapper == nullptr)
        return nullptr;
    AcquireStrongGCHandle(record, wrapper);
    // The wrapper keeps the record's address, so the record must stay in place for as long as the
    // wrapper uses it.
    FirstField(wrapper) = &record;
    return wrapper;
}

// Other threads may test a reference for life while the main thread clears it.
void SetCachedPtr(ScriptingObject* wrapper, Object* object)
{
    std::atomic_ref<void*>(FirstField(wrapper)).store(object, std::memory_order_relaxed);
}

// Gives 0 when the wrapper has no native object, the same value InstanceIDToScriptingWrapper turns
// into null.
int32_t GetInstanceIDFromScriptingWrapper(const ScriptingObject* wrapper)
{
    Object* object = GetCachedPtr(wrapper);
    return object ? object->GetInstanceID() : 0;
}

ScriptingObjectRef WrapperForObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (auto* alive = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(object->GetScriptingHandle())))
        return alive;
    // The refusal only stops a new wrapper; one that is already alive was returned above.
    if (object->RefusesScriptingWrapper())
        return nullptr;
    const TypeDescriptor* root = Object::GetClassTypeStatic();
    // Climbs from the object's own type to the nearest base with a managed class. The root type is
    // left out, so an object with no match below it gets null.
    for (const TypeDescriptor* type = GetTypeByIndex(object->GetCachedTypeIndex()); type != nullptr && type != root;
         type = type->base)
    {
        if (ScriptingClassPtr klass = ClassForNativeTypeIndex(type->typeIndex))
            return NewWrapperInstance(klass, object);
    }
    return nullptr;
}

ScriptingObjectRef InstanceIDToScriptingWrapper(int32_t instanceID)
{
    return instanceID == 0 ? nullptr : WrapperForObject(InstanceIdToObject(instanceID));
}

ScriptingObjectRef NewWrapperInstance(ScriptingClassPtr klass, Object* object)
{
    ScriptingObjectRef wrapper = NewScriptingObject(klass);
    return wrapper ? AttachManagedWrapper(wrapper, object) : nullptr;
}

// The constructor runs after the wrapper is attached, so managed constructor code can already
// reach the native object.
ScriptingObjectRef NewWrapperInstanceAndConstruct(ScriptingClassPtr klass, Object* object, ScriptingExceptionPtr* exception)
{
    ScriptingObjectRef wrapper = NewWrapperInstance(klass, object);
    if (wrapper != nullptr)
        zorbel::RunDefaultCtor(wrapper, exception);
    return wrapper;
}

ScriptingObjectRef AttachManagedWrapper(ScriptingObjectRef wrapper, Object* object)
{
    // The test and the attachment happen under one lock, so two threads can't both attach a
    // wrapper. The later one gets the existing wrapper back, and callers must therefore use the
    // returned reference, not the one they passed in.
    GlobalObjectMutexLock lock;
    if (auto* existing = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(object->GetScriptingHandle())))
        return existing;
    SetCachedPtr(wrapper, object);
    object->SetCachedScriptingObject(wrapper);
    return wrapper;
}

ScriptingClassPtr ClassForNativeTypeIndex(uint32_t typeIndex)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const auto& classes = manager->GetClassesByNativeType();
    return typeIndex < classes.size() ? classes[typeIndex] : nullptr;
}

const TypeDescriptor* NativeTypeForClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    auto& last = manager->LastClassToTypeHit();
    // The cached value points to a whole table entry, so a single load yields a class and type
    // that belong together even if another thread replaces the hit.
    if (const auto* hit = last.load(std::memory_order_relaxed); hit != nullptr && hit->first == klass)
        return hit->second;
    auto& miss = manager->LastClassToTypeMiss();
    if (miss.load(std::memory_order_relaxed) == klass)
        return nullptr;
    const auto& table = manager->GetClassToType();
    // The search needs the table sorted by the same std::less order that RebuildClassTypeMaps
    // uses.
    auto it = std::lower_bound(table.begin(), table.end(), klass,
        [](const auto& pair, ScriptingClassPtr key) { return std::less<ScriptingClassPtr>()(pair.first, key); });
    if (it == table.end() || it->first != klass)
    {
        miss.store(klass, std::memory_order_relaxed);
        return nullptr;
    }
    last.store(&*it, std::memory_order_relaxed);
    return it->second;
}

// Matches by class name while climbing the managed bases, without using the tables.
const TypeDescriptor* NativeTypeForScriptingClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.object == nullptr)
        return nullptr;
    // Worked out from the starting class, before the loop moves klass to its bases.
    bool scriptLike = (core.monoBehaviour && IsSubclassOfNoInterfaces(klass, core.monoBehaviour)) ||
        (core.scriptableObject && IsSubclassOfNoInterfaces(klass, core.scriptableObject));
    const TypeDescriptor* monoBehaviourType = GetClassType(kClassRow_MonoBehaviour);
    for (; klass != nullptr && IsSubclassOfNoInterfaces(klass, core.object); klass = GetParentClass(klass))
    {
        const char* name = GetClassName(klass);
        // ScriptableObject is looked up under the native type name MonoBehaviour.
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(GetClassNamespace(klass), "OrvanEngine") == 0)
            name = "MonoBehaviour";
        const TypeDescriptor* type = FindTypeByName(name);
        // Both sides must agree on being script types. A MonoBehaviour subclass that shares its
        // name with a native type not derived from MonoBehaviour is skipped there, and the climb
        // continues to its base.
        if (type != nullptr && type->IsDerivedFrom(monoBehaviourType) == scriptLike)
            return type;
    }
    return nullptr;
}

void RebuildClassTypeMaps()
{
    MonoManager* manager = GetMonoManagerPtr();
    TypeRegistry* registry = GetTypeRegistry();
    if (manager == nullptr || registry == nullptr)
        return;
    dynamic_array<const TypeDescriptor*> types(kMemTempAlloc);
    registry->FindAllDerivedTypes(Object::GetClassTypeStatic(), types, false);

    auto& classes = manager->GetClassesByNativeType();
    auto& table = manager->GetClassToType();
    // The hit points into the table and the miss may no longer hold after a rebuild, so both are
    // reset before the table changes.
    manager->LastClassToTypeHit().store(nullptr, std::memory_order_relaxed);
    manager->LastClassToTypeMiss().store(nullptr, std::memory_order_relaxed);
    classes.clear();
    classes.resize(registry->GetTypeCount(), nullptr);
    table.clear();

    ScriptingClassPtr engineObject = FindClassInAssembly("OrvanEngine.dll", "OrvanEngine", "Object");
    dynamic_array<ScriptingClassPtr> own(kMemTempAlloc);
    own.resize(registry->GetTypeCount(), nullptr);
    for (const TypeDescriptor* type : types)
    {
        ScriptingClassPtr klass = FindClassInModuleAssemblies(type->className, type->module);
        // Filters out classes that merely share a native type's name. If the engine's Object class
        // isn't found, no class qualifies.
        if (klass != nullptr && engineObject != nullptr && IsSubclassOfNoInterfaces(klass, engineObject))
            own[type->typeIndex] = klass;
    }
    for (const TypeDescriptor* type : types)
    {
        // Takes the type's own class or that of its nearest base. If C derives from B and B from
        // A, and only A has a class, all three map to A's class, yet the reverse table gets just
        // the pair for A.
        for (const TypeDescriptor* t = type; t != nullptr; t = t->base)
        {
            if (t->typeIndex < own.size() && own[t->typeIndex] != nullptr)
            {
                classes[type->typeIndex] = own[t->typeIndex];
                break;
            }
        }
        if (own[type->typeIndex] != nullptr)
            table.push_back({own[type->typeIndex], type});
    }

    const CommonScriptingClasses& common = manager->GetCommonClasses();
    // These classes are message parameters and bypass the engine Object test; they go into the
    // reverse table alone.
    const std::pair<ScriptingClassPtr, MessageParameterType> messageTypes[] = {
        {FindClassInModuleAssemblies("Collision", "Physics"), kParameterType_Collision},
        {FindClassInModuleAssemblies("Collision2D", "Physics2D"), kParameterType_Collision2D},
        {common.boolean, kParameterType_bool},
        {common.int32, kParameterType_int},
        {common.floatSingle, kParameterType_float},
    };
    for (const auto& [klass, parameterType] : messageTypes)
        if (klass != nullptr)
            table.push_back({klass, GetMessageParameterType(parameterType)});

    // Stability matters for duplicates: unique keeps the first entry for a class, so a native type
    // pushed earlier wins over a message type pushed later.
    std::stable_sort(table.begin(), table.end(),
        [](const auto& a, const auto& b) { return std::less<ScriptingClassPtr>()(a.first, b.first); });
    auto last = std::unique(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    // unique only moves the kept entries forward, so the leftover tail is cut off here.
    table.resize(static_cast<size_t>(last - table.begin()));
}
