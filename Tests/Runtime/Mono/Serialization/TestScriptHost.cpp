/*
 * Puts a small test component in the class table's MonoBehaviour row, so that script data can be
 * transferred without the real component. The host's link member holds the script and its fields;
 * the interface callbacks expose it to the runtime, and each transfer handles the Behaviour data
 * first and then the link.
 */
#include "Tests/Runtime/Mono/Serialization/TestScriptHost.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/ManagedRefTransfer.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ScriptingInterface.h"

namespace
{
TestScriptHost& AsHost(Object& object)
{
    return static_cast<TestScriptHost&>(object);
}

template<class TTransfer>
void TransferLink(TestScriptHost& host, TTransfer& transfer)
{
    // The script goes before the fields, so a read meets the script before the data laid out by
    // its class.
    TransferManagedRef(host, host.link, transfer, kManagedRefScript);
    TransferManagedRef(host, host.link, transfer, kManagedRefFields);
}

const ScriptComponentInterface kInterface = {
    [](const Object& component) {
        // A host without a script cache reports a null class.
        const MonoScriptCache* cache = static_cast<const TestScriptHost&>(component).link.GetScriptCache();
        return cache != nullptr ? reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(cache->klass)) : nullptr;
    },
    [](Object& component, ScriptingClass* klass, MonoScript* script) {
        TestScriptHost& host = AsHost(component);
        // A given script wins; klass is used only when script is null.
        if (script != nullptr)
            SetScriptByInstanceID(host.link, host, script->GetInstanceID(), nullptr);
        else
            SetScriptByClass(host.link, host, reinterpret_cast<ScriptingClassPtr>(klass), nullptr);
    },
    [](const Object&) { return false; },
    [](Object& host) -> SerializableManagedRef* { return &AsHost(host).link; },
};

const TypeAttribute kAttributes[] = {{&kScriptingInterfaceAttribute, &kInterface}};

ClassCode s_ClassCode = {kClassRow_MonoBehaviour, &ProduceObject<TestScriptHost>, static_cast<int32_t>(sizeof(TestScriptHost)),
    nullptr, nullptr, nullptr, kAttributes, 1, nullptr, TypeDescriptor(), nullptr};
ObjectClassDetail::Linker s_Linker(s_ClassCode);
}

const TypeDescriptor* TestScriptHost::GetClassTypeStatic()
{
    // Must name the same row as s_ClassCode.
    return GetClassType(kClassRow_MonoBehaviour);
}

void TestScriptHost::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferLink(*this, transfer);
}

void TestScriptHost::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferLink(*this, transfer);
}

void TestScriptHost::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    TransferLink(*this, transfer);
}

// Has to describe the data in the order TransferWrite stores it; sharing TransferLink keeps the
// two in step.
void TestScriptHost::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferLink(*this, transfer);
}

void TestScriptHost::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferLink(*this, transfer);
}
