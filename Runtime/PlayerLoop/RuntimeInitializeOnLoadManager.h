#pragma once
// The static methods managed code marked to run when the first scene loads, as the build recorded
// and ordered them: engine-class and game-class lists for before the scene's objects wake and for
// after the scene has loaded. Loaded with the global managers, read-only after.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"

class AwakeFromLoadQueue;

struct RuntimeInitializeClassInfo
{
    int32_t assemblyNameIndex = 0;
    int32_t namespaceIndex = 0;
    core::string className;
    int32_t numOfMethods = 0;
    int32_t methodIndex = 0;
    bool isOrvanClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(assemblyNameIndex, "m_AssemblyNameIndex");
        transfer.Transfer(namespaceIndex, "m_NamespaceIndex");
        transfer.Transfer(className, "m_ClassName");
        transfer.Transfer(numOfMethods, "m_NumOfMethods");
        transfer.Transfer(methodIndex, "m_MethodIndex");
        transfer.Transfer(isOrvanClass, "m_IsOrvanClass");
        transfer.Align();
    }
};

struct RuntimeInitializeMethodInfo
{
    int32_t classIndex = 0;
    core::string methodName;
    int32_t orderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(classIndex, "m_ClassIndex");
        transfer.Transfer(methodName, "m_MethodName");
        transfer.Transfer(orderNumber, "m_OrderNumber");
    }
};

// Finds and invokes the recorded methods; the scripting host provides it.
class IRuntimeInitializeMethodInvoker
{
public:
    virtual ~IRuntimeInitializeMethodInvoker() = default;
    // Implementations override every member; the base gives the answer of no scripting: nothing invoked.
    // Runs the static method with that name (any parameter count) of the class, with no
    // arguments; a managed exception is logged. False when the class or method is not found.
    virtual bool InvokeStaticMethod(const char* /*assemblyName*/, const char* /*namespaceName*/, const char* /*className*/, const char* /*methodName*/) { return false; }
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager)
public:
    using StringList = dynamic_array<core::string>;
    using OrderList = dynamic_array<int32_t>;

    RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode);

    // Hook the before-awake phase into scene loading, and take it out again.
    static void InitializeClass();
    static void CleanupClass();

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Runs one phase: the engine-class list, then the game-class list, in recorded order.
    // Entries whose indices, class or method cannot be resolved are skipped.
    void RunInitializeOnLoadMethods(bool beforeSceneLoad, IRuntimeInitializeMethodInvoker& invoker) const;

    StringList& GetAssemblyNames() { return m_AssemblyNames; }
    StringList& GetNamespaceNames() { return m_NamespaceNames; }
    dynamic_array<RuntimeInitializeClassInfo>& GetClassInfos() { return m_ClassInfos; }
    dynamic_array<RuntimeInitializeMethodInfo>& GetClassMethodInfos() { return m_ClassMethodInfos; }
    OrderList& GetBeforeOrvanMethodExecutionOrders() { return m_BeforeOrvanMethodExecutionOrders; }
    OrderList& GetAfterOrvanMethodExecutionOrders() { return m_AfterOrvanMethodExecutionOrders; }
    OrderList& GetBeforeMethodExecutionOrders() { return m_BeforeMethodExecutionOrders; }
    OrderList& GetAfterMethodExecutionOrders() { return m_AfterMethodExecutionOrders; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void RunList(const OrderList& order, IRuntimeInitializeMethodInvoker& invoker) const;

    StringList m_AssemblyNames;
    StringList m_NamespaceNames;
    dynamic_array<RuntimeInitializeClassInfo> m_ClassInfos;
    dynamic_array<RuntimeInitializeMethodInfo> m_ClassMethodInfos;
    OrderList m_BeforeOrvanMethodExecutionOrders;
    OrderList m_AfterOrvanMethodExecutionOrders;
    OrderList m_BeforeMethodExecutionOrders;
    OrderList m_AfterMethodExecutionOrders;
};

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();

// The scripting host installs its invoker when it starts and removes it (null) when it stops;
// without one, no recorded method runs.
void SetRuntimeInitializeMethodInvoker(IRuntimeInitializeMethodInvoker* invoker);
IRuntimeInitializeMethodInvoker* GetRuntimeInitializeMethodInvoker();

// Called by scene loading after a scene's objects are read and before they wake. Only the first
// scene's load runs the before-load methods; the transforms are given their hierarchies first
// when game methods will run, so those methods can use them.
void RunBeforeSceneLoadMethodsCallback(int scene, AwakeFromLoadQueue& loadedObjects, int loadingMode);
