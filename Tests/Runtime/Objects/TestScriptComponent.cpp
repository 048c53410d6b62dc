#include "Tests/Runtime/Objects/TestScriptComponent.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ScriptingHost.h"
#include "Runtime/Objects/ScriptingInterface.h"

namespace
{
TestScriptComponent& AsScript(Object& object)
{
    return static_cast<TestScriptComponent&>(object);
}

const ScriptComponentInterface kInterface = {
    [](const Object& component) { return static_cast<const TestScriptComponent&>(component).scriptClass; },
    [](Object& component, ScriptingClass* klass, MonoScript* script) {
        TestScriptComponent& self = AsScript(component);
        ++self.bindCount;
        self.boundScript = script;
        IScriptingHost* host = GetScriptingHost();
        self.scriptClass = script != nullptr && host != nullptr ? host->GetScriptClass(*script) : klass;
        if (TestScriptComponent::OnBind())
            TestScriptComponent::OnBind()(self);
    },
    [](const Object& component) { return static_cast<const TestScriptComponent&>(component).beingDestroyed; },
    nullptr,
};

const TypeAttribute kAttributes[] = {{&kScriptingInterfaceAttribute, &kInterface}};

// The code of the MonoBehaviour row in this test program.
ClassCode s_ClassCode = {kClassRow_MonoBehaviour, &ProduceObject<TestScriptComponent>, static_cast<int32_t>(sizeof(TestScriptComponent)),
    nullptr, nullptr, nullptr, kAttributes, 1, nullptr, TypeDescriptor(), nullptr};
ObjectClassDetail::Linker s_Linker(s_ClassCode);
}

const TypeDescriptor* TestScriptComponent::GetClassTypeStatic()
{
    return GetClassType(kClassRow_MonoBehaviour);
}

std::function<void(TestScriptComponent&)>& TestScriptComponent::OnBind()
{
    static std::function<void(TestScriptComponent&)> onBind;
    return onBind;
}
