#pragma once
// The immediate-mode GUI module: started with the engine modules, it publishes the IMGUI interface, joins the frame
// (the queued-event step and the per-display repaint) and keeps the display states, the dispatcher and the shared
// state until it stops.
#include "Runtime/Scripting/ScriptHookModules.h"

class IMGUIModule final : public IIMGUI
{
public:
    bool RunBehaviourOnGUI(int displayIndex, ControlIDList* controlIDs, int layoutType, int skinMode, ScriptingMethodPtr method,
        int32_t instanceID) override;
    void AddGUIBehaviour(ListNode<MonoBehaviour>& node) override;
    ScriptingClassPtr GetGUIStyleClass() override;
    int32_t GetOnGUITargetDisplays(ScriptingClassPtr klass) override;
    ControlIDList* CreateControlIDList() override;
    void DestroyControlIDList(ControlIDList* list) override;
};

// Once until stopped.
void StartIMGUIModule();
void StopIMGUIModule();
bool IsIMGUIModuleStarted();

// Joins the engine modules (start and stop with them) and registers the internal calls of the managed GUI; before
// the scripting runtime starts.
void RegisterIMGUIModule();
