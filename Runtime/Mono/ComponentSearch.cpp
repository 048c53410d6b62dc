#include "Runtime/Mono/ComponentSearch.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
enum SearchKind
{
    kSearchNative,
    kSearchScript,
    kSearchInterface,
};

struct Search
{
    SearchKind kind;
    ScriptingClassPtr klass;
    const TypeDescriptor* nativeType;
    bool firstMatchOnly;
};

// The managed list's fields after the header: the item array, the size, the version.
struct ManagedListLayout
{
    uint8_t header[kScriptingObjectHeaderSize];
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};

ScriptingClassPtr ScriptClassOf(Orvan::Component& component)
{
    if (!component.GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_MonoBehaviour)))
        return nullptr;
    return static_cast<MonoBehaviour&>(component).GetClass();
}

bool Matches(const Search& search, Orvan::Component& component)
{
    switch (search.kind)
    {
        case kSearchNative:
            return component.GetTypeDescriptor()->IsDerivedFrom(search.nativeType);
        case kSearchScript:
        {
            ScriptingClassPtr klass = ScriptClassOf(component);
            return klass != nullptr && (klass == search.klass || IsSubclassOfNoInterfaces(klass, search.klass));
        }
        case kSearchInterface:
        {
            ScriptingClassPtr klass = component.GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_MonoBehaviour))
                ? ScriptClassOf(component)
                : ClassForNativeTypeIndex(component.GetTypeDescriptor()->typeIndex);
            return klass != nullptr && (klass == search.klass || IsSubclassOf(klass, search.klass));
        }
    }
    return false;
}

// True when the search may stop (a first match was found).
bool MatchComponents(const Search& search, GameObject& gameObject, bool includeInactive, dynamic_array<Orvan::Component*>& found)
{
    if (!includeInactive && !gameObject.IsActiveInHierarchy())
        return false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // A native type matches on the type index the object keeps beside each component, as its type queries do.
        const bool match = search.kind == kSearchNative
            ? static_cast<uint32_t>(gameObject.GetComponentTypeIndexAt(i)) - search.nativeType->typeIndex < search.nativeType->descendantCount
            : Matches(search, gameObject.GetComponentAt(i));
        if (!match)
            continue;
        found.push_back(&gameObject.GetComponentAt(i));
        if (search.firstMatchOnly)
            return true;
    }
    return false;
}

bool MatchChildren(const Search& search, GameObject& gameObject, bool includeInactive, dynamic_array<Orvan::Component*>& found)
{
    if (MatchComponents(search, gameObject, true, found))
        return true;
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return false;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        // A damaged scene can leave a child transform without its game object: there is nothing to search there.
        Transform* childTransform = transform->GetChild(i);
        GameObject* child = childTransform != nullptr ? childTransform->GetGameObjectPtr() : nullptr;
        if (child == nullptr || (!includeInactive && !child->IsActive()))
            continue;
        if (MatchChildren(search, *child, includeInactive, found))
            return true;
    }
    return false;
}

