// The GUI tests' process: the managed runtime with the engine's images and the GUI test scripts, started once; per
// test a scripting manager over the engine, GUI and test assemblies and the GUI module started for the test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/IMGUI/GUIDispatcher.h"
#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Misc/GUIInputEvent.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Exception.h"

class GameObject;
class MonoBehaviour;
class MonoManager;
class MonoScript;
namespace zorbel { struct Class; }

class IMGUITest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with the script; the script joins the GUI's behaviour list.
    MonoBehaviour* AddScript(const char* name, const zorbel::Class& klass);
    MonoBehaviour* AddProbe(const char* name, bool usesLayout = true);

    GUIDispatcher& Dispatcher() { return *GetGUIDispatcher(); }
    GUIDisplayState& Display(int index = 0) { return *GetGUIDisplayState(index); }

    MonoManager* manager = nullptr;
    FatalExceptionFlagOverride fatal{false};
    std::vector<int32_t> objectIDs;
    std::vector<MonoScript*> scripts;
};

GUIInputEvent MakeGUIEvent(int32_t type, int32_t display = 0);

// Whether the call raised a managed exception of exactly that class.
template<class E, class F>
bool RaisesExactly(F&& call)
{
    try
    {
        call();
    }
    catch (const zorbel::ManagedException& e)
    {
        return e.Get()->klass_ == &E::StaticClass();
    }
    return false;
}
GUIInputEvent MakeKeyDown(uint16_t keyCode, int32_t modifiers = 0);
