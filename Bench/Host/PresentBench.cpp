// What capturing costs per frame on llvmpipe: clear and present a small-device-sized renderbuffer
// with a consumer that wants every frame (read-back through the frame sink), against the same
// frame with nobody wanting it. The baseline waits for the GPU as read-back does, so the ratio
// shows the read-back itself, not the wait for the clear.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/Egl.h"

namespace
{
using namespace host;

class SwitchableConsumer : public framesink::FrameConsumer
{
public:
    bool wanted = false;
    size_t bytes = 0;
    bool WantsFrame(int, uint64_t) const override { return wanted; }
    void Receive(const framesink::Frame& frame) override { bytes += frame.pixels.size(); }
};

void BM_PresentWithCaptureVsWithout(benchmark::State& state)
{
    gles::ConfigureHostGpu(gles::HostGpu::Auto);
    auto context = gles::Context::Create(3);
    if (!context || !gles::Context::SetCurrent(context))
        return state.SkipWithError("no GL ES 3 context");
    auto layer = std::make_shared<quartzcore::GlesLayer>();
    layer->SetBounds({{0, 0}, {320, 568}});
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    context->RenderbufferStorageFromLayer(layer);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glViewport(0, 0, 320, 568);

    auto consumer = std::make_shared<SwitchableConsumer>();
    framesink::HostFrameSink().AddConsumer(consumer);
    auto frame = [&] {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        context->PresentRenderbuffer();
    };
    orvan::bench::RunAgainstBaseline(
        state, 4,
        [&] {
            consumer->wanted = true;
            frame();
        },
        [&] {
            consumer->wanted = false;
            frame();
            glFinish();
        });
    framesink::HostFrameSink().RemoveConsumer(consumer.get());
    if (consumer->bytes == 0)
        state.SkipWithError("no frame was read back");
    gles::Context::SetCurrent(nullptr);
}
BENCHMARK(BM_PresentWithCaptureVsWithout)->Unit(benchmark::kMicrosecond);
}
