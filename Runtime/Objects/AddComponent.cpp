/*
 * Adds components to game objects in two stages. The planning stage checks conflicts, duplicates
 * and requirements recursively and creates nothing; it yields a list in which a component's
 * requirements stand before it. The second stage creates, attaches, resets and awakens the planned
 * components in that order. Name-based entry points resolve a class name to an engine type or a
 * script class first, and the functions creating a game object run them for a null-terminated list
 * of names. Errors travel as text through an optional string, which the name-list functions log
 * against the game object.
 */
#include "Runtime/Objects/AddComponent.h"

#include <cstdarg>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingHost.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
// The base type that everything added here must derive from.
const TypeDescriptor* ComponentType()
{
    return Orvan::Component::GetClassTypeStatic();
}

const TypeDescriptor* TransformType()
{
    return GetClassType(kClassRow_Transform);
}

// Replaces any earlier text. Callers that do not want the reason pass null.
void SetError(core::string* error, const core::string& text)
{
    if (error)
        *error = text;
}

// Looks at components already attached; IsPendingDerivedFrom answers the same question for planned
// ones.
bool HasComponentDerivedFrom(const GameObject& gameObject, const TypeDescriptor* type)
{
    return gameObject.QueryComponentByType(type) != nullptr;
}

// The list also holds components whose own requirements are still being worked out, which is what
// ends circular requirements.
bool IsPendingDerivedFrom(const PlannedComponentList& pending, const TypeDescriptor* type)
{
    for (const PlannedComponent& planned : pending)
        if (planned.type->IsDerivedFrom(type))
            return true;
    return false;
}

// An abstract required type names its concrete derived types for the user to choose from.
bool CheckRequiredTypeConcrete(GameObject& gameObject, const TypeDescriptor* required, core::string* error)
{
    if (!required->isAbstract)
        return true;
    // The list of candidates is built only when someone will read it. Two concrete types A and B
    // give the text 'A' or 'B'.
    if (error)
    {
        dynamic_array<const TypeDescriptor*> concrete(kMemTempAlloc);
        if (TypeRegistry* registry = GetTypeRegistry())
            registry->FindAllDerivedTypes(required, concrete, true);
        core::string names(kMemTempAlloc);
        for (size_t i = 0; i < concrete.size(); ++i)
        {
            if (i != 0)
                names += " or ";
            names += "'";
            names += concrete[i]->className;
            names += "'";
        }
        *error = FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.", names.c_str(),
            gameObject.GetName());
    }
    return false;
}

// Null means the script can be added. Any other result is a format string with one %s, which
// CheckScriptComponent fills with the class name, so a new text must keep exactly one. Validity
// values without a case of their own get the last message.
const char* ScriptValidityError(int validity)
{
    switch (validity)
    {
        case kScriptValid:
            return nullptr;
        case kScriptFileNameMismatch:
            return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
        case kScriptInterface:
            return "Can't add script behaviour %s. The script can't be an interface!";
        case kScriptAbstract:
            return "Can't add script behaviour %s. The script class can't be abstract!";
        case kScriptNotCompiled:
            return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
        case kScriptGeneric:
            return "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
        default:
            return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    }
}

// The managed class a component stands for: its script's class, or the class representing its
// engine type.
ScriptingClass* ManagedClassOf(IScriptingHost& host, const TypeDescriptor* type, ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass : host.GetClassOfNativeType(type);
}

// A subclass of the required class satisfies it too. Planned components are looked at as well as
// attached ones, so two scripts that require each other do not plan one another endlessly.
bool IsRequiredClassSatisfied(IScriptingHost& host, GameObject& gameObject, ScriptingClass* required, const PlannedComponentList& pending)
{
    for (const PlannedComponent& planned : pending)
        if (IsScriptClassOrSubclassOf(ManagedClassOf(host, planned.type, planned.scriptClass), required))
            return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvan::Component& component = gameObject.GetComponentAt(i);
        if (IsScriptClassOrSubclassOf(ManagedClassOf(host, component.GetTypeDescriptor(), GetScriptClassOfComponent(component)), required))
            return true;
    }
    return false;
}

// Accepts the namespace itself and those nested in it: "OrvanEngine" and "OrvanEngine.UI" pass,
// "OrvanEngineTools" does not, because the character after the 11 compared ones must be the end or
// a dot.
bool IsEngineNamespace(const char* classNamespace)
{
    static const char kEngine[] = "OrvanEngine";
    return classNamespace != nullptr && std::strncmp(classNamespace, kEngine, sizeof(kEngine) - 1) == 0
        && (classNamespace[sizeof(kEngine) - 1] == '\0' || classNamespace[sizeof(kEngine) - 1] == '.');
}

