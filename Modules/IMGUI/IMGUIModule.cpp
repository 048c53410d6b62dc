#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/GUIDispatcher.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Modules/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace
{
constexpr int32_t kOnlyDisplayZero = 1;

bool gStarted = false;
IMGUIModule* gModule = nullptr;

void BlockGUI()
{
    GetGUISharedState().blocked = 1;
}

void UnblockGUI()
{
    GetGUISharedState().blocked = 0;
}

ScriptingObjectRef ManagedObjectOf(int32_t instanceID)
{
    Object* object = InstanceIdToObject(instanceID);
    return object != nullptr ? static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(object->GetScriptingHandle())) : nullptr;
}
}

bool IMGUIModule::RunBehaviourOnGUI(int displayIndex, ControlIDList* controlIDs, int layoutType, int skinMode,
    ScriptingMethodPtr method, int32_t instanceID)
{
    GUIDisplayState* state = GetGUIDisplayState(displayIndex);
    if (state == nullptr || state->shared == nullptr || state->shared->blocked != 0)
        return false;
    ScriptingObjectRef target = ManagedObjectOf(instanceID);

    state->clipStack.BeginClipPass(*state->currentEvent);
    BeginBehaviourGUI(*state, controlIDs);
    InvokeGUIUtilityBeginGUI(skinMode, instanceID, layoutType);

    // The OnGUI's own exception is settled here, not by the managed-call machinery.
    zorbel::Object* exception = nullptr;
    if (target != nullptr && method != nullptr)
        zorbel::Invoke(method, target, nullptr, &exception, 0);

    if (exception != nullptr)
    {
        const bool exitRequest = InvokeGUIUtilityEndGUIFromException(exception);
        state->clipStack.ClearClipRecords();
        EndBehaviourGUI(*state);
        if (!exitRequest)
        {
            HandleManagedCallException(exception, instanceID);
            return false;
        }
    }
    else
    {
        InvokeGUIUtilityEndGUI(layoutType);
        EndBehaviourGUI(*state);
        state->clipStack.EndClipPass(*state->currentEvent);
    }
    return state->currentEvent->type == kGUIEventUsed;
}

void IMGUIModule::AddGUIBehaviour(ListNode<MonoBehaviour>& node)
{
    if (GUIDispatcher* dispatcher = GetGUIDispatcher())
        dispatcher->behaviours.push_back(node);
}

ScriptingClassPtr IMGUIModule::GetGUIStyleClass()
{
    const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    return classes != nullptr ? classes->guiStyle : nullptr;
}

int32_t IMGUIModule::GetOnGUITargetDisplays(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kOnlyDisplayZero;
    bool raised = false;
    const int32_t mask = InvokeGUITargetAttrValue(klass, "OnGUI", &raised);
    return raised || mask == -1 ? kOnlyDisplayZero : mask;
}

ControlIDList* IMGUIModule::CreateControlIDList()
{
    return ORVAN_NEW(ControlIDList, kMemEditorGui);
}

void IMGUIModule::DestroyControlIDList(ControlIDList* list)
{
    if (list != nullptr)
        ORVAN_DELETE(list, kMemEditorGui);
}

void StartIMGUIModule()
{
    if (gStarted)
        return;
    gStarted = true;
    gModule = ORVAN_NEW(IMGUIModule, kMemEditorGui);
    SetIMGUIInterface(gModule);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.hooks.renderDisplayGUI = &RepaintDisplayGUI;
    loop.updates[kPlayerLoop_PreUpdate_IMGUISendQueuedEvents] = &SendQueuedGUIEvents;
    CreateGUIDispatcher();
    // Skins stored before the custom styles' field took its present name.
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    GetGlobalCallbacks().domainUnloading.Register(&BlockGUI);
    GetGlobalCallbacks().scriptingManagerLoaded.Register(&UnblockGUI);
    CreateGUIDisplayStates();
}

void StopIMGUIModule()
{
    if (!gStarted)
        return;
    gStarted = false;
    DestroyGUIDisplayStates();
    DestroyGUIDispatcher();
    GetGlobalCallbacks().domainUnloading.Unregister(&BlockGUI);
    GetGlobalCallbacks().scriptingManagerLoaded.Unregister(&UnblockGUI);
    DestroyGUISharedState();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    if (loop.hooks.renderDisplayGUI == &RepaintDisplayGUI)
        loop.hooks.renderDisplayGUI = nullptr;
    if (loop.updates[kPlayerLoop_PreUpdate_IMGUISendQueuedEvents] == &SendQueuedGUIEvents)
        loop.updates[kPlayerLoop_PreUpdate_IMGUISendQueuedEvents] = nullptr;
    SetIMGUIInterface(nullptr);
    ORVAN_DELETE(gModule, kMemEditorGui);
    gModule = nullptr;
}

bool IsIMGUIModuleStarted()
{
    return gStarted;
}

void RegisterIMGUIModule()
{
    SetEngineModuleHooks(kEngineModule_IMGUI, EngineModuleHooks{&StartIMGUIModule, &StopIMGUIModule});
    RegisterIMGUIBindings();
}
