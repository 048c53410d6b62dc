/*
 * Checks the rules by which managed arguments reach the engine: arrays are borrowed in place,
 * strings are converted, and a null self or argument raises a managed exception. The first two
 * tests call the helpers directly, one measuring allocations, the other reading the text of the
 * raised exception through the fixture's Raised. The last three walk the table from
 * DeclaredWrappers, looking up the engine names in the registration and testing how the names are
 * spelt. No test leaves state for another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Zorbel/InternalCall.h"

namespace
{
using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

using BindingConventionTest = BindingTest;

TEST_F(BindingConventionTest, ArraysAreLentWithoutCopyingAndStringsConvertOnce)
{
    Ref<Array<float>> values = Array<float>::New(3);
    values[1] = 2.5f;
    {
        // The counter starts after the managed array exists, so it covers just the borrowing and
        // the use of the view.
        orvan::test::AllocationCounter counter;
        dynamic_array<float> view = BorrowManagedArray<float>(reinterpret_cast<ScriptingArrayPtr>(values.Object()));
        ASSERT_EQ(view.size(), 3u);
        EXPECT_EQ(view.capacity(), 3u);
        EXPECT_FALSE(view.owns_data());
        EXPECT_EQ(view.data(), values->Data());
        // Written through the view and read back from the managed array after the view is gone.
        // That shows both that the storage is shared and that ending the view leaves the array
        // intact.
        view[2] = 7.0f;
        EXPECT_EQ(counter.Allocations(), 0);
    }
    EXPECT_EQ(values[2], 7.0f);
    // A null array and one of length zero must look the same to the engine: an empty view with a
    // null data pointer.
    for (ScriptingArrayPtr empty : {static_cast<ScriptingArrayPtr>(nullptr), reinterpret_cast<ScriptingArrayPtr>(Array<float>::New(0).Object())})
    {
        dynamic_array<float> view = BorrowManagedArray<float>(empty);
        EXPECT_TRUE(view.empty());
        EXPECT_EQ(view.data(), nullptr);
    }
    // The length check is inclusive: three elements hold 3 but not 4. Null counts as too short and
    // does not raise.
    EXPECT_TRUE(ManagedArrayHolds(reinterpret_cast<ScriptingArrayPtr>(values.Object()), 3));
    EXPECT_FALSE(ManagedArrayHolds(reinterpret_cast<ScriptingArrayPtr>(values.Object()), 4));
    EXPECT_FALSE(ManagedArrayHolds(nullptr, 1));

    // Null stays distinguishable from an empty string through CStrOrNull, while Str turns it into
    // an empty one for callers that don't care.
    ManagedStringArg none(nullptr);
    EXPECT_EQ(none.CStrOrNull(), nullptr);
    EXPECT_EQ(none.Str(), "");
    ManagedStringArg text(String::FromUtf8("caf\u00e9").Get());
    // Counting starts once the argument is built, so neither of the two reads below may allocate.
    // The equal pointers show that the second read reuses the first one's buffer. The accented
    // letter takes two bytes in UTF-8, so the text also exercises a non-ASCII conversion.
    orvan::test::AllocationCounter counter;
    const char* first = text.CStrOrNull();
    EXPECT_STREQ(first, "caf\u00e9");
    EXPECT_EQ(text.CStrOrNull(), first);
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST_F(BindingConventionTest, SelfAndArgumentChecksRaiseBeforeTheEngineIsReached)
{
    Ref<Managed::OrvanEngine::GameObject> gameObject = zorbel::New<Managed::OrvanEngine::GameObject>(String::FromUtf8("G"));
    Track(gameObject);
    EXPECT_EQ(RequireEngineObject(gameObject.Object()), GetCachedPtr(gameObject.Object()));
    // Describe puts ": " after the class name even when the message is empty, hence the trailing
    // blank. A parameter name follows the message in brackets, without a blank.
    EXPECT_EQ(Raised([] { RequireEngineObject(nullptr); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([] { RequireEngineObjectArgument(nullptr, "mesh"); }), "ArgumentNullException: Value cannot be null.(mesh)");
    EXPECT_EQ(Raised([] { RequireNativeHandle(nullptr); }), "ArgumentNullException: Value cannot be null.(_orvan_self)");
    ExceptionSlot slot;
    // The slot stores an exception instead of throwing it: both calls return, and RaiseIfSet
    // throws later. The first one stored wins, so "second" is dropped.
    slot.RaiseOrvanException("first");
    slot.RaiseIndexOutOfRange("second");
    EXPECT_EQ(Raised([&] { slot.RaiseIfSet(); }), "OrvanException: first");
}

// Every engine wrapper in this program binds: its name is registered with the signature the wrapper declares.
TEST_F(BindingConventionTest, EveryEngineWrapperBindsToItsRegistration)
{
    // Failing names are collected so that a single run reports the whole list instead of stopping
    // at the first.
    std::vector<std::string> unbound;
    size_t checked = 0;
    for (const zorbel::DeclaredWrapper& wrapper : zorbel::DeclaredWrappers())
    {
        const std::string name = wrapper.fullName;
        if (name.rfind("OrvanEngine.", 0) != 0 && name.rfind("Orvan.", 0) != 0)
            continue;
        ++checked;
        // The signature tag goes into the lookup with the name, so the name alone is not what is
        // being asked for.
        if (zorbel::LookupInternalCall(wrapper.fullName, wrapper.signatureTag) == nullptr)
            unbound.push_back(name);
    }
    // Without a lower bound, an empty table would leave nothing unbound and the test would pass
    // without checking anything.
    EXPECT_GT(checked, 150u);
    EXPECT_EQ(unbound, std::vector<std::string>{});
}

// The names carry the managed parameter list: full type names, no blanks, "&" for by-address values.
TEST_F(BindingConventionTest, TheCoreClassesWrappersCarryTheirParameterLists)
{
    // The trailing "::" ends the class name, so "OrvanEngine.Object::" does not match a longer
    // class name that starts the same way. The SceneManagement entry ends in a dot instead and
    // takes in the whole namespace.
    const std::vector<std::string> classes = {"OrvanEngine.Object::", "OrvanEngine.GameObject::",
        "OrvanEngine.Component::", "OrvanEngine.Behaviour::", "OrvanEngine.MonoBehaviour::",
        "OrvanEngine.ScriptableObject::", "OrvanEngine.Mathf::", "OrvanEngine.NoAllocHelpers::",
        "OrvanEngine.Debug::", "OrvanEngine.DebugLogHandler::", "OrvanEngine.Resources::",
        "OrvanEngine.SceneManagement.", "OrvanEngine.Gizmos::", "OrvanEngine.JsonUtility::", "OrvanEngine.Application::",
        "OrvanEngine.Camera::", "OrvanEngine.Transform::", "OrvanEngine.RectTransform::", "OrvanEngine.AnimationCurve::",
        "OrvanEngine.Gradient::", "OrvanEngine.Bounds::", "OrvanEngine.Matrix4x4::", "OrvanEngine.Quaternion::",
        "OrvanEngine.SystemInfo::", "OrvanEngine.QualitySettings::", "OrvanEngine.SortingLayer::",
        "OrvanEngine.PlayerConnectionInternal::", "Orvan.Collections.LowLevel.Unsafe.UnsafeUtility::",
        "OrvanEngine.Screen::", "OrvanEngine.Cursor::", "OrvanEngine.Handheld::", "OrvanEngine.Display::",
        "OrvanEngine.Random::", "OrvanEngine.Time::", "OrvanEngine.Coroutine::", "OrvanEngine.AsyncOperation::"};
    size_t checked = 0;
    for (const zorbel::DeclaredWrapper& wrapper : zorbel::DeclaredWrappers())
    {
        const std::string name = wrapper.fullName;
        bool core = false;
        for (const std::string& prefix : classes)
            core = core || name.rfind(prefix, 0) == 0;
        // The spelling checks below apply to any declared wrapper that has a parameter list.
        // Having a list at all is demanded of the core classes alone.
        const size_t open = name.find('(');
        if (open != std::string::npos)
        {
            EXPECT_EQ(name.back(), ')') << name;
            EXPECT_EQ(name.find(' '), std::string::npos) << name;
            // The first closing bracket must also be the last character, which rules out text
            // after the list and a second bracket inside it.
            EXPECT_EQ(name.find(')'), name.size() - 1) << name;
        }
        if (!core)
            continue;
        ++checked;
        EXPECT_NE(open, std::string::npos) << name;
    }
    EXPECT_GT(checked, 180u);
}

TEST_F(BindingConventionTest, NestedTypesJoinWithASlashAndOnlyTheMethodFollowsTheColons)
{
    // The rule is tried on hand-written names first, so that a rule which accepts everything
    // cannot pass over the real table unnoticed.
    const struct
    {
        const char* name;
        bool wellFormed;
    } names[] = {
        {"OrvanEngine.ParticleSystem/MainModule::SetLoop", true},
        {"OrvanEngine.Transform::get_position_Injected", true},
        {"OrvanEngine.ParticleSystem::MainModule::SetLoop", false},
        {"OrvanEngine.Transform.get_position", false},
        {"OrvanEngine.Behaviour::set_enabled(System.Boolean)", true},
    };
    auto wellFormed = [](const std::string& fullName) {
        // The parameter list, when there is one, holds dotted type names of its own.
        const std::string name = fullName.substr(0, fullName.find('('));
        // The name needs exactly one "::" and no dot after it.
        // "OrvanEngine.ParticleSystem::MainModule::SetLoop" fails on its second "::", and
        // "OrvanEngine.Transform.get_position" has none. Cutting at the bracket matters for
        // "set_enabled(System.Boolean)", whose dot would otherwise count against it.
        const size_t colons = name.find("::");
        return colons != std::string::npos && name.find("::", colons + 2) == std::string::npos
            && name.find('.', colons) == std::string::npos;
    };
    for (const auto& n : names)
        EXPECT_EQ(wellFormed(n.name), n.wellFormed) << n.name;
    for (const zorbel::DeclaredWrapper& wrapper : zorbel::DeclaredWrappers())
    {
        if (std::string(wrapper.fullName).rfind("Orvan", 0) == 0)
        {
            EXPECT_TRUE(wellFormed(wrapper.fullName)) << wrapper.fullName;
        }
    }
}
}
