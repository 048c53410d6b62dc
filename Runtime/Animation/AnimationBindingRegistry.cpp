/*
 * Names, resolves and accesses animated properties. CreateGenericBinding turns a path, class and
 * attribute into hashes; the Resolve methods look that binding up on a concrete GameObject and
 * fill a ResolvedBinding; the bound value functions then read and write through it, switching on
 * its kind. Custom bindings are tried by registration order when a binding is made, but found by
 * slot number when it is resolved. One registry, created and destroyed explicitly, holds the
 * custom slots and the property tables, and script fields are passed on to the scripting layer's
 * interface.
 */
#include "Runtime/Animation/AnimationBindingRegistry.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/BindablePropertyTable.h"
#include "Runtime/Animation/HumanoidCurveTable.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Transform/Transform.h"

namespace
{
AnimationBindingRegistry* s_Registry = nullptr;

// Curve values within this distance of zero count as false, so 0.001 is still false and 0.002 or
// -0.5 is true. NaN fails the comparisons and gives false too.
constexpr float kBoolThreshold = 0.001f;

uint32_t HashOf(const char* text, size_t length)
{
    return CRC32End(CRC32Feed(CRC32Begin(), text, length));
}
uint32_t HashOf(const core::string& text)
{
    return HashOf(text.c_str(), text.size());
}

int32_t ClassID(ClassRow row)
{
    return GetClassType(row)->persistentTypeID;
}

const TypeDescriptor* ValueType(MessageParameterType type)
{
    return GetMessageParameterType(type);
}

// A plain function, because the callback carries no registry pointer; it goes through the global
// one.
void DropScriptTables()
{
    if (s_Registry != nullptr)
        s_Registry->ClearScriptTables();
}

// An int field takes the nearest integer, halves rounding up; out-of-range values clamp to the
// int range and NaN gives 0, so no value converts outside what an int holds.
int32_t RoundToStoredInt(float value)
{
    if (std::isnan(value))
        return 0;
    // The sum is made in double because a float sum could itself round up: 0.49999997f + 0.5f
    // gives 1. With floor, 2.5 becomes 3 and -2.5 becomes -2.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // The clamps come before the cast, since converting an out-of-range floating value to int is
    // undefined behaviour.
    if (rounded <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (rounded >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}
}

AnimationBindingRegistry::AnimationBindingRegistry()
    : m_Registrations(kMemAnimation)
    , m_ClassTables(kMemAnimation)
    , m_ScriptTables(kMemAnimation)
    , m_IsActiveHash(HashOf("m_IsActive", 10))
{
    // One entry per type, indexed by typeIndex; a null entry means that the class's table is not
    // built yet.
    m_ClassTables.resize_initialized(GetTypeCount(), true);
}

// Frees the tables but not the custom bindings, which stay the property of whoever registered
// them. ClearScriptTables also calls the scripting layer, so that object must still be alive here
// or have been unset with SetScriptBindings(nullptr).
AnimationBindingRegistry::~AnimationBindingRegistry()
{
    for (BindablePropertyTable* table : m_ClassTables)
        DestroyBindablePropertyTable(table);
    ClearScriptTables();
    m_ClassTables.clear_dealloc();
    m_ScriptTables.clear_dealloc();
}

void AnimationBindingRegistry::RegisterAnimationBinding(const TypeDescriptor* type, int customType, IAnimationBinding* binding)
{
    // Number 0 means "no custom binding" in a GenericBinding, so the usable slots are 1 to 39.
    if (customType <= 0 || customType >= kCustomBindingSlots)
    {
        ErrorString(FormatString("Custom animation binding %d is out of range.", customType).c_str());
        return;
    }
    // Registering a number again adds a second entry and keeps the first, so the classes of both
    // entries are then served by the newer binding.
    m_Registrations.push_back(Registration{type, customType});
    m_CustomBindings[customType] = binding;
}

const IAnimationBinding* AnimationBindingRegistry::GetCustomBinding(int customType) const
{
    return customType > 0 && customType < kCustomBindingSlots ? m_CustomBindings[customType] : nullptr;
}

void AnimationBindingRegistry::ClearScriptTables()
{
    for (BindablePropertyTable* table : m_ScriptTables)
        DestroyBindablePropertyTable(table);
    // The pointers are dangling after the loop, so the list is emptied before the scripting layer
    // is told; it then sees no freed table.
    m_ScriptTables.clear();
    if (m_Scripts != nullptr)
        m_Scripts->ScriptTablesCleared();
}

// Fills out in steps: hashes first, then the enum flag, then a muscle or custom claim that may
// replace the attribute. Without a claim customType stays 0, and resolving goes to the built-in
// kinds. Without a class the error is reported and out keeps typeID 0.
void AnimationBindingRegistry::CreateGenericBinding(const core::string& path, const TypeDescriptor* type, int32_t script,
    const core::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    out = GenericBinding{};
    out.path = HashOf(path);
    out.attribute = HashOf(attribute);
    out.typeID = type != nullptr ? type->persistentTypeID : 0;
    out.script = script;
    out.isPPtrCurve = isPPtrCurve ? 1 : 0;
    if (type == nullptr)
    {
        ErrorString("A generic binding needs a class.");
        return;
    }
    // Set before the registered bindings are asked, because GenerateBinding may read or change the
    // flag.
    if (!isPPtrCurve && script != 0 && m_Scripts != nullptr)
        out.isIntCurve = m_Scripts->IsEnumField(script, attribute) ? 1 : 0;

    if (type == GetClassType(kClassRow_Animator) && !isPPtrCurve)
    {
        // Muscle names take precedence over registered bindings for the Animator class. The
        // attribute then holds the muscle's index instead of the name's hash, so it must be read
        // together with customType.
        const int32_t muscle = HumanoidCurveIndexFromHash(out.attribute);
        if (muscle != -1)
        {
            out.attribute = static_cast<uint32_t>(muscle);
            out.customType = kBindMuscle;
            return;
        }
    }
    // The first registration whose binding claims the attribute wins, so registration order
    // matters where several cover the same class or a base of it.
    for (const Registration& registration : m_Registrations)
    {
        if (!type->IsDerivedFrom(registration.type))
            continue;
        const IAnimationBinding* binding = m_CustomBindings[registration.customType];
        if (binding != nullptr && binding->GenerateBinding(attribute, isPPtrCurve, out))
        {
            out.customType = static_cast<uint8_t>(registration.customType);
            return;
        }
    }
}

// Tests customType before the class, since a claimed binding may belong to any class, including
// those handled specially below. The class tests then go from the special cases to the general
// serialized field lookup.
const TypeDescriptor* AnimationBindingRegistry::ResolveFloatBinding(const GenericBinding& binding, Transform& target, ResolvedBinding& out)
{
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (binding.customType != 0)
        return ResolveCustomBinding(binding, *gameObject, out);
    if (binding.typeID == ClassID(kClassRow_GameObject))
    {
        // The root's own active flag is never animated: it would switch off the animating object.
        if (binding.attribute != m_IsActiveHash || binding.path == 0)
            return nullptr;
        out = ResolvedBinding{nullptr, kBindGameObjectActive, nullptr, gameObject};
        return ValueType(kParameterType_bool);
    }
    // Only the value type is answered for these curves; out is not filled.
    if (binding.typeID == ClassID(kClassRow_Animator))
        return ValueType(kParameterType_float);
    if (binding.typeID == ClassID(kClassRow_MonoBehaviour))
        return ResolveScriptFieldBinding(binding, *gameObject, out);
    return ResolveComponentFieldBinding(binding, *gameObject, out);
}

// References on native components can be bound only through a custom binding; there is no fallback
// to the serialized field tables as there is for floats.
const TypeDescriptor* AnimationBindingRegistry::ResolveObjectReferenceBinding(const GenericBinding& binding, Transform& target,
    ResolvedBinding& out)
{
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (binding.customType != 0)
        return ResolveCustomBinding(binding, *gameObject, out);
    if (binding.typeID == ClassID(kClassRow_MonoBehaviour))
        return ResolveScriptFieldBinding(binding, *gameObject, out);
    return nullptr;
}

const TypeDescriptor* AnimationBindingRegistry::ResolveCustomBinding(const GenericBinding& binding, GameObject& gameObject, ResolvedBinding& out)
{
    Object* component = nullptr;
    if (binding.typeID == ClassID(kClassRow_MonoBehaviour))
    {
        if (m_Scripts != nullptr)
            component = m_Scripts->FindScriptBehaviour(gameObject, binding.script);
    }
    else if (const TypeDescriptor* type = FindTypeByPersistentID(binding.typeID))
    {
        component = gameObject.QueryComponentByType(type);
    }
    // The slot number comes from the binding, which may have been loaded from stored data, so it
    // is checked before it indexes the array.
    if (component == nullptr || binding.customType >= kCustomBindingSlots)
        return nullptr;
    const IAnimationBinding* custom = m_CustomBindings[binding.customType];
    if (custom == nullptr)
        return nullptr;
    // BindValue works on a local copy, so a binding that names nothing leaves the caller's out
    // untouched. The custom number becomes the kind, which sends later reads and writes to the
    // default cases below.
    ResolvedBinding prepared{nullptr, binding.customType, custom, component};
    const TypeDescriptor* type = custom->BindValue(*component, binding, prepared);
    if (type != nullptr)
        out = prepared;
    return type;
}

// Builds the table from the first component of a class that is asked for and reuses it for later
// ones, so it describes the class's layout and not one object's values. Null for a type without an
// index.
const BindablePropertyTable* AnimationBindingRegistry::GetComponentTable(Object& component)
{
    const TypeDescriptor* type = component.GetTypeDescriptor();
    if (type == nullptr || type->typeIndex == kTypeIndexUnassigned)
        return nullptr;
    // Types may have been registered since the constructor sized the array.
    if (m_ClassTables.size() < GetTypeCount())
        m_ClassTables.resize_initialized(GetTypeCount(), true);
    if (type->typeIndex >= m_ClassTables.size())
        return nullptr;
    BindablePropertyTable*& table = m_ClassTables[type->typeIndex];
    if (table == nullptr)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(component, tree, 0);
        table = BuildBindablePropertyTable(tree, type, nullptr, nullptr);
    }
    return table;
}

// Looks up the component by the stored class, then its table by the component's actual type, which
// can be a derived class with its own table.
const TypeDescriptor* AnimationBindingRegistry::ResolveComponentFieldBinding(const GenericBinding& binding, GameObject& gameObject,
    ResolvedBinding& out)
{
    const TypeDescriptor* type = FindTypeByPersistentID(binding.typeID);
    if (type == nullptr)
        return nullptr;
    Orvan::Component* component = gameObject.QueryComponentByType(type);
    if (component == nullptr)
        return nullptr;
    const BindablePropertyTable* table = GetComponentTable(*component);
    if (table == nullptr)
        return nullptr;
    return BindTableProperty(*table, binding, *component, component, out);
}

const TypeDescriptor* AnimationBindingRegistry::ResolveScriptFieldBinding(const GenericBinding& binding, GameObject& gameObject,
    ResolvedBinding& out)
{
    if (m_Scripts == nullptr)
        return nullptr;
    Object* behaviour = m_Scripts->FindScriptBehaviour(gameObject, binding.script);
    if (behaviour == nullptr)
        return nullptr;
    return m_Scripts->ResolveScriptField(*behaviour, binding, out);
}

AnimationBindingRegistry* GetAnimationBindingRegistry()
{
    return s_Registry;
}

void CreateAnimationBindingRegistry()
{
    if (s_Registry != nullptr)
        return;
    s_Registry = ORVAN_NEW(AnimationBindingRegistry, kMemAnimation);
    // Script tables are dropped when the domain unloads, as they describe managed classes that go
    // away with it.
    GetGlobalCallbacks().domainUnloading.Register(&DropScriptTables);
}

void DestroyAnimationBindingRegistry()
{
    if (s_Registry == nullptr)
        return;
    // Unregistered before the registry is deleted, so the callback list keeps no entry for it.
    // CreateAnimationBindingRegistry can then register the function again without a duplicate.
    GetGlobalCallbacks().domainUnloading.Unregister(&DropScriptTables);
    ORVAN_DELETE(s_Registry, kMemAnimation);
    s_Registry = nullptr;
}

float GetBoundValueOtherKinds(const ResolvedBinding& bound)
{
    switch (bound.kind)
    {
    case kBindFloat: return *static_cast<const float*>(bound.targetPtr);
    case kBindBool: return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
    case kBindGameObjectActive: return static_cast<GameObject*>(bound.targetObject)->IsActive() ? 1.0f : 0.0f;
    case kBindInt:
    case kBindEnum: return static_cast<float>(*static_cast<const int32_t*>(bound.targetPtr));
    case kUnbound: return 0.0f;
    // Custom numbers arrive here, and so does an object-reference kind, which has no custom
    // binding and reads as 0.
    default: return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

// The result reports a change only for values stored directly at targetPtr. For the active flag
// and custom bindings it is false whatever the setter did, so false does not prove that nothing
// changed.
bool SetBoundValueOtherKinds(const ResolvedBinding& bound, float value)
{
    switch (bound.kind)
    {
    case kBindFloat:
    {
        float& stored = *static_cast<float*>(bound.targetPtr);
        // A bit comparison treats 0.0 and -0.0 as different, and an unchanged NaN as equal.
        const bool changed = std::bit_cast<uint32_t>(stored) != std::bit_cast<uint32_t>(value);
        stored = value;
        return changed;
    }
    case kBindBool:
    {
        uint8_t& stored = *static_cast<uint8_t*>(bound.targetPtr);
        const uint8_t byte = value < -kBoolThreshold || value > kBoolThreshold ? 1 : 0;
        const bool changed = stored != byte;
        stored = byte;
        return changed;
    }
    case kBindInt:
    case kBindEnum:
    {
        int32_t& stored = *static_cast<int32_t*>(bound.targetPtr);
        const int32_t rounded = RoundToStoredInt(value);
        const bool changed = stored != rounded;
        stored = rounded;
        return changed;
    }
    case kBindGameObjectActive:
        static_cast<GameObject*>(bound.targetObject)->SetActive(std::fabs(value) > kBoolThreshold);
        return false;
    case kUnbound: return false;
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(bound, value);
        return false;
    }
}

// Script references are managed, so they are read through the scripting layer rather than from
// targetPtr here. An instance ID of 0 stands for no reference and is also the answer when no
// registry, scripting layer or custom binding can serve the read.
int32_t GetBoundObjectReference(const ResolvedBinding& bound)
{
    if (bound.kind == kBindObjectReference)
    {
        AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
        IAnimationScriptBindings* scripts = registry != nullptr ? registry->GetScriptBindings() : nullptr;
        return scripts != nullptr ? scripts->GetReferencedInstanceID(bound) : 0;
    }
    if (bound.kind == kUnbound || bound.customBinding == nullptr)
        return 0;
    return bound.customBinding->GetPPtrValue(bound);
}

bool SetBoundObjectReference(const ResolvedBinding& bound, int32_t instanceID)
{
    if (bound.kind == kBindObjectReference)
    {
        AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
        IAnimationScriptBindings* scripts = registry != nullptr ? registry->GetScriptBindings() : nullptr;
        return scripts != nullptr && scripts->SetReferencedInstanceID(bound, instanceID);
    }
    if (bound.kind != kUnbound && bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, instanceID);
    return false;
}

// Takes and returns the unfinished CRC state, not a path hash; pass the result through
// PathHashOfState only at the end. For a direct child of the root, parentState must be the
// CRC32Begin() state.
uint32_t PathHashCombine(uint32_t parentState, const char* name, bool parentIsRoot)
{
    uint32_t state = parentState;
    if (!parentIsRoot)
        state = CRC32Feed(state, "/", 1);
    return CRC32Feed(state, name, std::strlen(name));
}

uint32_t ComputeTransformPathHash(const Transform& root, const Transform& transform)
{
    const Transform* chain[256];
    size_t depth = 0;
    // Walks up from the transform, so the chain holds the leaf first. Running past the top of the
    // hierarchy means root is not an ancestor. Exactly 256 levels below root still fit; one more
    // gives 0, the same answer as for the root itself.
    for (const Transform* t = &transform; t != &root; t = t->GetParent())
    {
        if (t == nullptr || depth == 256)
            return 0;
        chain[depth++] = t;
    }
    uint32_t state = CRC32Begin();
    // Names are fed from the root downwards. For root/A/B the chain is {B, A}: i = 1 feeds "A"
    // without a slash, then i = 0 feeds "/" and "B", which matches the hash of the path "A/B".
    for (size_t i = depth; i-- > 0;)
    {
        const GameObject* gameObject = chain[i]->GetGameObjectPtr();
        state = PathHashCombine(state, gameObject != nullptr ? gameObject->GetName() : "", i + 1 == depth);
    }
    return PathHashOfState(state);
}

// The attribute is the transform kind itself, not a hash, and customType stays 0.
void CreateTransformBinding(const core::string& path, int transformKind, GenericBinding& out)
{
    out = GenericBinding{};
    out.path = HashOf(path);
    out.attribute = static_cast<uint32_t>(transformKind);
    out.typeID = ClassID(kClassRow_Transform);
}

bool IsTransformBinding(const GenericBinding& binding)
{
    return binding.typeID == ClassID(kClassRow_Transform);
}

// Both tests are needed: other Animator curves share the class, and the custom number alone does
// not name one.
bool IsMuscleBinding(const GenericBinding& binding)
{
    return binding.typeID == ClassID(kClassRow_Animator) && binding.customType == kBindMuscle;
}

// The number of floats one curve of this transform kind holds. Call it only for transform
// bindings: a hashed attribute from another class would almost surely fall through to 1.
int TransformBindingValueCount(uint32_t attribute)
{
    switch (attribute)
    {
    case 2: return 4;
    case 1:
    case 3:
    case 4: return 3;
    default: return 1;
    }
}
