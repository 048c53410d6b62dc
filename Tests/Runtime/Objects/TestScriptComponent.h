#pragma once
// Stands in for the script component class (MonoBehaviour) in these tests: a Behaviour that
// carries the scripting-interface attribute and remembers the script it was bound to.
#include <functional>

#include "Runtime/Objects/Behaviour.h"

struct ScriptingClass;
class MonoScript;

class TestScriptComponent : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(TestScriptComponent)
public:
    TestScriptComponent(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}

    ScriptingClass* scriptClass = nullptr;
    MonoScript* boundScript = nullptr;
    bool beingDestroyed = false;
    int bindCount = 0;
    // Runs inside the binding, as script code would.
    static std::function<void(TestScriptComponent&)>& OnBind();
};
