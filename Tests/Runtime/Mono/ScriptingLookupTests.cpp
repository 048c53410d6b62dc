/*
 * Checks how managed classes, methods and common classes are found by name, and how strings,
 * arrays and lists cross between native and managed code. Results are compared by pointer with
 * what StaticClass() returns for the expected class, so a hit means the very same class object and
 * nullptr means the lookup must fail. The TEST_F cases each run against their own
 * ScopedMonoManager from the fixture. The last test uses plain TEST and touches only value
 * helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingLookup.h"
#include "Zorbel/Corlib/List.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace
{
class ScriptingLookup : public testing::Test
{
protected:
    // gtest builds a new fixture object for each TEST_F, so this member is constructed before the
    // test body runs and destroyed after it; no test sees the manager of another.
    ScopedMonoManager manager;
};

TEST_F(ScriptingLookup, FindsClassesByAssemblyWithTheFallbackOnlyForTheFacade)
{
    struct Case
    {
        // Given with or without the .dll ending: the two TestScripts rows must find the same
        // class.
        const char* assembly;
        const char* ns;
        const char* name;
        ScriptingClassPtr expected;
    };
    const Case cases[] = {
        {"mscorlib.dll", "System", "String", &Managed::System::String::StaticClass()},
        {"TestScripts.dll", "Tests", "Probe", &TestScripts::Probe::StaticClass()},
        {"TestScripts", "Tests", "Probe", &TestScripts::Probe::StaticClass()},
        // Index 0 falls back to the module assemblies (type 2 or 4) ...
        {"OrvanEngine.dll", "OrvanEngine", "Object", &Managed::OrvanEngine::Object::StaticClass()},
        {"OrvanEngine.dll", "OrvanEngine", "ModuleOnly", &TestScripts::ModuleOnly::StaticClass()},
        // ... but naming a module that lacks the class does not.
        {"OrvanEngine.CoreModule.dll", "OrvanEngine", "ModuleOnly", nullptr},
        // Type 0 assemblies are not searched by the fallback.
        {"OrvanEngine.dll", "Tests", "Probe", nullptr},
        {"Unknown.dll", "Tests", "Probe", nullptr},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // assembly and class name tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(FindClassInAssembly(c.assembly, c.ns, c.name), c.expected) << c.assembly << " " << c.name;
}

// Each name after a slash is looked up among the nested types of the class before it, so
// Probe/Inner/Deep takes two steps down from Tests.Probe.
TEST_F(ScriptingLookup, NestedPathsNameNestedTypesOnly)
{
    EXPECT_EQ(FindScriptingClass("TestScripts.dll", "Tests", "Probe/Inner"), &TestScripts::Probe::Inner::StaticClass());
    EXPECT_EQ(FindScriptingClass("TestScripts.dll", "Tests", "Probe/Inner/Deep"), &TestScripts::Probe::Inner::Deep::StaticClass());
    // A top-level class of that name exists, but it is not nested in Probe.
    EXPECT_EQ(FindScriptingClass("TestScripts.dll", "Tests", "Probe/ProbeChild"), nullptr);
    // A missing middle step ends the walk with nullptr; Deep is not looked for in Probe instead.
    EXPECT_EQ(FindScriptingClass("TestScripts.dll", "Tests", "Probe/Missing/Deep"), nullptr);
}

// Five lookups fail here but only four messages are expected. FindScriptingClass reports a miss
// through its return value alone, while the Require functions and both corlib lookups also log an
// error.
TEST_F(ScriptingLookup, RequireAndCorlibLookupsPostTheirErrors)
{
    // Must exist before the first lookup, since the comparison below covers the complete list of
    // messages, in the order of the calls.
    orvan::test::LogCapture log;
    EXPECT_EQ(RequireScriptingClass("TestScripts.dll", "Tests", "Probe/Nope"), nullptr);
    EXPECT_EQ(RequireScriptingMethod("TestScripts.dll", "Tests", "Probe", "Nope"), nullptr);
    EXPECT_EQ(FindCorlibClass("System", "Nope"), nullptr);
    EXPECT_EQ(FindCorlibMethod("System", "String", "Nope"), nullptr);
    EXPECT_EQ(FindScriptingClass("TestScripts.dll", "Tests", "Nope"), nullptr);
    const std::vector<std::string> expected = {
        "Unable to find type [TestScripts.dll]Tests.Probe/Nope",
        "Unable to find method Nope in [TestScripts.dll]Tests.Probe",
        "Unable to find corlib type System.Nope",
        "Unable to find method Nope in corlib System.String",
    };
    EXPECT_EQ(log.Messages(), expected);
    // Together with the list above this means that all four messages were logged as errors, not as
    // warnings or plain output.
    EXPECT_EQ(log.CountOfType(LogType_Error), expected.size());
}

// The caller gives no namespace here. ModuleOnly is found although the first test names it under
// OrvanEngine, whereas Probe, which lives in the Tests namespace of a type 0 assembly, is not.
TEST_F(ScriptingLookup, ModuleAssemblyLookupTriesTheEngineNamespaces)
{
    EXPECT_EQ(FindClassInModuleAssemblies("MonoBehaviour", "Core"), &Managed::OrvanEngine::MonoBehaviour::StaticClass());
    EXPECT_EQ(FindClassInModuleAssemblies("ModuleOnly", "Test"), &TestScripts::ModuleOnly::StaticClass());
    EXPECT_EQ(FindClassInModuleAssemblies("Probe", "Core"), nullptr);
}

// Runs one method name, Pick, through the count and flag combinations. Asking for count 0 and
// passing kSearchParameterlessOnly are not interchangeable: both find a Pick without parameters,
// but isInstance is expected to be false for the first and true for the second.
TEST_F(ScriptingLookup, MethodSearchFlags)
{
    ScriptingClassPtr probe = &TestScripts::Probe::StaticClass();
    ScriptingClassPtr child = &TestScripts::ProbeChild::StaticClass();
    struct Case
    {
        ScriptingClassPtr klass;
        int count;
        int flags;
        int expectedParameters;   // -1: nothing found
        // Not looked at when expectedParameters is -1, because the loop leaves such a row early.
        bool expectedInstance;
    };
    const Case cases[] = {
        {probe, kAnyParameterCount, 0, 1, false},                          // the first "Pick" in declaration order
        {probe, kAnyParameterCount, kSearchParameterlessOnly, 0, true},
        {probe, kAnyParameterCount, kSearchInstanceMethodsOnly, 0, true},
        {probe, kAnyParameterCount, kSearchStaticMethodsOnly, 1, false},
        {probe, 0, 0, 0, false},
        {probe, 2, 0, -1, false},
        {child, 0, 0, 0, false},                                           // found in the base class
        {child, 0, kDontSearchBaseClasses, -1, false},
    };
    for (const Case& c : cases)
    {
        ScriptingMethodSearchResult found = FindScriptingMethod(c.klass, "Pick", c.count, c.flags);
        if (c.expectedParameters < 0)
        {
            EXPECT_EQ(found.method, nullptr);
            continue;
        }
        // ASSERT leaves the test at once, so MethodParamCount is not handed a null method.
        ASSERT_NE(found.method, nullptr) << c.flags;
        EXPECT_EQ(zorbel::MethodParamCount(found.method), c.expectedParameters) << c.flags;
        EXPECT_EQ(found.isInstance, c.expectedInstance) << c.flags;
    }
}

// A parameter type list filters the overloads of the class the search starts in. When none fits,
// the search goes on to the base class with name and count only, so a caller that passes types can
// still get a method whose parameter has another type.
TEST_F(ScriptingLookup, ParameterTypesAreCheckedOnlyInTheClassItself)
{
    ScriptingClassPtr child = &TestScripts::ProbeChild::StaticClass();
    // kDontSearchBaseClasses makes sure that this is the child's own overload, which the typed
    // search below must then find again.
    ScriptingMethodPtr echo = FindScriptingMethod(child, "Pick", 1, kDontSearchBaseClasses).method;
    ASSERT_NE(echo, nullptr);
    ScriptingTypePtr stringType = zorbel::MethodParamType(echo, 0);
    EXPECT_EQ(FindScriptingMethod(child, "Pick", 1, 0, &stringType).method, echo);
    // An int parameter matches neither the child's overload nor, with types, ... but the base is searched untyped.
    ScriptingTypePtr intType = zorbel::ClassType(&zorbel::ClassOf<int32_t>());
    // Count 1 with an int type rejects the child's overload, and the untyped search of the base
    // then returns the one-parameter Pick of Probe.
    ScriptingMethodPtr inBase = FindScriptingMethod(child, "Pick", 1, 0, &intType).method;
    ASSERT_NE(inBase, nullptr);
    EXPECT_EQ(zorbel::MethodClass(inBase), &TestScripts::Probe::StaticClass());
}

// Answer is not declared in ProbeChild itself but is reachable through its bases, which is why
// kDontSearchBaseClasses makes the search fail.
TEST_F(ScriptingLookup, HierarchyAndBetweenSearches)
{
    ScriptingClassPtr child = &TestScripts::ProbeChild::StaticClass();
    EXPECT_NE(FindMethodInHierarchy(child, "Answer", 0), nullptr);
    EXPECT_EQ(FindMethodInHierarchy(child, "Answer", kDontSearchBaseClasses), nullptr);
    // The class given last is a bound that is not searched itself: with MonoBehaviour as the bound
    // Probe is still covered and Answer is found, with Probe as the bound it is not.
    EXPECT_NE(FindMethodBetween("Answer", child, &Managed::OrvanEngine::MonoBehaviour::StaticClass()), nullptr);
    EXPECT_EQ(FindMethodBetween("Answer", child, &TestScripts::Probe::StaticClass()), nullptr);
    // A null class is a valid argument and gives a null result.
    EXPECT_EQ(FindScriptingMethodByName(nullptr, "Answer"), nullptr);
}

// Nothing is looked up first: the common classes must already be there once the fixture has built
// its manager.
TEST_F(ScriptingLookup, CommonClassesAreFilledAtDomainLoad)
{
    EXPECT_TRUE(manager.AwakeMessages().empty());
    const CommonScriptingClasses& common = manager.Get().GetCommonClasses();
    EXPECT_EQ(common.engineImage, zorbel::ClassImage(&Managed::OrvanEngine::Object::StaticClass()));
    EXPECT_EQ(common.string, &Managed::System::String::StaticClass());
    ASSERT_NE(common.floatSingleArray, nullptr);
    // ArrayClassOf must give the same pointer again for the same element class, so array classes
    // can be compared by address like other classes.
    EXPECT_EQ(common.floatSingleArray, zorbel::ArrayClassOf(common.floatSingle, 1));
    EXPECT_NE(common.iEnumeratorMoveNext, nullptr);
    EXPECT_NE(common.iDisposableDispose, nullptr);
    EXPECT_NE(common.fixedBufferAttribute, nullptr);
}

TEST(ScriptingValues, StringsArraysAndListHelpers)
{
    EXPECT_EQ(ManagedStringToUtf8(nullptr), "");
    // Both lengths must come back whole. The first character differs from the rest, so a result
    // that lost its beginning cannot pass for the right one.
    for (size_t length : {499u, 500u})
    {
        std::string text(length, 'x');
        text[0] = 'y';
        EXPECT_EQ(ManagedStringToUtf8(NewManagedString(text.c_str())), text.c_str());
    }
    // The length argument cuts the source: 3 of the 6 characters are taken.
    EXPECT_EQ(ManagedStringToUtf8(NewManagedStringLen("abcdef", 3)), "abc");
    EXPECT_EQ(GetScriptingArrayLength(nullptr), 0u);
    ScriptingArrayPtr array = NewScriptingArray(&Managed::System::Object::StaticClass(), 3);
    ScriptingObjectRef element = NewManagedString("e");
    SetScriptingArrayElementRef(array, 2, element);
    EXPECT_EQ(GetScriptingArrayLength(array), 3u);
    // The last argument is the element size, 8 bytes for a reference, so index 2 lies 16 bytes
    // after the first element. Reading there must give what the setter stored.
    EXPECT_EQ(*static_cast<ScriptingObjectRef*>(ScriptingArrayElementAddress(array, 2, 8)), element);
    ScriptingClassPtr list = &zorbel::ClassOf<Managed::System::Collections::Generic::List<int32_t>>();
    EXPECT_TRUE(IsGenericList(list));
    EXPECT_FALSE(IsGenericDictionary(list));
    ASSERT_NE(GetListItemsField(list), nullptr);
    EXPECT_STREQ(zorbel::FieldName(GetListItemsField(list)), "_items");
    // A class that is not a generic list gives null instead of a field.
    EXPECT_EQ(GetListItemsField(&TestScripts::Probe::StaticClass()), nullptr);
}
}
