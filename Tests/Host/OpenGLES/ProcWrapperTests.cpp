// The ios-like extension set, the GL thread check and presenting to another display, on real Mesa.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "GlesTestSetup.h"
#include "Host/FrameSink/MemoryObserver.h"
#include "Host/Foundation/Log.h"
#include "Host/OpenGLES/ExtensionFilter.h"
#include "Host/OpenGLES/ProcWrappers.h"
#include "Host/OpenGLES/ResolveProc.h"

using namespace host::gles;
using host::gles::test::GlesTest;

namespace
{
class HostGlesWrappers : public GlesTest
{
protected:
    // The extension set and the thread check are process-wide, so both go back to their defaults
    // here; otherwise the next test would resolve filtered or checked functions.
    void TearDown() override
    {
        ConfigureExtensionSet(ExtensionSet::Mesa);
        ConfigureThreadCheck(false);
        GlesTest::TearDown();
    }
};

// Splits an extension string at spaces. Null gives an empty list, and double or trailing spaces
// add no empty words: "A  B " gives A and B. The closing null counts as a separator, so the last
// word is stored before the loop ends.
std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text ? text : ""; ; ++p)
    {
        if (*p == ' ' || *p == '\0')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*p == '\0')
                break;
        }
        else
            word += *p;
    }
    return words;
}
}

// Compares two contexts, one made with the driver's full list and one made after the narrower set
// is configured. Names may disappear between them but none may be added.
TEST_F(HostGlesWrappers, TheIosLikeSetOnlyNarrowsWhatTheDriverReports)
{
    auto mesa = MakeCurrentContext();
    ASSERT_NE(mesa, nullptr);
    // This is the yardstick for the filtered list, so it must be read before the set is changed.
    const std::vector<std::string> driver = mesa->ExtensionList();
    ASSERT_TRUE(std::count(driver.begin(), driver.end(), "GL_KHR_debug")) << "Mesa reports KHR_debug";
    Context::SetCurrent(nullptr);

    ConfigureExtensionSet(ExtensionSet::IosLike);
    auto context = MakeCurrentContext();
    ASSERT_NE(context, nullptr);
    const auto& reported = context->ExtensionList();
    EXPECT_FALSE(context->HasExtension("GL_KHR_debug"));
    // Shows that the filter lets something through; an empty list would pass the loop below
    // unnoticed.
    EXPECT_TRUE(context->HasExtension("GL_EXT_texture_format_BGRA8888"));
    for (const std::string& name : reported)
    {
        EXPECT_TRUE(std::count(driver.begin(), driver.end(), name)) << name << " is not the driver's";
        EXPECT_TRUE(ExtensionAllowed(name)) << name;
    }
    EXPECT_FALSE(std::count(reported.begin(), reported.end(), "GL_APPLE_framebuffer_multisample"))
        << "never claims what the driver lacks";

    // The engine's own queries see the same list, and the filtered extensions' functions are gone.
    auto getString = reinterpret_cast<PFNGLGETSTRINGPROC>(ResolveProc("glGetString"));
    ASSERT_NE(getString, nullptr);
    // Compared as whole lists, so the order of the names has to match as well.
    EXPECT_EQ(Words(reinterpret_cast<const char*>(getString(GL_EXTENSIONS))), reported);
    // Other string names must pass through the wrapper unchanged.
    EXPECT_STREQ(reinterpret_cast<const char*>(getString(GL_VERSION)),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // Belongs to GL_KHR_debug, which the set leaves out. An engine that looks functions up without
    // reading the extension list must not find it either.
    EXPECT_EQ(ResolveProc("glDebugMessageCallbackKHR"), nullptr);
    // Counting extensions and reading them by index came with ES 3.0.
    if (context->GlVersion() >= 30)
    {
        auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(ResolveProc("glGetIntegerv"));
        auto getStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(ResolveProc("glGetStringi"));
        ASSERT_NE(getIntegerv, nullptr);
        ASSERT_NE(getStringi, nullptr);
        GLint count = -1;
        // Engines loop up to this count, so it has to be the filtered size, not the driver's.
        getIntegerv(GL_NUM_EXTENSIONS, &count);
        ASSERT_EQ(count, GLint(reported.size()));
        for (GLint i = 0; i < count; ++i)
            EXPECT_EQ(reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, GLuint(i))), reported[size_t(i)]);
        // The driver's list is longer by at least GL_KHR_debug, so this index could still name a
        // driver extension. The wrapper must refuse it by the filtered count.
        EXPECT_EQ(getStringi(GL_EXTENSIONS, GLuint(count)), nullptr);
        EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE)) << "past the end is the driver's error";
        // A query that has nothing to do with extensions writes four values here, and the wrapper
        // must pass it on without an error.
        GLint viewport[4] = {};
        getIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(HostGlesWrappers, TheThreadCheckReportsCallsWithoutACurrentContext)
{
    auto context = MakeCurrentContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ResolveProc("glClear"), reinterpret_cast<ProcAddress>(&glClear)) << "off: the driver's own";
    ConfigureThreadCheck(true);
    // Resolved again after the switch is on, because a pointer fetched earlier leads straight to
    // the driver and stays unchecked.
    auto clear = reinterpret_cast<PFNGLCLEARPROC>(ResolveProc("glClear"));
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(ResolveProc("glBindFramebuffer"));
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(bindFramebuffer, nullptr);
    EXPECT_NE(clear, reinterpret_cast<PFNGLCLEARPROC>(&glClear));
    EXPECT_EQ(ResolveProc("glClearColor"), reinterpret_cast<ProcAddress>(&glClearColor)) << "not a checked call";

    // The capture starts before the calls and also has to see messages logged by the other thread.
    host::foundation::LogCaptureScope capture;
    clear(GL_COLOR_BUFFER_BIT);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(capture.Messages().empty()) << "the owning thread is fine";
    // A new thread starts with no current context. The join must come before the messages are
    // read, so that both calls have finished.
    std::thread([&] {
        clear(GL_COLOR_BUFFER_BIT);
        bindFramebuffer(GL_FRAMEBUFFER, 0);
    }).join();
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{
                  "glClear called on a thread with no current GL ES context; the call does nothing",
                  "glBindFramebuffer called on a thread with no current GL ES context; the call does nothing"}));
}

