// Renderbuffer storage from a layer, and present through the frame sink, on real Mesa.
#include <GLES3/gl3.h>

#include "GlesTestSetup.h"
#include "Host/FrameSink/MemoryObserver.h"
#include "Host/Foundation/Log.h"

using namespace host::gles;
using host::framesink::HostFrameSink;
using host::framesink::MemoryObserver;
using host::gles::test::GlesTest;
using host::quartzcore::GlesLayer;

namespace
{
// Reads one integer of GL state. A rejected query writes nothing, so the start value of -1 keeps a
// failure from looking like binding 0.
GLint Integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// A current context with a 16x8-pixel renderbuffer backed by a layer and cleared to one colour.
class HostGlesPresent : public GlesTest
{
protected:
    // Order matters: the context must be current before any GL call, and the renderbuffer must be
    // bound before it can take storage from the layer. The framebuffer is complete only once that
    // storage exists.
    void SetUp() override
    {
        m_Context = MakeCurrentContext();
        ASSERT_NE(m_Context, nullptr);
        m_Layer = std::make_shared<GlesLayer>();
        m_Layer->SetBounds({{0, 0}, {8, 4}});
        // Bounds are in points and the scale turns them into pixels: 8x4 points at 2.0 give the
        // 16x8 pixels that the viewport and the tests use.
        m_Layer->SetContentsScale(2.0);
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        ASSERT_TRUE(m_Context->RenderbufferStorageFromLayer(m_Layer));
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, 16, 8);
        // In 8-bit channels this is 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153, with
        // alpha 255.
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The frame sink outlives the test, so the observer is taken out here, even when an ASSERT
    // ended the test early. The base class then releases the current context.
    void TearDown() override
    {
        if (m_Observer)
            HostFrameSink().RemoveConsumer(m_Observer.get());
        GlesTest::TearDown();
    }
    // Registers an observer with the frame sink; an empty filter takes every frame. Call it at
    // most once in a test, because TearDown removes just the observer held in m_Observer.
    std::shared_ptr<MemoryObserver> Observe(MemoryObserver::Filter filter = {})
    {
        m_Observer = std::make_shared<MemoryObserver>(std::move(filter));
        HostFrameSink().AddConsumer(m_Observer);
        return m_Observer;
    }

    std::shared_ptr<Context> m_Context;
    std::shared_ptr<GlesLayer> m_Layer;
    GLuint m_Renderbuffer = 0;
    GLuint m_Framebuffer = 0;
    std::shared_ptr<MemoryObserver> m_Observer;
};
}

TEST_F(HostGlesPresent, StorageTakesTheLayerSizeInRgba8)
{
    GLint width = 0, height = 0, format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(format, GL_RGBA8);
    // The link goes both ways: the layer knows the name of the renderbuffer it backs, and reports
    // 0 once unlinked.
    EXPECT_EQ(m_Layer->AttachedRenderbuffer(), m_Renderbuffer);
}