// A script component's own rules: a valid script, its class's single-instance mark, and the
// classes it requires (planned before it).
bool CheckScriptComponent(GameObject& gameObject, ScriptingClass* scriptClass, PlannedComponentList& addList, PlannedComponentList& pendingList,
    core::string* error)
{
    // Without a scripting host or a script class there are no script rules to apply, and the
    // component passes.
    IScriptingHost* host = GetScriptingHost();
    if (host == nullptr || scriptClass == nullptr)
        return true;
    const char* className = host->GetClassName(scriptClass);
    if (MonoScript* script = host->FindScriptByClass(scriptClass))
    {
        // A class for which no script is found skips this check and goes on to the rules below.
        if (const char* text = ScriptValidityError(host->GetScriptValidity(*script)))
        {
            SetError(error, FormatString(text, className));
            return false;
        }
    }

    // The class found may be a base of the one being added. If Base carries the mark and an
    // attached component is of its subclass First, adding its subclass Second is refused with the
    // longer message, which names Base as the limit; if the attached component is Base itself, the
    // short message is enough.
    if (ScriptingClass* single = host->GetSingleInstanceClass(scriptClass))
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            ScriptingClass* existing = GetScriptClassOfComponent(gameObject.GetComponentAt(i));
            if (!IsScriptClassOrSubclassOf(existing, single))
                continue;
            const char* existingName = host->GetClassName(existing);
            if (single == existing)
                SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!", className,
                                    gameObject.GetName(), existingName));
            else
                SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component.",
                                    className, gameObject.GetName(), existingName, host->GetClassName(single)));
            return false;
        }
    }

    dynamic_array<ScriptingClass*> requiredClasses(kMemTempAlloc);
    host->GetRequiredClasses(scriptClass, requiredClasses);
    for (ScriptingClass* required : requiredClasses)
    {
        // Asked anew for each required class, because planning the previous one may have brought
        // this one along.
        if (IsRequiredClassSatisfied(*host, gameObject, required, pendingList))
            continue;
        const char* requiredName = host->GetClassName(required);
        // Engine types are looked up by class name alone, so the namespace is tested first;
        // otherwise a user's script class named like an engine type would be taken for it.
        const TypeDescriptor* engineType = IsEngineNamespace(host->GetClassNamespace(required)) ? FindTypeByName(requiredName) : nullptr;
        const TypeDescriptor* plannedType = engineType;
        ScriptingClass* plannedClass = nullptr;
        // Reached also by classes in the engine namespace that have no component type of their
        // own, so these can still be found as scripts.
        if (engineType == nullptr || !engineType->IsDerivedFrom(ComponentType()))
        {
            // A script class: planned only when a script of that class exists.
            if (host->FindScriptByClass(required) == nullptr)
                continue;
            plannedType = GetClassType(kClassRow_MonoBehaviour);
            plannedClass = required;
        }
        if (!CheckRequiredTypeConcrete(gameObject, plannedType, error))
            return false;
        // Recurses with the same two lists, so the required component and its own requirements
        // enter addList before the script that needs them.
        if (!AddComponentChecked(gameObject, plannedType, plannedClass, addList, pendingList, error))
            return false;
    }
    return true;
}

