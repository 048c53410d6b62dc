/*
 * Lets the animation system read and write fields of managed scripts. Resolving a binding finds or
 * builds a property table for the script's class, kept in the registry and shared by behaviours of
 * that class, and then binds the property to an address inside the behaviour's managed instance.
 * Because such addresses are used later, each bound instance is held by a strong GC handle until
 * the script tables are cleared or the bindings object is destroyed. Install creates the single
 * bindings object and attaches it to a registry; Remove detaches and deletes it.
 */
#include "Runtime/Mono/AnimationScriptBindings.h"

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/BindablePropertyTable.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingClassProxy.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Zorbel/Api.h"

namespace
{
// Goes from the ID to the script object to its cache; a miss at any step gives null, which the
// callers treat as no match.
ScriptingClassPtr ScriptClass(int32_t scriptInstanceID)
{
    auto* script = dynamic_object_cast<MonoScript>(InstanceIdToObject(scriptInstanceID));
    const MonoScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    return cache != nullptr ? cache->klass : nullptr;
}

// context is a managed class passed untyped, because the table builder calls back through plain
// function pointers; anything else would break the cast.
ScriptingClassPtr FieldClass(const void* context, const char* fieldName)
{
    ScriptingFieldPtr field = zorbel::FieldFromName(static_cast<ScriptingClassPtr>(context), fieldName);
    return field != nullptr ? zorbel::TypeClass(zorbel::FieldType(field)) : nullptr;
}

bool FieldIsEnum(const void* context, const char* fieldName)
{
    ScriptingClassPtr klass = FieldClass(context, fieldName);
    return klass != nullptr && zorbel::ClassIsValueType(klass) && zorbel::ClassIsEnum(klass);
}

// Reference fields of engine object classes other than scripts and the base class are animatable.
const TypeDescriptor* ObjectFieldType(const void* context, const char* fieldName)
{
    ScriptingClassPtr klass = FieldClass(context, fieldName);
    if (klass == nullptr || zorbel::ClassIsValueType(klass))
        return nullptr;
    const TypeDescriptor* type = NativeTypeForScriptingClass(klass);
    if (type == nullptr || type == GetClassType(kClassRow_Object) || type->IsDerivedFrom(GetClassType(kClassRow_MonoBehaviour)))
        return nullptr;
    return type;
}

class ScriptBindings final : public IAnimationScriptBindings
{
public:
    explicit ScriptBindings(AnimationBindingRegistry& registry) : m_Registry(registry) {}
    ~ScriptBindings() override { ReleaseInstances(); }

    bool IsEnumField(int32_t scriptInstanceID, const core::string& attribute) const override
    {
        ScriptingClassPtr klass = ScriptClass(scriptInstanceID);
        return klass != nullptr && FieldIsEnum(klass, attribute.c_str());
    }

    Object* FindScriptBehaviour(GameObject& gameObject, int32_t scriptInstanceID) const override
    {
        ScriptingClassPtr klass = ScriptClass(scriptInstanceID);
        if (klass == nullptr)
            return nullptr;
        const TypeDescriptor* scriptType = GetClassType(kClassRow_MonoBehaviour);
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Orvan::Component& component = gameObject.GetComponentAt(i);
            if (!component.GetTypeDescriptor()->IsDerivedFrom(scriptType))
                continue;
            ScriptingClassPtr own = static_cast<MonoBehaviour&>(component).GetClass();
            // A derived class counts as a match: if Boss derives from Enemy, a binding for Enemy
            // finds a Boss component, but one for Boss does not find an Enemy. The first match in
            // component order wins.
            if (own != nullptr && (own == klass || zorbel::IsSubclassOf(own, klass, false)))
                return &component;
        }
        return nullptr;
    }

