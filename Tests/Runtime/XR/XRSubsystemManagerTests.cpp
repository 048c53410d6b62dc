/*
 * Checks the order in which an XRSubsystemManager takes itself apart in its destructor. The fake
 * instances, descriptor and owned object append a line to s_Steps when they are shut down or
 * destroyed, and the two managed-state callbacks do the same, so one comparison covers the whole
 * sequence.
 */
#include "Runtime/XR/XRSubsystemManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::vector<std::string> s_Steps;

class Instance : public XRSubsystemInstance
{
public:
    Instance(const char* name, XRLibrary* library) : m_Name(name), m_Library(library) {}
    // The suffix appears only if the library still has its handle at this moment. The expected
    // "destroy first" without it shows that the handle is cleared before the instances are
    // destroyed.
    ~Instance() override
    {
        s_Steps.push_back(std::string("destroy ") + m_Name + (m_Library != nullptr && m_Library->GetHandle() != nullptr ? " (library held)" : ""));
    }
    void Shutdown() override { s_Steps.push_back(std::string("shutdown ") + m_Name); }
    XRLibrary* GetLibrary() override { return m_Library; }

private:
    const char* m_Name;
    XRLibrary* m_Library;
};

class Descriptor : public XRSubsystemDescriptor
{
public:
    ~Descriptor() override { s_Steps.push_back("destroy descriptor"); }
};

class Owned : public XROwnedObject
{
public:
    ~Owned() override { s_Steps.push_back("destroy owned"); }
};
}

TEST(XRSubsystemManagerTest, TeardownShutsEveryInstanceDownFirstAndClearsManagedStateAroundTheRest)
{
    s_Steps.clear();
    // Its address merely serves as a handle that is not null.
    int handle = 0;
    XRLibrary library;
    library.Set(&handle, &handle);
    {
        // The inner scope makes the destructor run before the checks, while library, declared
        // outside, is still there to be inspected.
        XRSubsystemManager manager;
        manager.clearManagedInstances = [] { s_Steps.push_back("clear managed instances"); };
        manager.clearManagedDescriptors = [] { s_Steps.push_back("clear managed descriptors"); };
        // The manager takes over these objects and destroys them, so the test must not delete
        // them.
        manager.instances.push_back(ORVAN_NEW(Instance, kMemVR, "first", &library));
        // An instance without a library has to pass through the same teardown.
        manager.instances.push_back(ORVAN_NEW(Instance, kMemVR, "second", nullptr));
        manager.descriptors.push_back(ORVAN_NEW(Descriptor, kMemVR));
        manager.ownedObjects.push_back(ORVAN_NEW(Owned, kMemVR));
    }
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"clear managed instances", "shutdown first", "shutdown second",
                           "destroy first", "destroy second", "destroy descriptor", "clear managed descriptors",
                           "destroy owned"}));
    EXPECT_EQ(library.GetHandle(), nullptr) << "the handle is forgotten, never unloaded";
}