// The other components hear of the new one before it awakens. The message carries the component's
// address as an integer, typed as the Component base.
void NotifyAddedAndAwaken(GameObject& gameObject, Orvan::Component& component)
{
    MessageData data;
    data.type = ComponentType();
    data.data = reinterpret_cast<intptr_t>(&component);
    SendMessageToComponents(gameObject, kOnDidAddComponent, data);
    component.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Creates the object, then adds the named components. The names must end with a null const char*,
// since nothing else stops the walk; a null className means no components.
GameObject* CreateGameObject(const char* name, bool activate, bool setHideFlags, uint32_t hideFlags, const char* className, va_list names)
{
    void* memory = AllocateWithLabel(sizeof(GameObject), kMemBaseObject, 8, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    GameObject* gameObject = new (memory) GameObject(kMemBaseObject, kCreateObjectDefault);
    // The ID is needed before the component loop, where errors are logged against it.
    AssignNewInstanceIDLocked(*gameObject);
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Done before the components are added, so with activate set they are attached to an object
    // already activated.
    if (activate)
        gameObject->Activate();
    for (const char* current = className; current != nullptr; current = va_arg(names, const char*))
    {
        core::string error(kMemTempAlloc);
        // A component that cannot be added is logged and the next name is tried; the game object
        // is returned either way.
        if (AddComponentByClassName(*gameObject, current, &error) == nullptr)
            ErrorStringObject(error.c_str(), gameObject->GetInstanceID());
    }
    return gameObject;
}
}

// The callee reads the variable arguments, so after the call the list may only be ended, not read
// further.
GameObject* CreateGameObjectWithComponents(const char* name, const char* className, ...)
{
    va_list names;
    va_start(names, className);
    GameObject* gameObject = CreateGameObject(name, true, false, 0, className, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* className, ...)
{
    va_list names;
    va_start(names, className);
    GameObject* gameObject = CreateGameObject(name, activate, true, hideFlags, className, names);
    va_end(names);
    return gameObject;
}

// The names follow the same rule as at creation: a null const char* ends them, and a failing one
// does not stop the rest.
void AddComponentsByClassNames(GameObject& gameObject, const char* className, ...)
{
    va_list names;
    va_start(names, className);
    for (const char* current = className; current != nullptr; current = va_arg(names, const char*))
    {
        core::string error(kMemTempAlloc);
        if (AddComponentByClassName(gameObject, current, &error) == nullptr)
            ErrorStringObject(error.c_str(), gameObject.GetInstanceID());
    }
    va_end(names);
}

// Engine types win over script classes of the same name. A name that is an engine type but not a
// component is still tried as a script before it is refused.
Orvan::Component* AddComponentByClassName(GameObject& gameObject, const char* className, core::string* error)
{
    static const char kPrefix[] = "OrvanEngine.";
    // "OrvanEngine.Light" is looked up as "Light"; other namespaces stay part of the name.
    if (std::strncmp(className, kPrefix, sizeof(kPrefix) - 1) == 0)
        className += sizeof(kPrefix) - 1;
    const TypeDescriptor* type = FindTypeByName(className);
    if (type != nullptr && type->IsDerivedFrom(ComponentType()))
        return AddComponent(gameObject, type, nullptr, error);
    IScriptingHost* host = GetScriptingHost();
    if (ScriptingClass* scriptClass = host != nullptr ? host->FindScriptClassByName(className) : nullptr)
        return AddComponent(gameObject, GetClassType(kClassRow_MonoBehaviour), scriptClass, error);
    if (type != nullptr)
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className));
    else
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", className));
    return nullptr;
}

// Plans first and creates only when the whole plan passed, so a refused requirement leaves the
// game object unchanged. A null type returns null without an error text.
Orvan::Component* AddComponent(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, core::string* error)
{
    if (type == nullptr)
        return nullptr;
    PlannedComponentList addList(kMemTempAlloc);
    PlannedComponentList pendingList(kMemTempAlloc);
    if (!AddComponentChecked(gameObject, type, scriptClass, addList, pendingList, error))
        return nullptr;
    // A failing planned component does not stop the ones after it; the caller gets the last one.
    Orvan::Component* result = nullptr;
    // Requirements come first and the requested component last, which is why the last result is
    // the one to return. If A requires B, the list is B, A.
    for (const PlannedComponent& planned : addList)
    {
        // Each creation writes to its own string, because SetError replaces text; appending keeps
        // the messages of several failures.
        core::string own(kMemTempAlloc);
        result = AddComponentInternal(gameObject, planned.type, planned.scriptClass, &own);
        if (error)
            *error += own;
    }
    return result;
}

// Plans one component and, recursively, what it requires. On success the type has been put in
// addList after its requirements. On failure both lists may hold leftovers and should be dropped,
// as AddComponent does.
bool AddComponentChecked(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, PlannedComponentList& addList,
    PlannedComponentList& pendingList, core::string* error)
{
    const char* name = type->className;
    const char* gameObjectName = gameObject.GetName();
    if (gameObject.IsBeingDestroyed())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!type->IsDerivedFrom(ComponentType()))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
        return false;
    }

    // Conflicts are tested against attached components first and then against planned ones, so two
    // requirements of the same plan cannot conflict unnoticed.
    ComponentTypeList conflicts(kMemTempAlloc);
    FindConflictingComponents(type, conflicts);
    for (const TypeDescriptor* conflict : conflicts)
    {
        if (Orvan::Component* existing = gameObject.QueryComponentByType(conflict))
        {
            SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", name,
                                gameObjectName, existing->GetTypeDescriptor()->className));
            return false;
        }
    }
    for (const TypeDescriptor* conflict : conflicts)
    {
        if (IsPendingDerivedFrom(pendingList, conflict))
        {
            SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", name,
                                gameObjectName, conflict->className));
            return false;
        }
    }
    // Concerns attached components; a derived one counts as a duplicate too, unless the type
    // allows several.
    if (HasComponentDerivedFrom(gameObject, type) && !AllowsMultipleInclusion(type))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to the game object!", name,
                            gameObjectName));
        return false;
    }
    if (type->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                            name, name));
        return false;
    }

    // Entered before the requirements are examined. If A requires B and B requires A, B finds A
    // pending and the recursion ends; with addList alone, A would not be visible yet.
    pendingList.push_back({type, scriptClass});

    ComponentTypeList required(kMemTempAlloc);
    FindRequiredComponents(type, required);
    for (const TypeDescriptor* requiredType : required)
    {
        // Tested per requirement, as an earlier one may have planned this type already. A derived
        // component is enough.
        if (HasComponentDerivedFrom(gameObject, requiredType) || IsPendingDerivedFrom(pendingList, requiredType))
            continue;
        // Needed before the recursion to get the text listing the concrete choices; the abstract
        // test inside would refuse the type with a more general message.
        if (!CheckRequiredTypeConcrete(gameObject, requiredType, error))
            return false;
        if (!AddComponentChecked(gameObject, requiredType, nullptr, addList, pendingList, error))
            return false;
    }

    // Script requirements are planned after those of the engine type, but still ahead of the
    // script component itself.
    if (IsScriptCarryingType(type) && !CheckScriptComponent(gameObject, scriptClass, addList, pendingList, error))
        return false;

    // Comes last on purpose: this position puts a component behind everything it needs.
    addList.push_back({type, scriptClass});
    return true;
}

