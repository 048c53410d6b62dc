/*
 * Checks the child lookup offered to scripts, which reports a bad index through an exceptions
 * object passed in by the caller and returns null. A recorder stands in for that object, so the
 * kind and text of what was raised can be read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformScripting.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingScriptingExceptions.h"

using namespace orvan::test;

namespace
{
using TransformScriptingTest = TransformObjectTest;
}

// The scripting caller gets the child, or null and one OrvanException; nothing is logged, the
// managed layer reports what it raises.
TEST_F(TransformScriptingTest, GetChildOutOfBoundsRaisesAnEngineExceptionForTheScript)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* b = MakeTransformObject("b", r);

    struct Case
    {
        int index;
        Transform* expected;
    };
    // With two children, 0 and 1 are valid. 2 is the first index past the end, -1 lies below the
    // range and 1 << 30 far above it.
    for (const Case& c : {Case{0, a}, Case{1, b}, Case{2, nullptr}, Case{-1, nullptr}, Case{1 << 30, nullptr}})
    {
        // Recorder and log are new for each index, so a count of one cannot come from an earlier
        // pass.
        RecordingScriptingExceptions exceptions;
        LogCapture log;
        EXPECT_EQ(GetChildForScript(*r, c.index, exceptions), c.expected) << c.index;
        EXPECT_EQ(log.Count(), 0u) << c.index;
        if (c.expected != nullptr)
        {
            EXPECT_TRUE(exceptions.raised.empty()) << c.index;
            continue;
        }
        ASSERT_EQ(exceptions.raised.size(), 1u) << c.index;
        EXPECT_EQ(exceptions.raised[0].kind, "OrvanException");
        EXPECT_EQ(exceptions.raised[0].message, "Transform child out of bounds");
    }

    // A transform without children.
    RecordingScriptingExceptions exceptions;
    // Index 0 is out of bounds too when there are no children.
    EXPECT_EQ(GetChildForScript(*a, 0, exceptions), nullptr);
    ASSERT_EQ(exceptions.raised.size(), 1u);
    EXPECT_EQ(exceptions.raised[0].message, "Transform child out of bounds");
}