// Ticks and frame counts are kept for each screen, so presenting a layer of display 1 must leave
// the count of display 0 alone.
TEST_F(HostGlesWrappers, ALayerOnAnotherDisplayPresentsToThatScreen)
{
    auto context = MakeCurrentContext();
    ASSERT_NE(context, nullptr);
    auto layer = std::make_shared<host::quartzcore::GlesLayer>();
    // No scale is set, so the 4x2 points are expected to become as many pixels.
    layer->SetBounds({{0, 0}, {4, 2}});
    layer->SetDisplayIndex(1);
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(context->RenderbufferStorageFromLayer(layer));

    auto observer = std::make_shared<host::framesink::MemoryObserver>();
    auto& sink = host::framesink::HostFrameSink();
    sink.AddConsumer(observer);
    const uint64_t mainBefore = sink.PresentedFrames(0);
    const uint64_t externalBefore = sink.PresentedFrames(1);
    ASSERT_TRUE(context->PresentRenderbuffer());
    // Removed before the checks below, because a failing ASSERT leaves the test at once. The
    // frames stay readable in the observer.
    sink.RemoveConsumer(observer.get());

    EXPECT_EQ(sink.PresentedFrames(0), mainBefore);
    EXPECT_EQ(sink.PresentedFrames(1), externalBefore + 1);
    auto frames = observer->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].screen, 1);
    // The tick is that of screen 1. With 10 frames on screen 0 and none on screen 1, it would be
    // 1, not 11.
    EXPECT_EQ(frames[0].tick, externalBefore + 1);
    EXPECT_EQ(frames[0].width, 4);
}