// The cast at the end relies on type deriving from Component, which planning has checked for
// planned types. The new object is not attached to anything yet.
Orvan::Component* CreateComponentObject(const TypeDescriptor* type, core::string* error)
{
    Object* created = CreateObjectOfType(ComponentType(), type, 0, kMemBaseObject, kCreateObjectDefault);
    if (created == nullptr)
    {
        SetError(error, FormatString("Failure to create component of type '%s' (0x%08X)", type->className,
                            static_cast<unsigned>(type->persistentTypeID)));
        return nullptr;
    }
    return static_cast<Orvan::Component*>(created);
}

Orvan::Component* AddComponentInternal(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, core::string* error)
{
    return AddComponentInternal(gameObject, type, scriptClass, nullptr, error);
}

// Creates and attaches one component without checking conflicts or requirements; those belong to
// the planning stage. Null means it could not be created or its script code destroyed it, and in
// the latter case no error text is set.
Orvan::Component* AddComponentInternal(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, MonoScript* script,
    core::string* error)
{
    // Refuses a plain Transform only when one of exactly that type is present. With a transform of
    // another type attached, the request goes on to the replacement below.
    if (type == TransformType() && gameObject.FindComponentOfExactType(TransformType()) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", type->className));
        return nullptr;
    }
    Orvan::Component* component = CreateComponentObject(type, error);
    if (component == nullptr)
        return nullptr;

    if (type->IsDerivedFrom(TransformType()))
    {
        if (gameObject.GetTransformComponent() != nullptr)
        {
            // A game object that already has a transform gets it exchanged rather than a second
            // one appended. When that fails, the new component is still unattached and must be
            // deleted here.
            if (!ReplaceTransform(gameObject, *component))
            {
                DeleteObject(component);
                SetError(error, FormatString("Failure to create component of type '%s' (0x%08X)", type->className,
                                    static_cast<unsigned>(type->persistentTypeID)));
                return nullptr;
            }
        }
        else
        {
            // A first transform is put ahead of the other components, not appended.
            gameObject.InsertTransformFirst(*component);
            component->Reset();
            component->ResetWithContext();
        }
    }
    else
    {
        // Attached before binding, so script code run by the binding already finds the component
        // on its game object.
        gameObject.AppendComponent(*component);
        // Binding and resetting a script component run script code, which may destroy it.
        const int32_t instanceID = component->GetInstanceID();
        const ScriptComponentInterface* scriptInterface = GetTypeScriptingInterface(*component);
        if (scriptInterface != nullptr && scriptInterface->bindScript != nullptr && (script != nullptr || scriptClass != nullptr))
        {
            scriptInterface->bindScript(*component, scriptClass, script);
            // The pointer may be dangling here, so it is only compared, not followed: the ID saved
            // before the script code ran must still lead to the same object.
            if (InstanceIdToObject(instanceID) != component)
                return nullptr;
        }
        component->Reset();
        component->ResetWithContext();
        // The same test after the resets. Types without a scripting interface skip it, as their
        // reset runs no script code.
        if (scriptInterface != nullptr && InstanceIdToObject(instanceID) != component)
            return nullptr;
    }
    NotifyAddedAndAwaken(gameObject, *component);
    return component;
}

// A short way without planning, script binding, transform handling or the message to other
// components. The caller must make sure that the type needs none of these; a failed creation gives
// null without a reason.
Orvan::Component* AddComponentInternalSimple(GameObject& gameObject, const TypeDescriptor* type)
{
    Orvan::Component* component = CreateComponentObject(type, nullptr);
    if (component == nullptr)
        return nullptr;
    gameObject.AppendComponent(*component);
    component->Reset();
    component->ResetWithContext();
    component->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}
