/*
 * Copies and resolves between framebuffers, and also sets draw buffers and reads the bit depths of
 * the bound framebuffer. Blit does the copying and puts the previous bindings back; Resolve is the
 * same-size case built on it. Index 0 of the framebuffer bindings is the draw target and index 1
 * the read target.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

#ifndef GL_SCALED_RESOLVE_NICEST_EXT
#define GL_SCALED_RESOLVE_NICEST_EXT 0x90BB
#endif
#ifndef GL_COVERAGE_BUFFERS_NV
#define GL_COVERAGE_BUFFERS_NV 0x8ED3
#endif

namespace
{
constexpr int kReadBufferLeaveAlone = 1;
constexpr int kReadBufferBack = 2;
}

void GlesApi::Blit(const GlesContextObject& source, int readBufferKind, const GlesContextObject& destination, const GlesContextObject& intermediate,
                   const int sourceOrigin[2], const int sourceSize[2], const int destinationOrigin[2], const int destinationSize[2], int maskKind)
{
    if (glBlitFramebuffer == nullptr)
        return;
    const GlesContextObject previousDraw = m_FramebufferBindings[0];
    const GlesContextObject previousRead = m_FramebufferBindings[1];

    // The source is bound for drawing first because GL_SAMPLES describes the draw framebuffer.
    BindFramebuffer(0, source.name, source.context);
    const bool multisampled = GetInteger(GL_SAMPLES) != 0;
    const bool sameSize = sourceSize[0] == destinationSize[0] && sourceSize[1] == destinationSize[1];
    const GLenum filter = sameSize ? GL_NEAREST : (multisampled ? GL_SCALED_RESOLVE_NICEST_EXT : GL_LINEAR);

    // The read buffer belongs to the bound read framebuffer, so it is fetched before the source
    // replaces the previous one.
    const GLint previousReadBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(1, source.name, source.context);
    // Framebuffer 0 has no colour attachments to read from, so the back buffer is chosen whatever
    // the caller asked for.
    if (readBufferKind != kReadBufferLeaveAlone)
        Call(glReadBuffer, static_cast<GLenum>(TranslateReadBuffer(source.name == 0 ? kReadBufferBack : readBufferKind)));

    const GLbitfield mask = TranslateBlitMask(maskKind);
    const GLint sx0 = sourceOrigin[0], sy0 = sourceOrigin[1], sx1 = sx0 + sourceSize[0], sy1 = sy0 + sourceSize[1];
    const GLint dx0 = destinationOrigin[0], dy0 = destinationOrigin[1], dx1 = dx0 + destinationSize[0], dy1 = dy0 + destinationSize[1];
    // One blit is enough unless a multisampled source must also be scaled and the driver cannot do
    // both at once. For example, 1920x1080 with 4 samples to 960x540 then takes the two-step path,
    // while an equal-sized target does not.
    if (sameSize || Caps().gles.hasMultisampleBlitScaled || !multisampled)
    {
        BindFramebuffer(0, destination.name, destination.context);
        glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    }
    else
    {
        // Resolve at the source size first, then scale the resolved copy.
        BindFramebuffer(0, intermediate.name, intermediate.context);
        // The resolve keeps the source coordinates, so the intermediate must reach the far corner:
        // origin 100 and width 200 need 300 pixels.
        glBlitFramebuffer(sx0, sy0, sx1, sy1, sx0, sy0, sx1, sy1, mask, GL_NEAREST);
        BindFramebuffer(1, intermediate.name, intermediate.context);
        BindFramebuffer(0, destination.name, destination.context);
        glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, GL_LINEAR);
    }

    // The framebuffer comes back first, since glReadBuffer acts on the one bound for reading.
    BindFramebuffer(1, previousRead.name, previousRead.context);
    if (readBufferKind != kReadBufferLeaveAlone)
        Call(glReadBuffer, static_cast<GLenum>(previousReadBuffer));
    BindFramebuffer(0, previousDraw.name, previousDraw.context);
}

void GlesApi::Resolve(const GlesContextObject& source, int readBufferKind, const GlesContextObject& destination, int width, int height, int maskKind)
{
    if (!Caps().gles.hasBlitFramebuffer)
        return;
    const int origin[2] = {0, 0};
    const int size[2] = {width, height};
    // An empty intermediate is enough, because equal sizes never take the two-step path.
    Blit(source, readBufferKind, destination, GlesContextObject{}, origin, size, origin, size, maskKind);
}

void GlesApi::SetDrawBuffers(GLsizei count, const GLenum* buffers)
{
    // ES has no glDrawBuffer, so even a single buffer goes through the array call there. On
    // desktop a count of 0 changes nothing.
    if (count > 1 || IsGlesESLevel(Caps().gles.level))
        Call(glDrawBuffers, count, buffers);
    else if (count == 1)
        Call(glDrawBuffer, buffers[0]);
}

void GlesApi::QueryFramebufferBits(GLint bits[10]) const
{
    const GLenum names[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    // Zeroed up front so that slots whose query is skipped below, 6 and 7 or 8 and 9, read as 0.
    for (int i = 0; i < 10; ++i)
        bits[i] = 0;
    for (int i = 0; i < 6; ++i)
        bits[i] = GetInteger(names[i]);
    if (Caps().hasMultisample)
    {
        bits[6] = GetInteger(GL_SAMPLES);
        bits[7] = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (Caps().gles.hasCoverageSample)
    {
        bits[8] = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits[9] = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
}