    const TypeDescriptor* ResolveScriptField(Object& object, const GenericBinding& binding, ResolvedBinding& out) override
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
        ScriptingObjectRef instance = behaviour.GetInstance();
        ScriptingClassPtr klass = behaviour.GetClass();
        if (instance == nullptr || klass == nullptr)
        {
            // Without a managed instance there is no memory to point at.
            out.kind = kUnbound;
            return nullptr;
        }
        const BindablePropertyTable* table = FindOrBuildTable(behaviour, instance, klass);
        if (table == nullptr)
            return nullptr;
        const TypeDescriptor* type = BindTableProperty(*table, binding, behaviour, instance, out);
        // The binding points into the managed instance: the instance stays alive as long as these answers
        // (until the scripts go away), so a write after the behaviour is destroyed never reaches freed memory.
        if (type != nullptr)
            KeepInstance(instance);
        return type;
    }

    bool IsSameScriptClass(int32_t scriptInstanceID, int32_t otherScriptInstanceID) const override
    {
        ScriptingClassPtr klass = ScriptClass(scriptInstanceID);
        return klass != nullptr && klass == ScriptClass(otherScriptInstanceID);
    }

    int32_t GetReferencedInstanceID(const ResolvedBinding& bound) const override
    {
        auto* slot = static_cast<ScriptingObjectRef*>(bound.targetPtr);
        // targetPtr is the address of a reference field, so the answer follows whatever the field
        // holds now; without a target it is 0.
        return slot != nullptr ? GetInstanceIDFromScriptingWrapper(*slot) : 0;
    }

    bool SetReferencedInstanceID(const ResolvedBinding& bound, int32_t instanceID) override
    {
        auto* slot = static_cast<ScriptingObjectRef*>(bound.targetPtr);
        if (slot == nullptr)
            return false;
        ScriptingObjectRef wrapper = InstanceIDToScriptingWrapper(instanceID);
        // Compares wrapper references, so writing the object the field already holds reports no
        // change.
        const bool changed = *slot != wrapper;
        *slot = wrapper;
        return changed;
    }

    void ScriptTablesCleared() override { ReleaseInstances(); }

    void ReleaseInstances()
    {
        // Once released, the instances may be collected, so addresses resolved earlier must not be
        // used after this.
        for (GCHandleRecord& record : m_Instances)
            ReleaseGCHandle(record);
        m_Instances.clear_dealloc();
    }

private:
    const BindablePropertyTable* FindOrBuildTable(MonoBehaviour& behaviour, ScriptingObjectRef instance, ScriptingClassPtr klass)
    {
        dynamic_array<BindablePropertyTable*>& tables = m_Registry.GetScriptTables();
        // A linear search by managed class; the tree and table below are built only when the class
        // has no table yet.
        for (BindablePropertyTable* table : tables)
            if (table->managedClass == klass)
                return table;
        TypeTree tree(kMemTempAlloc);
        const TypeDescriptor* type = behaviour.GetTypeDescriptor();
        // The builder gets both halves of a script: the native object with its type's size and the
        // managed instance with its class's size.
        TypeTreeBuilderTransfer builder(tree, 0, &behaviour, static_cast<size_t>(type->size), instance,
            static_cast<size_t>(zorbel::ClassInstanceSize(klass)));
        builder.BeginField("Base", type->className, nullptr, 0);
        behaviour.TransferTypeTree(builder);
        builder.EndField();
        const ScriptFieldQueries queries{&FieldIsEnum, &ObjectFieldType, klass};
        BindablePropertyTable* table = BuildBindablePropertyTable(tree, type, klass, &queries);
        // A failed build is not stored, so the next request for this class tries again.
        if (table != nullptr)
            tables.push_back(table);
        return table;
    }

    void KeepInstance(ScriptingObjectRef instance)
    {
        // One handle per instance is enough: ten bound fields of one behaviour call this ten times
        // but add a single record.
        for (const GCHandleRecord& record : m_Instances)
            if (GetGCHandleRecordTarget(record) == instance)
                return;
        GCHandleRecord record;
        AcquireStrongGCHandle(record, instance);
        m_Instances.push_back(record);
    }

    AnimationBindingRegistry& m_Registry;
    dynamic_array<GCHandleRecord> m_Instances{kMemAnimation};
};

ScriptBindings* s_ScriptBindings = nullptr;
}

void InstallAnimationScriptBindings(AnimationBindingRegistry& registry)
{
    // A second call does nothing, even with another registry, until the bindings are removed.
    if (s_ScriptBindings != nullptr)
        return;
    s_ScriptBindings = ORVAN_NEW(ScriptBindings, kMemAnimation, registry);
    registry.SetScriptBindings(s_ScriptBindings);
}

void RemoveAnimationScriptBindings(AnimationBindingRegistry& registry)
{
    if (s_ScriptBindings == nullptr)
        return;
    // Detached only if the registry still uses this object, so bindings set by someone else stay.
    // This comes before the delete, which also releases the held instances, so the registry is not
    // left with a dangling pointer.
    if (registry.GetScriptBindings() == s_ScriptBindings)
        registry.SetScriptBindings(nullptr);
    ORVAN_DELETE(s_ScriptBindings, kMemAnimation);
    s_ScriptBindings = nullptr;
}
