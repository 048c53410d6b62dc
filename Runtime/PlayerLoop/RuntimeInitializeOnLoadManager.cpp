/*
 * Turns the recorded index lists into calls of static managed methods. The deserialised tables
 * hold assembly names, namespaces, classes and methods, and the order lists refer to them by
 * index, so RunList resolves each entry step by step before handing four names to the invoker. The
 * class hooks register a callback with scene loading, which runs the before-load phase when the
 * first scene arrives. That run needs both the global manager and an installed invoker; if either
 * is absent, no method is called.
 */
#include "Runtime/PlayerLoop/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(RuntimeInitializeOnLoadManager, &RuntimeInitializeOnLoadManager::InitializeClass, nullptr,
                      &RuntimeInitializeOnLoadManager::CleanupClass)

namespace
{
// The scene manager's loading mode of the first scene the player loads.
constexpr int kFirstSceneLoadingMode = 2;

// Borrowed, not owned: nothing here deletes it, so whoever installs an invoker must set null
// before destroying it.
IRuntimeInitializeMethodInvoker* s_MethodInvoker = nullptr;

// Bounds-checked lookup, since the indices come from loaded data. With three elements, 2 yields
// the last one, while 3 or -1 yields null.
template<class T>
const T* At(const dynamic_array<T>& array, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= array.size())
        return nullptr;
    return &array[static_cast<size_t>(index)];
}
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_AssemblyNames(label)
    , m_NamespaceNames(label)
    , m_ClassInfos(label)
    , m_ClassMethodInfos(label)
    , m_BeforeOrvanMethodExecutionOrders(label)
    , m_AfterOrvanMethodExecutionOrders(label)
    , m_BeforeMethodExecutionOrders(label)
    , m_AfterMethodExecutionOrders(label)
{
}

// One field list serves writing, reading, converting and the type tree, so the four cannot drift
// apart in order or naming. Changing a name or the sequence changes the serialised layout.
template<class TTransfer>
void RuntimeInitializeOnLoadManager::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Transfer(m_BeforeOrvanMethodExecutionOrders, "m_BeforeOrvanMethodExecutionOrders");
    transfer.Transfer(m_AfterOrvanMethodExecutionOrders, "m_AfterOrvanMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
}

// The base class goes first here and in the other three overrides, so its data precedes these
// fields whichever way the transfer runs.
void RuntimeInitializeOnLoadManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void RuntimeInitializeOnLoadManager::RunInitializeOnLoadMethods(bool beforeSceneLoad, IRuntimeInitializeMethodInvoker& invoker) const
{
    if (beforeSceneLoad)
    {
        RunList(m_BeforeOrvanMethodExecutionOrders, invoker);
        RunList(m_BeforeMethodExecutionOrders, invoker);
    }
    else
    {
        RunList(m_AfterOrvanMethodExecutionOrders, invoker);
        RunList(m_AfterMethodExecutionOrders, invoker);
    }
}

// Entry 4, for example, selects m_ClassMethodInfos[4]; if its classIndex is 1, m_ClassInfos[1]
// supplies the class name and the indices of the assembly and namespace. The list position alone
// decides the order; orderNumber is not consulted.
void RuntimeInitializeOnLoadManager::RunList(const OrderList& order, IRuntimeInitializeMethodInvoker& invoker) const
{
    // A method may load more data; walk a copy of the list.
    const OrderList copy(order);
    for (int32_t index : copy)
    {
        const RuntimeInitializeMethodInfo* method = At(m_ClassMethodInfos, index);
        const RuntimeInitializeClassInfo* klass = method != nullptr ? At(m_ClassInfos, method->classIndex) : nullptr;
        // Covers a bad method index too, because klass stays null when method is null.
        if (klass == nullptr)
            continue;
        const core::string* assembly = At(m_AssemblyNames, klass->assemblyNameIndex);
        const core::string* nameSpace = At(m_NamespaceNames, klass->namespaceIndex);
        if (assembly == nullptr || nameSpace == nullptr)
            continue;
        // The result is ignored, so a method that cannot be found does not keep later entries from
        // running.
        invoker.InvokeStaticMethod(assembly->c_str(), nameSpace->c_str(), klass->className.c_str(), method->methodName.c_str());
    }
}

// Paired with CleanupClass, which must unregister the same function pointer.
void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Register(&RunBeforeSceneLoadMethodsCallback);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Unregister(&RunBeforeSceneLoadMethodsCallback);
}

void SetRuntimeInitializeMethodInvoker(IRuntimeInitializeMethodInvoker* invoker)
{
    s_MethodInvoker = invoker;
}

IRuntimeInitializeMethodInvoker* GetRuntimeInitializeMethodInvoker()
{
    return s_MethodInvoker;
}

void RunBeforeSceneLoadMethodsCallback(int, AwakeFromLoadQueue& loadedObjects, int loadingMode)
{
    if (loadingMode != kFirstSceneLoadingMode)
        return;
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr();
    if (manager == nullptr)
        return;
    if (!manager->GetBeforeMethodExecutionOrders().empty())
        loadedObjects.EnsureTransformHierarchies();
    // Looked up at call time, so an invoker installed after the callback was registered still
    // counts.
    if (IRuntimeInitializeMethodInvoker* invoker = GetRuntimeInitializeMethodInvoker())
        manager->RunInitializeOnLoadMethods(true, *invoker);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    return dynamic_object_cast<RuntimeInitializeOnLoadManager>(GetGlobalManager(kRuntimeInitializeOnLoadManagerIndex));
}
