#pragma once
// Each test executable offers one GPU profile, set before EGL starts.
#include <gtest/gtest.h>

#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/Egl.h"

namespace host::gles::test
{
inline constexpr HostGpu kTestGpu = HostGpu::ORVAN_TEST_HOST_GPU;
inline constexpr bool kOffersEs3 = kTestGpu != HostGpu::Gles2;

class GlesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ConfigureHostGpu(kTestGpu)); }
    void TearDown() override { Context::SetCurrent(nullptr); }

    // A context of the best API offered, made current.
    static std::shared_ptr<Context> MakeCurrentContext()
    {
        auto context = Context::Create(kOffersEs3 ? 3 : 2);
        if (context && !Context::SetCurrent(context))
            return nullptr;
        return context;
    }
};
}