// Read-back has to change framebuffer and pixel-pack state to fetch the image. The test sets
// unusual values first, so a binding that was reset to its default instead of restored shows up as
// a difference.
TEST_F(HostGlesPresent, PresentHandsTheImageToAnObserverAndRestoresEveryBinding)
{
    auto observer = Observe();
    // Bindings an engine might hold while presenting, all different from what read-back uses.
    GLuint other[2] = {};
    glGenFramebuffers(2, other);
    GLuint packBuffer = 0;
    const bool es3 = m_Context->GlVersion() >= 30;
    // From ES 3.0 on, GL_FRAMEBUFFER sets both the draw and the read binding, so the read binding
    // is changed after it. Neither framebuffer has an attachment, so the image has to come from
    // the renderbuffer itself.
    glBindFramebuffer(GL_FRAMEBUFFER, other[0]);
    // These targets and settings exist from ES 3.0 on; using them on an ES 2.0 context would raise
    // a GL error that the last check would find.
    if (es3)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, other[1]);
        glGenBuffers(1, &packBuffer);
        // While a pack buffer is bound, glReadPixels takes its pointer as an offset into that
        // buffer, so read-back has to unbind it to reach ordinary memory.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer);
        glPixelStorei(GL_PACK_ROW_LENGTH, 3);
        glPixelStorei(GL_PACK_SKIP_ROWS, 1);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 2);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 8);

    // Counted from here, because earlier tests may have presented to the same sink.
    const uint64_t before = HostFrameSink().PresentedFrames(0);
    ASSERT_TRUE(m_Context->PresentRenderbuffer());

    auto frames = observer->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].tick, before + 1);
    EXPECT_EQ(frames[0].width, 16);
    EXPECT_EQ(frames[0].height, 8);
    // The first and last pixels and one between them would expose a wrong size or row stride, such
    // as one taken from the pack row length of 3 set above.
    for (auto [x, y] : {std::pair{0, 0}, {15, 7}, {7, 3}})
        EXPECT_EQ(frames[0].PixelAt(x, y), (std::array<uint8_t, 4>{51, 102, 153, 255})) << x << "," << y;

    EXPECT_EQ(Integer(GL_RENDERBUFFER_BINDING), GLint(m_Renderbuffer));
    EXPECT_EQ(Integer(GL_PACK_ALIGNMENT), 8);
    if (es3)
    {
        EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(other[0]));
        EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), GLint(other[1]));
        EXPECT_EQ(Integer(GL_PIXEL_PACK_BUFFER_BINDING), GLint(packBuffer));
        EXPECT_EQ(Integer(GL_PACK_ROW_LENGTH), 3);
        EXPECT_EQ(Integer(GL_PACK_SKIP_ROWS), 1);
        EXPECT_EQ(Integer(GL_PACK_SKIP_PIXELS), 2);
    }
    else
    {
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), GLint(other[0]));
    }
    // Covers both the present and the queries above, since GL keeps an error until it is read.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(HostGlesPresent, FramesNobodyWantsAreOnlyCounted)
{
    // The filter sees the frame's tick before delivery. Four ticks in a row hold two even ones
    // wherever they start: after 5 frames they are 6, 7, 8 and 9, and the observer gets 6 and 8.
    auto observer = Observe([](int, uint64_t tick) { return tick % 2 == 0; });
    const uint64_t before = HostFrameSink().PresentedFrames(0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_Context->PresentRenderbuffer());
    EXPECT_EQ(HostFrameSink().PresentedFrames(0), before + 4);
    auto frames = observer->Frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& frame : frames)
        EXPECT_EQ(frame.tick % 2, 0u);
}

// Goes through the refusals one after another, each changing a little more state, so the steps
// can't be reordered without changing the expected messages.
TEST_F(HostGlesPresent, PresentFailsWithoutALiveLinkedLayer)
{
    auto observer = Observe();
    host::foundation::LogCaptureScope capture;
    // Unlinked through a null layer.
    ASSERT_TRUE(m_Context->RenderbufferStorageFromLayer(nullptr));
    // Taking storage from a null layer succeeds and clears the old layer's side of the link too.
    EXPECT_EQ(m_Layer->AttachedRenderbuffer(), 0u);
    EXPECT_FALSE(m_Context->PresentRenderbuffer());
    // Linked to a layer that is gone.
    {
        // The context must not keep the layer alive: once this block drops its pointer, presenting
        // fails just as if no layer had been linked.
        auto shortLived = std::make_shared<GlesLayer>();
        shortLived->SetBounds({{0, 0}, {2, 2}});
        ASSERT_TRUE(m_Context->RenderbufferStorageFromLayer(shortLived));
    }
    EXPECT_FALSE(m_Context->PresentRenderbuffer());
    // No renderbuffer bound.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // m_Layer is still alive, so the missing binding is the sole reason for this refusal.
    EXPECT_FALSE(m_Context->RenderbufferStorageFromLayer(m_Layer));
    // Not the current context.
    Context::SetCurrent(nullptr);
    // No renderbuffer is bound either, yet the expected message names the context, so that
    // condition is tested first.
    EXPECT_FALSE(m_Context->PresentRenderbuffer());

    const std::string rb = std::to_string(m_Renderbuffer);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Presenting renderbuffer " + rb + ", which has no storage from a layer",
                                        "Presenting renderbuffer " + rb + ", which has no storage from a layer",
                                        "Renderbuffer storage from a layer needs a bound renderbuffer",
                                        "Presenting a renderbuffer needs its context current"}));
    // A refused present must not reach the sink, not even as an empty frame.
    EXPECT_TRUE(observer->Frames().empty());
}
