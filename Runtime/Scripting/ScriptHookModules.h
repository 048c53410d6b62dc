#pragma once
// What a script component asks of the optional IMGUI module (its interface, reached through the module
// slot; the audio module's is Runtime/Objects/IAudio.h), and the render-object list cameras walk. A
// module that is not part of the build leaves its slot null; the hooks then do nothing.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/ModuleInterfaces.h"

class MonoBehaviour;

struct ControlIDList;

// The engine's way to the immediate-mode GUI module, published while the module runs.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // Implementations override every member; the base gives the answers of an absent GUI module: no GUI ran, no class, no list.
    // Runs one behaviour's OnGUI in the current GUI pass; answers whether the event ended up used.
    virtual bool RunBehaviourOnGUI(int /*displayIndex*/, ControlIDList* /*controlIDs*/, int /*layoutType*/, int /*skinMode*/,
        ScriptingMethodPtr /*method*/, int32_t /*instanceID*/) { return false; }
    // Links the node at the tail of the GUI's behaviour list (unlinked first when already in a list).
    virtual void AddGUIBehaviour(ListNode<MonoBehaviour>& /*node*/) {}
    // The managed GUIStyle class, null while the managed GUI has none.
    virtual ScriptingClassPtr GetGUIStyleClass() { return nullptr; }
    // The display mask of the class's OnGUI: bit n lets it run for display n; 1 when unknown.
    virtual int32_t GetOnGUITargetDisplays(ScriptingClassPtr /*klass*/) { return 1; }
    // A behaviour's control-ID list, made empty on first request, and its release.
    virtual ControlIDList* CreateControlIDList() { return nullptr; }
    virtual void DestroyControlIDList(ControlIDList* /*list*/) {}
};

// The script components whose OnRenderObject every rendering camera calls.
List<MonoBehaviour>& GetOnRenderObjectList();
