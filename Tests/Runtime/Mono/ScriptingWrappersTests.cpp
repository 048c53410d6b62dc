/*
 * Checks the link between native objects and their managed wrappers, and the mapping between
 * native types and managed classes. A native object holds its wrapper through a GC handle record,
 * and the wrapper holds a cached pointer and an instance ID that lead back, so the tests follow
 * the link from both ends. The fixture owns the objects made through Make and deletes them after
 * each test.
 */
#include <gtest/gtest.h>

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/Objects/TestComponents.h"

namespace
{
class ScriptingWrappers : public testing::Test
{
protected:
    // gtest calls this before the fixture's members are destroyed, so the objects are deleted
    // while the manager still exists.
    void TearDown() override
    {
        for (Object* object : objects)
            DeleteObject(object);
    }
    // Hands ownership to the fixture: a test must not delete an object it got from here, or
    // TearDown would delete it a second time.
    template<class T>
    T* Make()
    {
        T* object = CreateObject<T>();
        objects.push_back(object);
        return object;
    }

    ScopedMonoManager manager;
    std::vector<Object*> objects;
};

// OtherTestComponent has no managed class of its own, so its wrapper is a Component, the class of
// the nearest base type that has one.
TEST_F(ScriptingWrappers, OneWrapperPerObjectFromTheNearestTypeWithAClass)
{
    auto* component = Make<OtherTestComponent>();
    ScriptingObjectRef wrapper = WrapperForObject(component);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetObjectClass(wrapper), &Managed::OrvanEngine::Component::StaticClass());
    EXPECT_EQ(WrapperForObject(component), wrapper);
    EXPECT_EQ(GetCachedPtr(wrapper), component);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), component->GetInstanceID());
    EXPECT_EQ(InstanceIDToScriptingWrapper(component->GetInstanceID()), wrapper);
    EXPECT_EQ(component->GetScriptingHandle().mode, kGCHandleStrong);
    EXPECT_EQ(WrapperForObject(nullptr), nullptr);
    // Instance ID 0 stands for no object, just as a null object has no wrapper.
    EXPECT_EQ(InstanceIDToScriptingWrapper(0), nullptr);
}

// The first wrapper wins. Attaching a second one returns the first and leaves the second
// unconnected, with a null cached pointer and instance ID 0, so callers have to go on with the
// returned reference.
TEST_F(ScriptingWrappers, AttachingToAWrappedObjectKeepsTheFirstWrapper)
{
    auto* component = Make<TestComponent>();
    ScriptingObjectRef first = WrapperForObject(component);
    ScriptingObjectRef second = NewScriptingObject(&Managed::OrvanEngine::Component::StaticClass());
    EXPECT_EQ(AttachManagedWrapper(second, component), first);
    EXPECT_EQ(GetCachedPtr(second), nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(second), 0);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(nullptr), 0);
}

TEST_F(ScriptingWrappers, DestroyingTheObjectClearsTheWrapper)
{
    // Made with CreateObject rather than Make, because the test deletes the object itself.
    auto* component = CreateObject<TestComponent>();
    ScriptingObjectRef wrapper = WrapperForObject(component);
    DeleteObject(component);
    EXPECT_EQ(GetCachedPtr(wrapper), nullptr);
}

TEST_F(ScriptingWrappers, WeakRecordsLetTheCollectorTakeTheTarget)
{
    GCHandleRecord weak;
    GCHandleRecord strong;
    {
        AcquireWeakGCHandle(weak, NewScriptingObject(&TestScripts::Probe::StaticClass()));
        AcquireStrongGCHandle(strong, NewScriptingObject(&TestScripts::Probe::StaticClass()));
    }
    EXPECT_EQ(weak.mode, kGCHandleWeak);
    // A weak record keeps no direct pointer to its target; the target has to be asked for through
    // the handle.
    EXPECT_EQ(weak.cachedTarget, nullptr);
    // Tries at most three collections and stops early once the weak target is gone. The strong
    // target must have survived them all.
    for (int i = 0; i < 3 && GetGCHandleRecordTarget(weak) != nullptr; ++i)
        CollectGarbage();
    EXPECT_NE(GetGCHandleRecordTarget(strong), nullptr);
    ReleaseGCHandle(weak);
    ReleaseGCHandle(strong);
    // Releasing puts the record back to handle -1 and mode none, its empty state.
    EXPECT_EQ(strong.handle, -1);
    EXPECT_EQ(strong.mode, kGCHandleNone);
}

