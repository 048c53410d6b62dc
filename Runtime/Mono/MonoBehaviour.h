#pragma once
// The native side of every script component and scriptable object. It hosts the managed instance and turns the
// engine's life-cycle events into calls of the script's methods, read by slot from the class's method table: it
// joins an update list only for the per-frame methods the script has, ordered by the script's execution order.
#include <cstdint>

#include "Runtime/Cameras/ImageFilterLists.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ListNode.h"

struct ControlIDList;
struct Coroutine;
struct ScriptComponentInterface;

class AudioCustomFilter;
namespace audiokit
{
class DSP;
}

class MonoBehaviour : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(MonoBehaviour)
public:
    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetWithContext() override;
    const char* GetName() const override;
    void SetName(const char* name) override;

    // The mask of tracked engine messages the script handles.
    uint32_t QueryHandledMessageMask() override { return GetSupportedMessages(); }
    // The destruction notice: OnDisable (scriptable objects) and OnDestroy, once, after Awake.
    void NotifyDestroying() override;
    // Stops the coroutines, then leaves the update lists.
    void Deactivate(DeactivateReason reason) override;
    // At engine shutdown: leaves every list and drops the managed instance and the script cache, so
    // no script runs while the objects are deleted. False when there was nothing left to release.
    bool ReleaseManagedSide();

    // Each is RunCachedMessage with its own slot.
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    // The script asset by instance ID, "m_Name", then the script's own fields.
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    ManagedMonoBehaviourRef& GetScriptReference() { return m_ScriptReference; }
    const ManagedMonoBehaviourRef& GetScriptReference() const { return m_ScriptReference; }
    // The same as ManagedMonoBehaviourRef::GetInstance, read in place: every per-frame message starts here.
    ScriptingObjectRef GetInstance() const
    {
        return static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(GetScriptingHandle()));
    }
    // The instance exists and is still bound to this object (its native pointer not yet cleared).
    bool IsInstanceBound() const;
    const MonoScriptCache* GetScriptCache() const { return m_ScriptReference.GetScriptCache(); }
    // Inline: component searches by script class ask it of every behaviour they pass.
    ScriptingClassPtr GetClass() const
    {
        const MonoScriptCache* cache = GetScriptCache();
        return cache != nullptr ? cache->klass : nullptr;
    }
    // The method of a fixed or message slot; null without a method table.
    ScriptingMethodPtr GetMethod(int slot) const
    {
        const ScriptingMethodPtr* methods = m_ScriptReference.GetMethods();
        return methods != nullptr ? methods[slot] : nullptr;
    }
    bool IsStateMachineBehaviour() const;
    // Script type 1 or 2.
    bool IsScriptableObject() const;

    // One per-frame method: Start first when it has not run, then the slot's method while the game object is
    // active in the hierarchy.
    void RunCachedMessage(int slot);
    // Main, then Start, each as a coroutine when it returns an enumerator; once.
    void EnsureStarted();
    // A parameterless call with the exception logged; true when none was raised.
    bool CallMethod(ScriptingMethodPtr method);
    bool CallMethodByName(const char* name);
    // Calls the method with the argument; starts a coroutine when it returns an enumerator.
    Coroutine* CallMethodOrStartCoroutine(ScriptingMethodPtr method, ScriptingObjectRef argument);
    void CallAwake();
    bool DidAwake() const { return m_DidAwake != 0; }
    bool DidStart() const { return m_DidStart != 0; }
    bool IsDestroying() const { return m_Destroying != 0; }

    // Render, GUI and audio hooks.
    void InvokeOnRenderObject();
    // The image-effect callback a camera calls with its source and destination render textures.
    void InvokeOnRenderImage(Object* source, Object* destination);
    // Adds or withdraws this script's image effect on its game object's camera (none without "OnRenderImage").
    void RegisterImageEffect();
    void UnregisterImageEffect();
    ImageFilter MakeImageEffect() const;
    // The behaviour's GUI call: false without IMGUI module, managed object or OnGUI, else whether the event ended
    // up used.
    bool DoGUI(int layoutType, int skinMode, int displayIndex);
    // Made empty on first request; null without IMGUI module.
    ControlIDList* GetControlIDList();
    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    int32_t GetGUITarget() const { return m_GUITarget; }
    uint32_t GetSupportedMessages() const;
    // The audio module's filter unit, made on first request while the script has OnAudioFilterRead and the game
    // object is active; null without audio module.
    audiokit::DSP* GetAudioFilterUnit();
    audiokit::DSP* GetExistingAudioFilterUnit() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioFilter; }
    void SetAudioFilterBypass(bool bypass);

    List<Coroutine>& GetCoroutines() { return m_Coroutines; }

    static const ScriptComponentInterface& GetScriptInterface();

private:
    void AddBehaviourToLists();
    void RemoveBehaviourFromLists();
    // Slot call when present and the instance is bound; the instance stays bound afterwards.
    bool CallSlotIfBound(int slot);

    core::string m_Name;
    List<Coroutine> m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    ListNode<MonoBehaviour> m_GUINode;
    ManagedMonoBehaviourRef m_ScriptReference;
    ListNode<MonoBehaviour> m_RenderObjectNode;
    ControlIDList* m_ControlIDList = nullptr;
    int32_t m_GUITarget = 1;
    uint8_t m_DidAwake = 0;
    uint8_t m_DidStart = 0;
    uint8_t m_UseGUILayout = 1;
    uint8_t m_Destroying = 0;
    AudioCustomFilter* m_AudioFilter = nullptr;
};

// The object has an instance ID and lies in the script-component type range.
bool IsObjectMonoBehaviour(const Object* object);
// Reset, the context reset, and when asked AwakeAfterLoad as created from code.
void ResetAndAwake(Object& object, bool awake);
// The delayed-call form of EnsureStarted.
int DelayedStart(Object* object, void* userData);