void MatchParents(const Search& search, GameObject& gameObject, bool includeInactive, dynamic_array<Orvan::Component*>& found)
{
    for (GameObject* level = &gameObject; level != nullptr;)
    {
        if (MatchComponents(search, *level, includeInactive, found))
            return;
        Transform* transform = level->GetTransformPtr();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        level = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

ScriptingArrayPtr NewResultArray(ScriptingClassPtr elementClass, const dynamic_array<Orvan::Component*>& found)
{
    ScriptingArrayPtr array = NewScriptingArray(elementClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayElementRef(array, i, WrapperForObject(found[i]));
    return array;
}
}

ScriptingObjectRef GetComponentsFromScripting(const ComponentSearchRequest& request, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingClassPtr klass = GetClassFromSystemType(request.type);
    if (klass == nullptr)
    {
        *exception = CreateArgumentException("%s", "Type cannot be null.");
        return nullptr;
    }
    Search search{kSearchScript, klass, NativeTypeForClass(klass), request.firstMatchOnly != 0};
    if (search.nativeType != nullptr)
        search.kind = kSearchNative;
    else if (zorbel::ClassIsInterface(klass))
        search.kind = kSearchInterface;

    // One object's components of an engine type into a list (the UI's per-event query): matched on the type index
    // straight into the list's items, with no gathering first.
    if (!request.recursive && search.kind == kSearchNative && !search.firstMatchOnly && request.resultList != nullptr)
    {
        GameObject& gameObject = *request.gameObject;
        const uint32_t first = search.nativeType->typeIndex;
        const uint32_t span = search.nativeType->descendantCount;
        const size_t componentCount = static_cast<size_t>(gameObject.GetComponentCount());
        auto* list = reinterpret_cast<ManagedListLayout*>(request.resultList);
        // Items with room for every component take the matches in one pass; only a shorter array needs the count
        // first, to be replaced by one exactly that long when the matches do not fit.
        if (GetScriptingArrayLength(list->items) < componentCount)
        {
            size_t matches = 0;
            for (size_t i = 0; i < componentCount; ++i)
                matches += static_cast<uint32_t>(gameObject.GetComponentTypeIndexAt(i)) - first < span ? 1 : 0;
            if (GetScriptingArrayLength(list->items) < matches)
                list->items = NewScriptingArray(request.typedResult ? klass : GetCoreScriptingClasses().component, matches);
        }
        size_t written = 0;
        for (size_t i = 0; i < componentCount; ++i)
            if (static_cast<uint32_t>(gameObject.GetComponentTypeIndexAt(i)) - first < span)
                SetScriptingArrayElementRef(list->items, written++, WrapperOrNull(&gameObject.GetComponentAt(i)));
        list->size = static_cast<int32_t>(written);
        ++list->version;
        return nullptr;
    }

    // Room for the usual few matches on the stack: a search per layout query must not cost a heap block.
    Orvan::Component* firstMatches[10];
    dynamic_array<Orvan::Component*> found(kMemTempAlloc);
    found.set_external(firstMatches, 0, 10);
    if (!request.recursive)
        MatchComponents(search, *request.gameObject, true, found);
    else if (request.towardsParents)
        MatchParents(search, *request.gameObject, request.includeInactive != 0, found);
    else
        MatchChildren(search, *request.gameObject, request.includeInactive != 0, found);

    if (search.firstMatchOnly)
        return found.empty() ? nullptr : WrapperForObject(found[0]);
    ScriptingClassPtr elementClass = request.typedResult ? klass : GetCoreScriptingClasses().component;
    if (request.resultList == nullptr)
        return reinterpret_cast<ScriptingObjectRef>(NewResultArray(elementClass, found));
    auto* list = reinterpret_cast<ManagedListLayout*>(request.resultList);
    if (GetScriptingArrayLength(list->items) < found.size())
        list->items = NewScriptingArray(elementClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayElementRef(list->items, i, WrapperForObject(found[i]));
    list->size = static_cast<int32_t>(found.size());
    ++list->version;
    return nullptr;
}

ScriptingObjectRef GetComponentsFromScriptingOrRaise(const ComponentSearchRequest& request)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = GetComponentsFromScripting(request, &exception);
    if (exception != nullptr)
        RaiseManagedException(exception);
    return result;
}

ScriptingObjectRef FindFirstComponentOfClass(GameObject& gameObject, ScriptingObjectRef type)
{
    ScriptingClassPtr klass = GetClassFromSystemType(type);
    if (const TypeDescriptor* nativeType = klass != nullptr ? NativeTypeForClass(klass) : nullptr)
    {
        Orvan::Component* component = gameObject.QueryComponentByType(nativeType);
        return component != nullptr ? WrapperForObject(component) : nullptr;
    }
    // A script class (the common per-frame lookup from scripts): the behaviours are picked out by the type index kept
    // beside each component, and the first whose class is the searched one or derives from it is the answer, as the
    // general search would give, without its gathering. Interfaces and a missing type take the general search.
    if (klass != nullptr && !zorbel::ClassIsInterface(klass))
    {
        const TypeDescriptor* behaviourType = GetClassType(kClassRow_MonoBehaviour);
        const uint32_t firstBehaviour = behaviourType->typeIndex;
        const uint32_t behaviourSpan = behaviourType->descendantCount;
        const int componentCount = gameObject.GetComponentCount();
        for (int i = 0; i < componentCount; ++i)
        {
            if (static_cast<uint32_t>(gameObject.GetComponentTypeIndexAt(i)) - firstBehaviour >= behaviourSpan)
                continue;
            auto& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAt(i));
            ScriptingClassPtr behaviourClass = behaviour.GetClass();
            if (behaviourClass != nullptr && (behaviourClass == klass || IsSubclassOfNoInterfaces(behaviourClass, klass)))
                return WrapperForObject(&behaviour);
        }
        return nullptr;
    }
    ComponentSearchRequest request;
    request.gameObject = &gameObject;
    request.type = type;
    request.firstMatchOnly = 1;
    request.includeInactive = 1;
    request.typedResult = 1;
    return GetComponentsFromScriptingOrRaise(request);
}
