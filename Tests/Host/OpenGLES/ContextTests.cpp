// Contexts, share groups, the per-thread current context and name resolution on real Mesa.
#include <GLES3/gl3.h>

#include <thread>

#include "GlesTestSetup.h"
#include "Host/OpenGLES/ResolveProc.h"

using namespace host::gles;
using host::gles::test::GlesTest;
using host::gles::test::kOffersEs3;

namespace
{
class HostGlesContext : public GlesTest
{
};
}

TEST_F(HostGlesContext, ContextsExistOnlyForOfferedApis)
{
    struct Case
    {
        int api;
        bool made;
        int version;    // the driver's ES version seen by the context
    };
    // With ES 3 offered, Mesa runs an API-2 context as ES 3.0; without it, as ES 2.0.
    const Case cases[] = {
        {3, kOffersEs3, 30},
        {2, true, kOffersEs3 ? 30 : 20},
        {1, false, 0},
        {4, false, 0},
    };
    for (const Case& c : cases)
    {
        auto context = Context::Create(c.api);
        ASSERT_EQ(context != nullptr, c.made) << "API " << c.api;
        if (!context)
            continue;
        EXPECT_EQ(context->Api(), c.api);
        ASSERT_TRUE(Context::SetCurrent(context));
        EXPECT_EQ(context->GlVersion(), c.version) << "API " << c.api;
        EXPECT_EQ(Context::Current(), context);
        ASSERT_TRUE(Context::SetCurrent(nullptr));
    }
    EXPECT_FALSE(ConfigureHostGpu(HostGpu::None)) << "the offer is fixed once EGL has started";
}

TEST_F(HostGlesContext, TheCurrentContextIsPerThread)
{
    auto mainContext = MakeCurrentContext();
    ASSERT_NE(mainContext, nullptr);
    auto workerContext = Context::Create(mainContext->Api(), mainContext->GetSharegroup());
    ASSERT_NE(workerContext, nullptr);

    std::shared_ptr<Context> seenAtStart, seenAfterSet;
    bool clearedOnWorker = false;
    std::thread worker([&] {
        seenAtStart = Context::Current();
        Context::SetCurrent(workerContext);
        seenAfterSet = Context::Current();
        glClearColor(0, 0, 0, 0);
        clearedOnWorker = glGetError() == GL_NO_ERROR;
        Context::SetCurrent(nullptr);
    });
    worker.join();
    EXPECT_EQ(seenAtStart, nullptr);
    EXPECT_EQ(seenAfterSet, workerContext);
    EXPECT_TRUE(clearedOnWorker);
    EXPECT_EQ(Context::Current(), mainContext);
}

TEST_F(HostGlesContext, AShareGroupSharesObjectsAndOutlivesItsFirstContext)
{
    auto first = MakeCurrentContext();
    ASSERT_NE(first, nullptr);
    auto group = first->GetSharegroup();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glFinish();
    Context::SetCurrent(nullptr);
    first.reset();

    // The first context is gone; a new member still joins the group and sees its objects.
    auto second = Context::Create(kOffersEs3 ? 3 : 2, group);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSharegroup(), group);
    ASSERT_TRUE(Context::SetCurrent(second));
    EXPECT_TRUE(glIsTexture(texture));

    // A context of a new group does not see them.
    auto stranger = Context::Create(second->Api());
    ASSERT_NE(stranger, nullptr);
    EXPECT_NE(stranger->GetSharegroup(), group);
    ASSERT_TRUE(Context::SetCurrent(stranger));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(HostGlesContext, NamesResolveOnlyWhenTheContextOffersThem)
{
    EXPECT_EQ(ResolveProc("glClear"), nullptr) << "no current context";
    auto context = MakeCurrentContext();
    ASSERT_NE(context, nullptr);
    const int version = context->GlVersion();

    struct Case
    {
        const char* name;
        bool offered;
    };
    const Case cases[] = {
        {"glClear", true},
        {"glBindVertexArray", version >= 30},
        {"glDispatchCompute", version >= 31},    // Mesa exports it, but not for this context
        {"glBlendBarrier", version >= 32},
        {"glBindVertexArrayOES", context->HasExtension("GL_OES_vertex_array_object")},
        {"glEGLImageTargetTexture2DOES", context->HasExtension("GL_OES_EGL_image")},
        {"glFramebufferFetchBarrierQCOM", context->HasExtension("GL_QCOM_shader_framebuffer_fetch_noncoherent")},
        {"glNotAGlFunction", false},    // EGL would hand out a stub
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveProc(c.name) != nullptr, c.offered) << c.name;
    EXPECT_EQ(ResolveProc(nullptr), nullptr);

    // A resolved core function is the real one.
    auto clearColor = reinterpret_cast<PFNGLCLEARCOLORPROC>(ResolveProc("glClearColor"));
    ASSERT_NE(clearColor, nullptr);
    clearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(colour[1], 0.5f);

    EXPECT_EQ(CoreVersionOf("glTexStorage2D"), 30);
    EXPECT_STREQ(ExtensionOf("glTexStorage2DEXT"), "GL_EXT_texture_storage");
}
