/*
 * Turns engine life-cycle events into calls of a script's managed methods. Entering the update
 * lists queues the delayed start, links a node for each per-frame method present, then calls Awake
 * and OnEnable; the per-frame passes run Start if it is still due and then their own method;
 * leaving the lists unlinks the nodes and calls OnDisable. The awake, started and destroying flags
 * are shared by these paths and keep a stage from running twice. Since a script may destroy its
 * behaviour during a call, methods take the managed instance into a local beforehand and test that
 * local before they touch members again.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/Serialization/ManagedRefTransfer.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Mono/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptHookModules.h"
#include "Runtime/Mono/ScriptInvoke.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IAudio.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace
{
// Delayed start runs in the first of the start-up, fixed-step or per-frame passes, due at once.
constexpr uint32_t kDelayedStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
constexpr float kDelayedStartDelay = -10.0f;

// Script code may destroy the behaviour; the managed instance outlives it, so it is the thing to ask.
bool StillBound(ScriptingObjectRef instance)
{
    // Reads only the managed reference passed in, not the behaviour, whose memory may already be
    // gone. A null instance counts as unbound.
    return instance != nullptr && GetCachedPtr(instance) != nullptr;
}

// The cast is unchecked, so the caller must already know that the object is a MonoBehaviour.
MonoBehaviour& AsBehaviour(Object& object)
{
    return static_cast<MonoBehaviour&>(object);
}

void BindScript(Object& component, ScriptingClass* klass, MonoScript* script)
{
    // Through the script asset, so "m_Script" is stored and a clone or a saved copy finds its script again.
    MonoBehaviour& behaviour = AsBehaviour(component);
    if (script != nullptr)
        SetScriptByInstanceID(behaviour.GetScriptReference(), behaviour, script->GetInstanceID(), nullptr);
    else
        SetScriptByClass(behaviour.GetScriptReference(), behaviour, reinterpret_cast<ScriptingClassPtr>(klass), nullptr);
}

// Lets code that knows only Object reach a script component. The entries cast without a check, so
// they must be given a MonoBehaviour.
const ScriptComponentInterface kScriptInterface = {
    [](const Object& component) {
        return reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(static_cast<const MonoBehaviour&>(component).GetClass()));
    },
    &BindScript,
    [](const Object& component) { return static_cast<const MonoBehaviour&>(component).IsDestroying(); },
    [](Object& host) -> SerializableManagedRef* { return &AsBehaviour(host).GetScriptReference(); },
};

const TypeAttribute kAttributes[] = {{&kScriptingInterfaceAttribute, &kScriptInterface}};

void InitializeMonoBehaviourClass()
{
    GetMessageHandlers().RegisterGenericMessageHandler(GetClassType(kClassRow_MonoBehaviour), &ScriptMessageHandler,
        &ScriptCanHandleMessage);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    InstallScriptEnabledBinding();
}

void CleanupMonoBehaviourClass()
{
    RemoveScriptEnabledBinding();
}

ClassCode s_ClassCode = {kClassRow_MonoBehaviour, &ProduceObject<MonoBehaviour>, static_cast<int32_t>(sizeof(MonoBehaviour)),
    &InitializeMonoBehaviourClass, nullptr, &CleanupMonoBehaviourClass, kAttributes, 1, nullptr, TypeDescriptor(), nullptr};
// Its constructor takes s_ClassCode during static initialization. Objects in one source file are
// initialized in order of definition, so this one has to stay below it.
ObjectClassDetail::Linker s_Linker(s_ClassCode);

// Matches any user data: delayed starts are queued with null, so there is nothing to tell them
// apart by. The object and function passed to CancelCallDelayed do the selecting.
bool IsDelayedStartOf(void*, void*)
{
    return true;
}
}

const TypeDescriptor* MonoBehaviour::GetClassTypeStatic()
{
    return GetClassType(kClassRow_MonoBehaviour);
}

const ScriptComponentInterface& MonoBehaviour::GetScriptInterface()
{
    return kScriptInterface;
}

// The list nodes store `this`, which is how a list gets from a node back to its behaviour.
MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Name(kMemString)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_RenderObjectNode(this)
{
}

MonoBehaviour::~MonoBehaviour()
{
    if (m_ControlIDList != nullptr)
    {
        if (IIMGUI* imgui = GetIMGUIInterface())
            imgui->DestroyControlIDList(m_ControlIDList);
        m_ControlIDList = nullptr;
    }
}

bool MonoBehaviour::IsInstanceBound() const
{
    return StillBound(GetInstance());
}

bool MonoBehaviour::IsStateMachineBehaviour() const
{
    // No cache means false. Conversely, a true result proves that the cache exists, which
    // AwakeAfterLoad relies on when it reads the cache without a test.
    const MonoScriptCache* cache = GetScriptCache();
    return cache != nullptr && cache->isStateMachineBehaviour != 0;
}

bool MonoBehaviour::IsScriptableObject() const
{
    const MonoScriptCache* cache = GetScriptCache();
    return cache != nullptr &&
        (cache->scriptType == kScriptTypeScriptableObject || cache->scriptType == kScriptTypeEditorScriptableObject);
}

const char* MonoBehaviour::GetName() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // Naming a script component renames its game object and leaves m_Name untouched; m_Name serves
    // objects without a game object.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name;
}

bool MonoBehaviour::CallMethod(ScriptingMethodPtr method)
{
    ManagedCall call;
    InitManagedCallOnObject(call, GetInstance(), method);
    call.contextInstanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    // Only a local is read after the call, so the result is valid even if the script destroyed
    // this behaviour.
    return exception == nullptr;
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    // False has two meanings: no parameterless method of that name was found, or it ran and raised
    // an exception.
    ScriptingMethodPtr method = FindMethodInHierarchy(GetClass(), name, kSearchParameterlessOnly);
    if (method == nullptr)
        return false;
    return CallMethod(method);
}

bool MonoBehaviour::CallSlotIfBound(int slot)
{
    ScriptingObjectRef instance = GetInstance();
    if (ScriptingMethodPtr method = GetMethod(slot); method != nullptr && StillBound(instance))
        CallMethod(method);
    // The result tells nothing about the call itself: with a missing method or a raised exception
    // it is still true while the instance is bound. On false the caller must return without
    // touching this object.
    return StillBound(instance);
}

Coroutine* MonoBehaviour::CallMethodOrStartCoroutine(ScriptingMethodPtr method, ScriptingObjectRef argument)
{
    ScriptingObjectRef instance = GetInstance();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = CallMethodWithArgument(*this, method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, GetInstanceID(), "", true);
        return nullptr;
    }
    // The bound test has to come before CreateCoroutine, which is given this behaviour as the
    // coroutine's owner.
    if (result == nullptr || !StillBound(instance) || !MethodReturnsEnumerator(method, GetScriptingManager()))
        return nullptr;
    Coroutine* coroutine = nullptr;
    CreateCoroutine(*this, result, method, &coroutine);
    return coroutine;
}

void MonoBehaviour::EnsureStarted()
{
    if (m_DidStart)
        return;
    // Set before any script runs, so a nested request from inside Main or Start does nothing, and
    // a Start that raised an exception is not run again.
    m_DidStart = 1;
    ScriptingObjectRef instance = GetInstance();
    if (ScriptingMethodPtr main = GetMethod(kSlotCoroutineMain))
    {
        CallMethodOrStartCoroutine(main, nullptr);
        if (!StillBound(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kSlotCoroutineStart))
        CallMethodOrStartCoroutine(start, nullptr);
}

int DelayedStart(Object* object, void*)
{
    // A null object is skipped. If a per-frame message has already run Start, m_DidStart makes
    // this call a no-op.
    if (object != nullptr)
        AsBehaviour(*object).EnsureStarted();
    return 1;
}

namespace
{
// The whole per-frame message for any state: Start first when it has not run, then the slot's method while the
// instance is bound and the game object is active in the hierarchy.
[[gnu::noinline]] void RunCachedMessageInAnyState(MonoBehaviour& behaviour, int slot)
{
    ScriptingObjectRef instance = behaviour.GetInstance();
    if (instance == nullptr)
        return;
    behaviour.EnsureStarted();
    if (!StillBound(instance))
        return;
    // Read after Start, which may have deactivated the game object; a state fetched earlier could
    // be stale.
    ScriptingMethodPtr method = behaviour.GetMethod(slot);
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (method == nullptr || gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    CallManagedMethodWithoutArguments(method, instance, behaviour.GetInstanceID());
}
}

inline void MonoBehaviour::RunCachedMessage(int slot)
{
    if (IsStateMachineBehaviour())
        return;
    // The usual frame: a strong handle's cached instance (a strong record always holds a handle), Start already
    // run and the game object known to be active. Everything else, no instance included, takes the general path,
    // so this one calls nothing but the method, as its last step.
    const GCHandleRecord& record = GetScriptingHandle();
    GameObject* gameObject = GetGameObjectPtr();
    // A script with Update thus takes the general path on its first message, while m_DidStart is
    // 0, and this path on later ones. An active cache other than 1 proves nothing here, so the
    // general path asks the hierarchy itself.
    if (record.mode != kGCHandleStrong || m_DidStart == 0 || gameObject == nullptr ||
        gameObject->GetActiveCache() != 1) [[unlikely]]
    {
        RunCachedMessageInAnyState(*this, slot);
        return;
    }
    auto instance = static_cast<ScriptingObjectRef>(record.cachedTarget);
    ScriptingMethodPtr method = GetMethod(slot);
    if (!StillBound(instance) || method == nullptr)
        return;
    CallManagedMethodWithoutArguments(method, instance, GetInstanceID());
}

void MonoBehaviour::Update()
{
    RunCachedMessage(kSlotUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    RunCachedMessage(kSlotFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    RunCachedMessage(kSlotLateUpdate);
}

void MonoBehaviour::CallAwake()
{
    // Set before the calls, so life-cycle steps that the script triggers from inside Awake do not
    // call it again. A failed Awake is not retried.
    m_DidAwake = 1;
    ScriptingObjectRef instance = GetInstance();
    if (ScriptingMethodPtr internalAwake = GetMethod(kSlotInternalAwake))
    {
        CallMethod(internalAwake);
        if (!StillBound(instance) || m_ScriptReference.GetMethods() == nullptr)
            return;
    }
    ScriptingMethodPtr awake = GetMethod(kSlotAwake);
    if (awake == nullptr)
        return;
    const bool succeeded = CallMethod(awake);
    // A script whose Awake raised an exception is disabled; EnterUpdateLists therefore tests the
    // enabled state again after this call.
    if (!succeeded && StillBound(instance))
        SetEnabled(false);
}

void MonoBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->UpdateHandledMessageMask();
    ScriptingObjectRef instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    const bool stateMachine = IsStateMachineBehaviour();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    if ((mode & 16) != 0 && active && !stateMachine)
    {
        CallSlotIfBound(kSlotOnDidApplyAnimationProperties);
        if (!StillBound(instance))
            return;
    }
    // Awake is not called here for an enabled script on an active game object: EnterUpdateLists
    // calls it if the flag is still clear. A disabled script on an active game object goes on
    // below and gets Awake but no OnEnable.
    if (!stateMachine && GetEnabled() && active)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    if (!m_DidAwake)
    {
        const bool scriptable = !stateMachine && IsScriptableObject();
        const MonoScriptCache* cache = GetScriptCache();
        // A state machine behaviour that is persistent and not shared between animators stays
        // asleep. The cache needs no null test, because stateMachine is true only when there is
        // one.
        const bool stateMachineAwake = stateMachine && GetEnabled() &&
            (cache->isSharedBetweenAnimators != 0 || !IsPersistent());
        if (active || scriptable || stateMachineAwake)
        {
            CallAwake();
            if (!StillBound(instance))
                return;
        }
        // These kinds get OnEnable here, the internal form first; for state machine behaviours
        // EnterUpdateLists returns before its own calls.
        if (scriptable || stateMachineAwake)
        {
            if (!CallSlotIfBound(kSlotOnEnableInternal) || !CallSlotIfBound(kSlotOnEnable))
                return;
        }
    }
    Behaviour::AwakeAfterLoad(mode);
}

void MonoBehaviour::EnterUpdateLists()
{
    ScriptingObjectRef instance = GetInstance();
    if (instance == nullptr || IsStateMachineBehaviour())
        return;
    DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr();
    // A script with Start but no per-frame method has no RunCachedMessage to start it, so a
    // delayed call does. Whichever comes first sets m_DidStart, and the other then finds nothing
    // to do.
    if (delayedCalls != nullptr && (GetMethod(kSlotCoroutineStart) != nullptr || GetMethod(kSlotCoroutineMain) != nullptr))
        delayedCalls->CallDelayed(&DelayedStart, GetInstanceID(), nullptr, nullptr, kDelayedStartMode, kDelayedStartDelay, 0.0f);
    AddBehaviourToLists();
    if (!m_DidAwake)
    {
        CallAwake();
        if (!StillBound(instance) || !GetEnabled())
            return;
    }
    // Activity is tested again because Awake may have deactivated the game object while leaving
    // the script enabled.
    if (ScriptingMethodPtr enableInternal = GetMethod(kSlotOnEnableInternal); enableInternal != nullptr && IsActive())
    {
        CallMethod(enableInternal);
        if (!StillBound(instance))
            return;
    }
    if (ScriptingMethodPtr enable = GetMethod(kSlotOnEnable))
    {
        if (IsActive())
            CallMethod(enable);
        // A script that OnEnable disabled or destroyed must not get its image effect and audio
        // filter turned on below, since LeaveUpdateLists is what turns them off.
        if (!StillBound(instance) || !GetEnabled())
            return;
    }
    RegisterImageEffect();
    SetAudioFilterBypass(false);
}

void MonoBehaviour::AddBehaviourToLists()
{
    const MonoScriptCache* cache = GetScriptCache();
    // Without a cache the order is 0. Only the three behaviour managers take it; the
    // OnRenderObject and OnGUI nodes are added without one.
    const int order = cache != nullptr ? cache->executionOrder : 0;
    if (GetMethod(kSlotUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kSlotFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kSlotLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kSlotOnRenderObject) != nullptr)
        GetOnRenderObjectList().push_back(m_RenderObjectNode);
    if (GetMethod(kSlotOnGUI) != nullptr)
    {
        IIMGUI* imgui = GetIMGUIInterface();
        if (imgui == nullptr)
        {
            PrintConsole("%s", "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
        }
        else
        {
            m_GUITarget = imgui->GetOnGUITargetDisplays(GetClass());
            imgui->AddGUIBehaviour(m_GUINode);
        }
    }
}

void MonoBehaviour::RemoveBehaviourFromLists()
{
    // Unlinks all five nodes without asking which were linked, so this can run more than once, as
    // it does when a behaviour leaves the lists and is cleaned up later.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

void MonoBehaviour::LeaveUpdateLists()
{
    // Done before the instance test, so the nodes are unlinked even when there is no managed
    // instance, and before OnDisable runs script code.
    RemoveBehaviourFromLists();
    UnregisterImageEffect();
    ScriptingObjectRef instance = GetInstance();
    if (instance == nullptr || IsStateMachineBehaviour())
        return;
    if (m_DidAwake)
    {
        // Mirrors the order of enabling, where the internal method ran first. A script that never
        // had Awake gets neither call.
        if (!CallSlotIfBound(kSlotOnDisable) || !CallSlotIfBound(kSlotOnDisableInternal))
            return;
    }
    // The same condition under which EnterUpdateLists queued the call. Without the cancel, a
    // script enabled and disabled again before the next pass would still get its Start.
    if (GetMethod(kSlotCoroutineStart) != nullptr || GetMethod(kSlotCoroutineMain) != nullptr)
    {
        if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
            delayedCalls->CancelCallDelayed(GetInstanceID(), &DelayedStart, &IsDelayedStartOf, nullptr);
    }
    if (StillBound(instance))
        SetAudioFilterBypass(true);
}

void MonoBehaviour::Deactivate(DeactivateReason reason)
{
    StopAllCoroutines(*this);
    Behaviour::Deactivate(reason);
}

void MonoBehaviour::NotifyDestroying()
{
    // Reached when the script asks for its own destruction again, for instance from OnDestroy; the
    // flag is set before any call, so the methods below cannot nest.
    if (m_Destroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
            GetInstanceID());
        return;
    }
    m_Destroying = 1;
    ScriptingObjectRef instance = GetInstance();
    if (instance == nullptr || !m_DidAwake)
        return;
    if (IsScriptableObject())
    {
        if (!CallSlotIfBound(kSlotOnDisable) || !CallSlotIfBound(kSlotOnDisableInternal))
            return;
    }
    CallSlotIfBound(kSlotOnDestroy);
}

void MonoBehaviour::CleanupBeforeDestroy()
{
    // Unlinked first, so no pass can reach a behaviour that is being taken apart. OnDestroy
    // belongs to NotifyDestroying and is not called here.
    RemoveBehaviourFromLists();
    if (IAudio* audio = GetAudioModule())
        audio->DestroyCustomFilter(m_AudioFilter);
    m_AudioFilter = nullptr;
    m_ScriptReference.ReleaseInstance(*this);
    Behaviour::CleanupBeforeDestroy();
}

bool MonoBehaviour::ReleaseManagedSide()
{
    // An object already being destroyed is left to its own cleanup, which releases the instance.
    if (m_Destroying != 0 || !m_ScriptReference.HasInstance(*this))
        return false;
    RemoveBehaviourFromLists();
    m_ScriptReference.ReleaseInstance(*this);
    return true;
}

void MonoBehaviour::ResetWithContext()
{
    // While the game plays, the script's Reset is not called. A script without that method is no
    // error, so the result is ignored.
    if (!IsGamePlaying())
        CallMethodByName("Reset");
}

bool IsObjectMonoBehaviour(const Object* object)
{
    return object != nullptr && object->GetInstanceID() != 0 &&
        object->GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_MonoBehaviour));
}

void ResetAndAwake(Object& object, bool awake)
{
    // Both resets come before the awake step, so Awake sees the reset values and its own changes
    // are not overwritten afterwards.
    object.Reset();
    object.ResetWithContext();
    if (awake)
        object.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
