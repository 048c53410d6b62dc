/*
 * Builds the empty XR subsystem lists and takes them down in a fixed order, calling into managed
 * code at two points. The destructor reaches those calls through two function pointers, which the
 * constructor aims at the functions defined here. Both go through one helper that quietly does
 * nothing when the class table or the method is missing.
 */
#include "Runtime/XR/XRSubsystemManager.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/XR/XRScriptingClasses.h"

namespace
{
void CallXRModuleStatic(ScriptingMethodPtr XRScriptingClasses::*entry)
{
    const XRScriptingClasses* classes = GetXRScriptingClasses();
    if (classes != nullptr && classes->*entry != nullptr)
        CallManagedMethodWithoutArguments(classes->*entry, nullptr, 0);
}

template <typename T>
void DestroyAll(dynamic_array<T*>& list)
{
    for (T* object : list)
        ORVAN_DELETE(object, kMemVR);
    // The elements are already deleted here, so emptying the list keeps it from holding dangling
    // pointers.
    list.clear_dealloc();
}
}

void ClearManagedXRSubsystemInstances()
{
    CallXRModuleStatic(&XRScriptingClasses::internal_SubsystemInstances_Internal_ClearManagedInstances);
}

void ClearManagedXRSubsystemDescriptors()
{
    CallXRModuleStatic(&XRScriptingClasses::internal_SubsystemDescriptors_Internal_ClearManagedDescriptors);
}

XRSubsystemManager::XRSubsystemManager()
    : libraries(kMemVR)
    , ownedObjects(kMemVR)
    , descriptors(kMemVR)
    , firstPlainArray(kMemVR)
    , secondPlainArray(kMemDynamicArray)
    , instances(kMemVR)
    , lastPlainArray(kMemDynamicArray)
    , clearManagedInstances(&ClearManagedXRSubsystemInstances)
    , clearManagedDescriptors(&ClearManagedXRSubsystemDescriptors)
{
}

XRSubsystemManager::~XRSubsystemManager()
{
    if (clearManagedInstances != nullptr)
        clearManagedInstances();
    // Every instance is shut down before any is destroyed: one may still talk to another.
    for (XRSubsystemInstance* instance : instances)
        instance->Shutdown();
    for (XRSubsystemInstance* instance : instances)
    {
        // The library is reached through the instance, so it must be reset before the instance is
        // deleted. Reset only forgets the stored handles.
        if (XRLibrary* library = instance->GetLibrary())
            library->Reset();
        ORVAN_DELETE(instance, kMemVR);
    }
    instances.clear_dealloc();
    DestroyAll(libraries);
    DestroyAll(descriptors);
    firstPlainArray.clear_dealloc();
    secondPlainArray.clear_dealloc();
    if (clearManagedDescriptors != nullptr)
        clearManagedDescriptors();
    DestroyAll(ownedObjects);
    lastPlainArray.clear_dealloc();
}