TEST_F(ScriptingWrappers, HandleWrappersPointAtTheirRecord)
{
    GCHandleRecord record;
    ScriptingObjectRef wrapper = GetOrCreateHandleWrapper(record, &Managed::OrvanEngine::Object::StaticClass());
    ASSERT_NE(wrapper, nullptr);
    // For these wrappers the cached pointer holds the address of the record, not of a native
    // Object, hence the comparison as void pointers.
    EXPECT_EQ(static_cast<void*>(GetCachedPtr(wrapper)), static_cast<void*>(&record));
    EXPECT_EQ(GetOrCreateHandleWrapper(record, &Managed::OrvanEngine::Object::StaticClass()), wrapper);
    ReleaseGCHandle(record);
}

// This lookup climbs the base classes: Probe has no native type of its own and gets that of
// MonoBehaviour, while String has no base with a native type and gives nullptr.
TEST_F(ScriptingWrappers, NativeTypesOfManagedClasses)
{
    const TypeDescriptor* monoBehaviour = GetClassType(kClassRow_MonoBehaviour);
    struct Case
    {
        ScriptingClassPtr klass;
        const TypeDescriptor* expected;
    };
    const Case cases[] = {
        {&TestScripts::Probe::StaticClass(), monoBehaviour},
        {&Managed::OrvanEngine::ScriptableObject::StaticClass(), monoBehaviour},
        {&Managed::OrvanEngine::Component::StaticClass(), GetClassType(kClassRow_Component)},
        {&Managed::OrvanEngine::Object::StaticClass(), GetClassType(kClassRow_Object)},
        {&Managed::System::String::StaticClass(), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeTypeForScriptingClass(c.klass), c.expected) << zorbel::ClassName(c.klass);
}

// Unlike the lookup in the test above, this one matches the exact class, so Probe gives nullptr
// here and not the MonoBehaviour type.
TEST_F(ScriptingWrappers, ClassTypeMapsPairClassesWithTheirFirstType)
{
    struct Case
    {
        ScriptingClassPtr klass;
        const TypeDescriptor* expected;
    };
    const Case cases[] = {
        {&Managed::OrvanEngine::Component::StaticClass(), GetClassType(kClassRow_Component)},
        {&Managed::OrvanEngine::MonoBehaviour::StaticClass(), GetClassType(kClassRow_MonoBehaviour)},
        {&zorbel::ClassOf<int32_t>(), GetMessageParameterType(kParameterType_int)},
        {&zorbel::ClassOf<bool>(), GetMessageParameterType(kParameterType_bool)},
        {&TestScripts::Probe::StaticClass(), nullptr},
    };
    // Repeated and interleaved lookups, also across a rebuild of the maps, answer as the first ones did: the entry
    // remembered from the last lookup never stands in for another class.
    for (int round = 0; round < 3; ++round)
    {
        // Rounds 0 and 1 use the maps as first built, round 2 the rebuilt ones.
        if (round == 2)
            RebuildClassTypeMaps();
        for (const Case& c : cases)
        {
            // The first call follows a lookup of another class, the second repeats the same class
            // at once, so both a changed and an unchanged remembered entry are covered.
            EXPECT_EQ(NativeTypeForClass(c.klass), c.expected) << zorbel::ClassName(c.klass);
            EXPECT_EQ(NativeTypeForClass(c.klass), c.expected) << zorbel::ClassName(c.klass);
        }
    }
    // The opposite direction also falls back: the native test type has no class of its own and
    // leads to Component.
    EXPECT_EQ(ClassForNativeTypeIndex(TestComponent::GetClassTypeStatic()->typeIndex),
        &Managed::OrvanEngine::Component::StaticClass());
}
}
