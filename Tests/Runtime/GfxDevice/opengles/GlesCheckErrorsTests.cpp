/*
 * Queues GL errors in a recording GL, calls CheckErrors and compares its result with what was
 * logged and what is still queued. True means nothing was found, false that at least one error was
 * taken and reported. Each test opens its own LogCapture just before the call, so its counts cover
 * that call alone.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Tests/Support/GLES/RecordingGL.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;
using orvan::test::RecordingGL;

namespace
{
// The newline belongs to the text, as lines are matched whole.
const char kOverflowLine[] = "GLES: error count exceeds 10, stop reporting errors\n";

size_t OverflowLines(const LogCapture& log)
{
    size_t count = 0;
    for (const auto& print : log.ConsolePrints())
        count += print.second == kOverflowLine ? 1 : 0;
    return count;
}

struct ErrorsFixture : testing::Test
{
    // Runs after both members exist; gl is declared first so that it is in place before api looks
    // up its entry points.
    ErrorsFixture() { api.LoadEntryPoints(kGlesLevelES3); }
    RecordingGL gl;
    GlesApi api;
};
}

TEST_F(ErrorsFixture, NoErrorIsTrueAndLogsNothing)
{
    LogCapture log;
    EXPECT_TRUE(api.CheckErrors("Frame", "file.cpp", 10));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ErrorsFixture, EachErrorHasItsTextAfterTheMessage)
{
    struct Row { GLenum error; const char* text; };
    const Row rows[] = {
        {GL_INVALID_ENUM, "GL_INVALID_ENUM: enum argument out of range"},
        {GL_INVALID_VALUE, "GL_INVALID_VALUE: Numeric argument out of range"},
        {GL_INVALID_OPERATION, "GL_INVALID_OPERATION: Operation illegal in current state"},
        {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow"},
        {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow"},
        {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY: Not enough memory left to execute command"},
        {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command"},
        {0x1234, "Unknown error"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        LogCapture log;
        // The same error is queued twice to show that repeats are reported one by one, not merged.
        gl.PushError(row.error);
        gl.PushError(row.error);
        EXPECT_FALSE(api.CheckErrors("Draw", "draw.cpp", 42));
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_EQ(log.Entries()[0].message, std::string("Draw: ") + row.text);
        EXPECT_EQ(log.Entries()[0].mode, 2);
        EXPECT_EQ(log.Entries()[0].file, "draw.cpp");
        EXPECT_EQ(log.Entries()[0].line, 42);
        EXPECT_EQ(log.Entries()[1].message, std::string("Draw: ") + row.text);
    }
    LogCapture log;
    gl.PushError(GL_INVALID_ENUM);
    // With a null message the text stands alone, without the ": " separator.
    EXPECT_FALSE(api.CheckErrors(nullptr, "x.cpp", 1));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GL_INVALID_ENUM: enum argument out of range"});
}

TEST_F(ErrorsFixture, ReportingStopsAfterTheEleventhError)
{
    // Both counts pass the limit: 11 errors are logged, then the console line ends the loop. With
    // 12 queued, 12 - 11 = 1 stays behind; with 11, none does.
    for (int pending : {12, 11})
    {
        SCOPED_TRACE(pending);
        for (int i = 0; i < pending; ++i)
            gl.PushError(GL_INVALID_VALUE);
        LogCapture log;
        EXPECT_FALSE(api.CheckErrors("Upload", "u.cpp", 7));
        EXPECT_EQ(log.Count(), 11u);
        EXPECT_EQ(OverflowLines(log), 1u);
        EXPECT_EQ(log.ConsolePrints().back().second, kOverflowLine);
        EXPECT_EQ(gl.PendingErrors(), static_cast<size_t>(pending - 11));
        // Empties the queue, or the error left from the round of 12 would be counted in the round
        // of 11.
        while (gl.PendingErrors() > 0)
            gl.PopError();
    }
    LogCapture log;
    // Ten is the last count reported without the overflow line.
    for (int i = 0; i < 10; ++i)
        gl.PushError(GL_INVALID_VALUE);
    EXPECT_FALSE(api.CheckErrors("Upload", "u.cpp", 7));
    EXPECT_EQ(log.Count(), 10u);
    EXPECT_EQ(OverflowLines(log), 0u);
}

TEST(GlesCheckErrors, WithoutGetErrorThereIsNothingToReport)
{
    // No load has run on this object, so CheckErrors must return true without a GL error query.
    GlesApi api;
    EXPECT_TRUE(api.CheckErrors("x", "y.cpp", 1));
}
