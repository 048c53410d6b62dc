#pragma once
// What a script component asks of the optional IMGUI module (its interface, reached through the module
// slot; the audio module's is Runtime/Objects/IAudio.h), and the render-object list cameras walk. A
// module that is not part of the build leaves its slot null; the hooks then do nothing.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/ModuleInterfaces.h"

class MonoBehaviour;

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // The GUI target value of the class's OnGUI (1 when unknown).
    virtual int32_t GetGUITargetValue(ScriptingClassPtr klass) = 0;
    virtual void AddGUIBehaviour(ListNode<MonoBehaviour>& node) = 0;
    virtual int RunOnGUI(int layout, void* guiState, void* eventArgument0, void* eventArgument1, ScriptingMethodPtr method,
        int32_t instanceID) = 0;
    // A new, empty per-behaviour state record and its release.
    virtual void* CreateGUIState() = 0;
    virtual void DestroyGUIState(void* state) = 0;
};

// The script components whose OnRenderObject every rendering camera calls.
List<MonoBehaviour>& GetOnRenderObjectList();
