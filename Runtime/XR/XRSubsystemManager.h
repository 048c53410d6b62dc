#pragma once
// The module-level records of XR subsystems: plug-in libraries, subsystem descriptors and
// instances. Nothing in this player adds to them; the teardown order still matters, since the
// managed side holds wrappers of instances and descriptors that must be cleared around it.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

// A plug-in library handle. Forgetting it never unloads the library.
class XRLibrary
{
public:
    XRLibrary() = default;
    virtual ~XRLibrary() { Reset(); }
    XRLibrary(const XRLibrary&) = delete;
    XRLibrary& operator=(const XRLibrary&) = delete;

    void Set(void* handle, void* companion)
    {
        m_Handle = handle;
        m_Companion = companion;
    }
    void Reset()
    {
        if (m_Handle != nullptr)
        {
            m_Handle = nullptr;
            m_Companion = nullptr;
        }
    }
    void* GetHandle() const { return m_Handle; }

private:
    void* m_Handle = nullptr;
    void* m_Companion = nullptr;
};

struct XRLibraryRecord
{
    core::string name;
    core::string path;
    core::string entryPoint;
    core::string version;
    XRLibrary library;
};

class XROwnedObject
{
public:
    virtual ~XROwnedObject() = default;
};

class XRSubsystemDescriptor : public XROwnedObject
{
};

class XRSubsystemInstance : public XROwnedObject
{
public:
    virtual void Shutdown() = 0;
    // The library the instance came from; null when none.
    virtual XRLibrary* GetLibrary() { return nullptr; }
};

class XRSubsystemManager
{
public:
    XRSubsystemManager();
    // Clears the managed instances, shuts every instance down before destroying any, frees
    // libraries and descriptors, clears the managed descriptors, then frees the rest.
    ~XRSubsystemManager();
    XRSubsystemManager(const XRSubsystemManager&) = delete;
    XRSubsystemManager& operator=(const XRSubsystemManager&) = delete;

    dynamic_array<XRLibraryRecord*> libraries;
    dynamic_array<XROwnedObject*> ownedObjects;
    dynamic_array<XRSubsystemDescriptor*> descriptors;
    dynamic_array<void*> firstPlainArray;
    dynamic_array<void*> secondPlainArray;
    dynamic_array<XRSubsystemInstance*> instances;
    dynamic_array<void*> lastPlainArray;

    // The managed clean-up calls; replaceable so a test can see their place in the teardown.
    void (*clearManagedInstances)();
    void (*clearManagedDescriptors)();
};

// The managed calls of the teardown, made only while the scripting manager exists.
void ClearManagedXRSubsystemInstances();
void ClearManagedXRSubsystemDescriptors();

// The VR device shim: nothing reads it in this player; it lives from start-up to shutdown.
class IVRDeviceShim
{
public:
    virtual ~IVRDeviceShim() = default;
};
