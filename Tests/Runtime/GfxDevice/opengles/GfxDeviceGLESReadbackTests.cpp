// Reading the bound target into CPU images and grabbing it into render textures on the recording
// GL: which rectangles and images are refused, and which GL path each pair of formats takes.
#include "Tests/Runtime/GfxDevice/opengles/GlesRenderTargetFixture.h"

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageReference.h"

namespace
{
// Tests reading from the bound target. MakeTexture gives single-sample surfaces that can be
// sampled, in contrast to the renderbuffers the tests use for multisampled sources or ones that
// cannot be sampled.
struct ReadbackFixture : GlesRenderTargetFixture
{
    RenderSurfaceBase* MakeTexture(GraphicsFormat format, int width = 4, int height = 4)
    {
        made.push_back(device->MakeColorSurface(0, width, height, 1, 1, kTexDim2D, format, 0));
        return made.back();
    }
};
}

TEST_F(ReadbackFixture, ARectangleThatDoesNotFitTheImageIsRefusedBeforeAnythingIsRead)
{
    Bind(MakeTexture(kFormatRGBA8_UNorm));
    std::vector<uint8_t> storage(4 * 4 * 4);
    // The image is 4x4, so width 4 at column 1 would end at column 5. The last two rows would fit
    // by size alone but have a negative offset or a negative width.
    const struct
    {
        int width, height, destX, destY;
    } cases[] = {
        {4, 4, 1, 0},   // one column past the right edge
        {4, 4, 0, 1},   // one row past the bottom
        {2, 2, -1, 0},
        {-1, 2, 0, 0},
    };
    for (const auto& c : cases)
    {
        ImageReference image;
        // The row pitch of 16 is 4 pixels of 4 bytes, so the image fills the 64 bytes of storage
        // exactly.
        InitImageReference(image, 4, 4, 16, kTexFormatRGBA32, storage.data());
        gl.ClearCalls();
        // A new capture for each case, so that exactly one message is expected every time.
        orvan::test::LogCapture log;
        EXPECT_FALSE(device->ReadPixelsIntoImage(image, 0, 0, c.width, c.height, c.destX, c.destY)) << c.width << "x" << c.height << " at " << c.destX << ", " << c.destY;
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"OpenGL ES device: read-back rectangle does not fit the destination image"}));
        EXPECT_EQ(gl.CountCalls("glReadPixels"), 0u);
    }

    // A compressed image has no data to write into; a YUV one has no conversion.
    ImageReference compressed;
    InitImageReference(compressed, 4, 4, 8, kTexFormatDXT1, storage.data());
    ImageReference packed;
    InitImageReference(packed, 4, 4, 8, kTexFormatYUY2, storage.data());
    orvan::test::LogCapture log;
    // The 2x2 rectangle lies inside the 4x4 image, yet the compressed image gets the message about
    // fitting. The YUV image passes that check and is refused later, for its format.
    EXPECT_FALSE(device->ReadPixelsIntoImage(compressed, 0, 0, 2, 2, 0, 0));
    EXPECT_FALSE(device->ReadPixelsIntoImage(packed, 0, 0, 2, 2, 0, 0));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"OpenGL ES device: read-back rectangle does not fit the destination image",
        "OpenGL ES device: cannot read pixels into an image of texture format 21"}));
}

TEST_F(ReadbackFixture, AMultisampledTargetIsReadFromASingleSampleCopyThatIsThenDeleted)
{
    // Four samples on a 4x4 renderbuffer. glReadPixels cannot read a multisampled framebuffer, so
    // the pixels must go through a copy.
    Bind(MakeRenderbuffer(kFormatRGBA8_UNorm, 4, 4));
    std::vector<uint8_t> storage(4 * 4 * 4);
    ImageReference image;
    InitImageReference(image, 4, 4, 16, kTexFormatRGBA32, storage.data());
    gl.ClearCalls();
    ASSERT_TRUE(device->ReadPixelsIntoImage(image, 0, 0, 4, 4, 0, 0));
    std::vector<std::string> steps;
    // Storage, blit and read calls are kept whole because their arguments are known. The delete
    // calls are cut at the bracket, since they carry generated names.
    for (const std::string& call : Matching(gl.Calls(), {"glTexStorage2D", "glBlitFramebuffer", "glReadPixels", "glDeleteFramebuffers", "glDeleteTextures"}))
        steps.push_back(call.rfind("glBlit", 0) == 0 || call.rfind("glRead", 0) == 0 || call.rfind("glTex", 0) == 0 ? call : call.substr(0, call.find('(')));
    // The order matters: the copy needs storage before the blit resolves into it, and it may be
    // deleted only after the read.
    EXPECT_EQ(steps, (std::vector<std::string>{
        "glTexStorage2D(0x0DE1, 1, 0x8058, 4, 4)",
        "glBlitFramebuffer(0, 0, 4, 4, 0, 0, 4, 4, 0x4000, 0x2600)",
        "glReadPixels(0, 0, 4, 4, 0x1908, 0x1401)",
        "glDeleteFramebuffers",
        "glDeleteTextures"}));
}

TEST_F(ReadbackFixture, AGrabCopiesDrawsBlitsOrReadsAndUploadsByTheTwoFormats)
{
    // Every case grabs the 2x2 rectangle at (1, 1) of a 4x4 source into a 2x2 texture. The copy
    // call states origin and size, 1, 1, 2, 2, while the blit states corners, 1, 1, 3, 3. A copy
    // may drop components, as from RGBA8 to R8, but cannot add them.
    const struct
    {
        GraphicsFormat source;
        bool sourceIsTexture;
        GraphicsFormat destination;
        const char* call;
    } cases[] = {
        {kFormatRGBA8_UInt, false, kFormatRGBA8_UInt, "glCopyTexSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 2, 2)"},
        {kFormatRGBA8_UNorm, false, kFormatR8_UNorm, "glCopyTexSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 2, 2)"},
        // Fewer components than the destination: the blit fills the rest.
        {kFormatR8_UNorm, false, kFormatRGBA8_UNorm, "glBlitFramebuffer(1, 1, 3, 3, 0, 0, 2, 2, 0x4000, 0x2600)"},
        // Integer into normalized: neither copy nor blit converts.
        {kFormatRGBA8_UInt, false, kFormatRGBA8_UNorm, "glReadPixels(1, 1, 2, 2, 0x1908, 0x1401)"},
        // A sampleable source is drawn.
        {kFormatRGBA8_UNorm, true, kFormatRGBA8_UNorm, "glDrawElements(0x0004, 3, 0x1403, 0)"},
    };
    for (const auto& c : cases)
    {
        // A renderbuffer cannot be sampled, so it rules out the drawing path and leaves the
        // formats to decide.
        RenderSurfaceBase* source = c.sourceIsTexture ? MakeTexture(c.source) : MakeRenderbuffer(c.source, 1, 4);
        RenderSurfaceBase* destination = MakeTexture(c.destination, 2, 2);
        Bind(source);
        gl.ClearCalls();
        device->CopyFramebufferToSurface(destination, nullptr, 1, 1, 2, 2);
        // The prefixes cover all four paths, so a list of one also shows that no second path was
        // tried.
        const std::vector<std::string> paths = Matching(gl.Calls(), {"glCopyTexSubImage2D", "glBlitFramebuffer", "glReadPixels", "glDrawElements"});
        EXPECT_EQ(paths, std::vector<std::string>{c.call}) << GetFormatName(c.source).c_str() << " into " << GetFormatName(c.destination).c_str();
    }
}
