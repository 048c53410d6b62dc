// Element and rectangle copies, plug-in texture updates, cube-array uploads, mipmaps made when
// rendering ends, the depth resolve and the stereo back buffer, on the recording GL.
#include "Tests/Runtime/GfxDevice/opengles/GlesRenderTargetFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SparseTextureDescs.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct TextureSlotFixture : GlesRenderTargetFixture
{
    // Loads a square texture from zeroed bytes. The fixed 4096 bytes exceed what the tests need: a
    // 4x4 RGBA8 texture with three mips takes 64 + 16 + 4 = 84.
    void Load(TextureID texture, GraphicsFormat format, uint32_t size, uint32_t mips)
    {
        std::vector<uint8_t> data(4096);
        TextureUploadDesc desc;
        desc.data = data.data();
        desc.dataSize = desc.sliceSize = data.size();
        desc.width = desc.height = size;
        desc.format = format;
        desc.mipCount = mips;
        device->LoadTexture2D(texture, desc);
    }

    // The native texture pointer carries the GL name as its value, so expected call strings can be
    // built without knowing which name the fake GL handed out.
    std::string Name(TextureID texture) { return std::to_string(reinterpret_cast<uintptr_t>(device->QueryNativeTexture(texture))); }
    std::string Name(const RenderSurfaceBase* surface) { return Name(surface->textureID); }
};

// What the plug-in callback saw.
struct PluginCalls
{
    std::vector<int> events;
    // Copies taken at the begin event, before the callback changes the record, so they show what
    // the device itself filled in.
    PluginTextureUpdateV2 v2AtBegin{};
    PluginTextureUpdateV1 v1AtBegin{};
    // Four 32-bit values are exactly one 2x2 RGBA8 image, the size of the texture updated below.
    uint32_t pixels[4] = {1, 2, 3, 4};
};
// Global because the callback is a plain function with no user pointer of its own; it is reset
// before each update so events do not add up.
PluginCalls g_PluginCalls;

// Plays the plug-in. For version 2 it hands over pixels at the begin event; for version 1 it
// records and gives nothing, which covers both outcomes of an update.
void RecordingPlugin(int event, void* data)
{
    g_PluginCalls.events.push_back(event);
    if (event == kPluginTextureUpdateBeginV2)
    {
        std::memcpy(&g_PluginCalls.v2AtBegin, data, sizeof(PluginTextureUpdateV2));
        // Set after the memcpy, so the saved copy keeps the null pointer the device passed in.
        static_cast<PluginTextureUpdateV2*>(data)->data = g_PluginCalls.pixels;
    }
    if (event == kPluginTextureUpdateBeginV1)
        std::memcpy(&g_PluginCalls.v1AtBegin, data, sizeof(PluginTextureUpdateV1));
}
}

TEST_F(TextureSlotFixture, AnElementCopyTakesTheSourceMipsSizeAndARegionCopyItsRectangle)
{
    Load(40, kFormatRGBA8_UNorm, 4, 3);
    Load(41, kFormatRGBA8_UNorm, 4, 3);
    gl.ClearCalls();
    TextureSliceCopyDesc slice;
    slice.source = 40;
    // Mip 2 of a 4x4 texture is 1x1, so the copy is 1x1 even though destination mip 1 is 2x2.
    slice.sourceMip = 2;
    slice.destination = 41;
    slice.destinationMip = 1;
    device->CopyTextureSlice(slice);
    TextureRectCopyDesc rect;
    rect.source = 40;
    // The rectangle ends exactly at the edge of the 4x4 source: 1 + 3 and 2 + 2 are both 4. The
    // recorded call lists names, targets, mips and size, not offsets.
    rect.sourceX = 1;
    rect.sourceY = 2;
    rect.width = 3;
    rect.height = 2;
    rect.destination = 41;
    device->CopyTextureRect(rect);
    EXPECT_EQ(Matching(gl.Calls(), {"glCopyImageSubData"}), (std::vector<std::string>{
        "glCopyImageSubData(" + Name(40) + ", 0x0DE1, 2, " + Name(41) + ", 0x0DE1, 1, 1, 1, 1)",
        "glCopyImageSubData(" + Name(40) + ", 0x0DE1, 0, " + Name(41) + ", 0x0DE1, 0, 3, 2, 1)"}));

    // The whole-texture check applies: a different block size copies nothing.
    Load(42, kFormatR8_UNorm, 4, 1);
    // The slice is reused, so the 1-byte R8 destination is what makes this copy fail where the
    // earlier one went through.
    slice.destination = 42;
    gl.ClearCalls();
    orvan::test::LogCapture log;
    device->CopyTextureSlice(slice);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=32856, blockSize=4 ; dst=33321, blockSize=1)"}));
    EXPECT_EQ(gl.CountCalls("glCopyImageSubData"), 0u);
}

TEST_F(TextureSlotFixture, APluginUpdateFillsItsRecordsVersionAndUploadsWhatThePluginGives)
{
    Load(43, kFormatRGBA8_UNorm, 2, 1);
    g_PluginCalls = PluginCalls{};
    PluginTextureUpdateParams second;
    // Version 1 selects the v2 block and events 9 and 10; the default version used further down
    // selects the v1 block and events 7 and 8. The test must fill the block that matches.
    second.version = 1;
    second.block.v2.textureID = 43;
    second.block.v2.userData = 0xABCD;
    gl.ClearCalls();
    device->IssuePluginCustomTextureUpdate(&RecordingPlugin, &second);
    EXPECT_EQ(g_PluginCalls.events, (std::vector<int>{9, 10}));
    // Data is null on entry, so a plug-in that leaves it alone uploads nothing.
    EXPECT_EQ(g_PluginCalls.v2AtBegin.data, nullptr);
    EXPECT_EQ(g_PluginCalls.v2AtBegin.format, uint32_t(kFormatRGBA8_UNorm));
    EXPECT_EQ(g_PluginCalls.v2AtBegin.width, 2u);
    EXPECT_EQ(g_PluginCalls.v2AtBegin.height, 2u);
    EXPECT_EQ(g_PluginCalls.v2AtBegin.bytesPerPixel, 4u);
    EXPECT_EQ(g_PluginCalls.v2AtBegin.userData, 0xABCDu);
    // Either upload call is accepted; what counts is that the pixels are sent once.
    EXPECT_EQ(Matching(gl.Calls(), {"glTexImage2D", "glTexSubImage2D"}).size(), 1u);

    // Version 1 uses its own offsets and events; nothing given, nothing uploaded.
    g_PluginCalls = PluginCalls{};
    PluginTextureUpdateParams first;
    first.block.v1.textureID = 43;
    gl.ClearCalls();
    device->IssuePluginCustomTextureUpdate(&RecordingPlugin, &first);
    EXPECT_EQ(g_PluginCalls.events, (std::vector<int>{7, 8}));
    EXPECT_EQ(g_PluginCalls.v1AtBegin.width, 2u);
    EXPECT_EQ(g_PluginCalls.v1AtBegin.bytesPerPixel, 4u);
    EXPECT_EQ(Matching(gl.Calls(), {"glTexImage2D", "glTexSubImage2D"}).size(), 0u);

    // An unknown texture calls nothing.
    g_PluginCalls = PluginCalls{};
    // No texture was loaded under 999, so there is no size or format to report and the plug-in is
    // not called at all.
    first.block.v1.textureID = 999;
    device->IssuePluginCustomTextureUpdate(&RecordingPlugin, &first);
    EXPECT_TRUE(g_PluginCalls.events.empty());
}

TEST_F(TextureSlotFixture, ACubeArrayOfTwoCubesHasTwelveLayers)
{
    // Two cubes of six faces, each 4x4 at 4 bytes: 12 * 64 = 768 bytes.
    std::vector<uint8_t> data(12 * 4 * 4 * 4);
    TextureUploadDesc desc;
    desc.data = data.data();
    desc.dataSize = data.size();
    desc.sliceSize = 4 * 4 * 4;
    desc.width = desc.height = 4;
    // Depth counts cubes while sliceSize covers a single face. GL wants faces, so depth 2 becomes
    // 12 in glTexStorage3D, and the 12 slices are uploaded one by one.
    desc.depth = 2;
    desc.format = kFormatRGBA8_UNorm;
    device->LoadTextureCubeArray(44, desc);
    EXPECT_EQ(Matching(gl.Calls(), {"glTexStorage3D"}), (std::vector<std::string>{"glTexStorage3D(0x9009, 1, 0x8058, 4, 4, 12)"}));
    EXPECT_EQ(Matching(gl.Calls(), {"glTexSubImage3D", "glTexImage3D"}).size(), 12u);
}

TEST_F(TextureSlotFixture, MipmapsOfAnAutomaticTargetAreMadeOnceWhenTheNextTargetIsBound)
{
    made.push_back(device->MakeColorSurface(0, 8, 8, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, kSurfaceCreateMipmap | kSurfaceAutoGenerateMips));
    RenderSurfaceBase* target = made.back();
    RenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    // PrepareDraw follows each change of target because the generation is expected by the time the
    // next target has been prepared for drawing; merely rendering to this one makes no mipmaps.
    device->PrepareDraw();
    EXPECT_EQ(gl.CountCalls("glGenerateMipmap"), 0u);

    device->SetRenderTargets(device->GetFramebufferManager().GetBackBufferSet());
    device->PrepareDraw();
    device->SetRenderTargets(setup);
    device->PrepareDraw();
    // One in total after the target was left and bound again: coming back does not generate a
    // second time.
    EXPECT_EQ(gl.CountCalls("glGenerateMipmap(0x0DE1)"), 1u);

    // A target destroyed before its rendering ended has nothing made.
    gl.ClearCalls();
    device->SetRenderTargets(device->GetFramebufferManager().GetBackBufferSet());
    // Disposed between choosing the back buffer and PrepareDraw, while its mipmaps are still owed.
    // The pending entry must go with the surface, or PrepareDraw would work on a destroyed
    // texture.
    device->DisposeSurface(&made.back());
    made.pop_back();
    device->PrepareDraw();
    EXPECT_EQ(gl.CountCalls("glGenerateMipmap"), 0u);
}

TEST_F(TextureSlotFixture, TheDepthResolveBlitsDepthAndTheStereoTargetPicksABackBuffer)
{
    made.push_back(device->MakeDepthSurface(0, 16, 8, 1, 1, kTexDim2D, kFormatD24_UNorm_S8_UInt, 0));
    gl.ClearCalls();
    device->ResolveDepthToTexture(nullptr, made.back());
    // 0x100 is the depth bit alone, although the format also has stencil, and 0x2600 is nearest
    // filtering, which GL requires for depth blits. The rectangle is the destination's 16x8.
    EXPECT_EQ(Matching(gl.Calls(), {"glBlitFramebuffer"}), (std::vector<std::string>{"glBlitFramebuffer(0, 0, 16, 8, 0, 0, 16, 8, 0x100, 0x2600)"}));

    gl.ClearCalls();
    // Eye 1 is chosen first so that both calls are real changes: 0x0403 is the back right buffer
    // and 0x0402 the back left.
    device->SetStereoTarget(1);
    device->SetStereoTarget(0);
    EXPECT_EQ(Matching(gl.Calls(), {"glDrawBuffers"}), (std::vector<std::string>{"glDrawBuffers(1, 0x0403)", "glDrawBuffers(1, 0x0402)"}));
}

// Here the target is still bound when the device changes context, so no later target change would
// trigger the generation; the switch has to do it.
TEST_F(TextureSlotFixture, MipmapsLeftPendingAreMadeWhenTheDeviceMovesToAnotherContext)
{
    made.push_back(device->MakeColorSurface(0, 8, 8, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, kSurfaceCreateMipmap | kSurfaceAutoGenerateMips));
    RenderTargetSetup setup;
    setup.color[0] = made.back();
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    device->PrepareDraw();
    device->SetRenderTargets(device->GetFramebufferManager().GetBackBufferSet());
    device->PrepareDraw();
    gl.ClearCalls();
    // Rendering to the target ended with the previous target set; the switch makes its mipmaps.
    device->SetRenderTargets(setup);
    device->PrepareDraw();
    // Cleared immediately before the switch, so the generation counted below can come from nothing
    // else.
    gl.ClearCalls();
    device->SetActiveContext(0x20);
    EXPECT_EQ(gl.CountCalls("glGenerateMipmap(0x0DE1)"), 1u);
    // An entry left in the list would be generated again on the way back; the unchanged count
    // after returning to the master confirms that it is not.
    EXPECT_TRUE(device->GetDeviceState().pendingMipGeneration.empty());
    device->SetActiveContext(kGlesMasterContextKey);
    EXPECT_EQ(gl.CountCalls("glGenerateMipmap"), 1u);
}

TEST_F(TextureSlotFixture, LabelsReachTheGLObjectsBehindTexturesSurfacesBuffersAndPrograms)
{
    GetGraphicsCaps().gles.hasDebugLabel = true;
    // Replaces the GL entry point with one that logs type, name and text. The length argument is
    // ignored, so the label is read up to its terminating null.
    device->GetApi().glLabelObjectEXT = [](GLenum type, GLuint object, GLsizei, const GLchar* label) {
        orvan::test::RecordGLCall("label(0x%04X, %u, %s)", type, object, label);
    };
    Load(50, kFormatRGBA8_UNorm, 4, 1);
    RenderSurfaceBase* depth = device->MakeDepthSurface(0, 8, 8, 1, 1, kTexDim2D, kFormatD24_UNorm_S8_UInt, 0);
    made.push_back(depth);
    RenderSurfaceBase* multisampled = MakeRenderbuffer(kFormatRGBA8_UNorm, 4, 8);
    GfxBufferDesc bufferDesc;
    bufferDesc.size = 64;
    bufferDesc.target = kGfxBufferTargetVertex;
    GfxBuffer* buffer = device->AllocateGpuBuffer(bufferDesc);
    const std::vector<uint8_t> bytes(64, 1);
    device->FillNewGpuBuffer(buffer, bytes.data(), 0);
    gl.ClearCalls();

    device->LabelTexture(50, "albedo");
    device->LabelTexture(51, "missing");
    device->LabelSurface(depth, "depth");
    device->LabelSurface(multisampled, "msaa");
    device->LabelBuffer(buffer, "verts");
    const std::vector<std::string> labels = Matching(gl.Calls(), {"label"});
    // Five labels are asked for and four arrive, because no texture exists under 51. The assertion
    // stops the test here, since the lines below index the list.
    ASSERT_EQ(labels.size(), 4u) << ::testing::PrintToString(labels);
    EXPECT_EQ(labels[0], "label(0x1702, " + Name(50) + ", albedo)");
    EXPECT_EQ(labels[1], "label(0x1702, " + Name(depth) + ", depth)");
    // 0x8D41 is GL_RENDERBUFFER: a multisampled surface kept in a renderbuffer must be labelled as
    // that and not as a texture (0x1702).
    EXPECT_EQ(labels[2], "label(0x8D41, " + std::to_string(static_cast<RenderSurfaceGLES*>(multisampled)->renderbuffer) + ", msaa)");
    EXPECT_EQ(labels[3].rfind("label(", 0), 0u);
    EXPECT_NE(labels[3].find(", verts)"), std::string::npos) << labels[3];

    // Without label support nothing is sent.
    GetGraphicsCaps().gles.hasDebugLabel = false;
    // The GL function is still installed, so the capability flag alone must stop the calls.
    gl.ClearCalls();
    device->LabelTexture(50, "albedo");
    device->LabelSurface(depth, "depth");
    EXPECT_TRUE(Matching(gl.Calls(), {"label"}).empty());
    device->ReleaseGpuBuffer(buffer);
}

TEST_F(TextureSlotFixture, SparseTexturesCommitAndFillWholeTilesAndForgetReleasedIDs)
{
    GlesApi& api = device->GetApi();
    api.glTexPageCommitment = [](GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLboolean commit) {
        orvan::test::RecordGLCall("glTexPageCommitment(0x%04X, %d, %d, %d, %d, %d, %d, %d, %d)", target, level, x, y, z, w, h, d, commit);
    };
    // Answers format queries from the fake GL's integer table, so the SetInteger calls below
    // decide the page size the device sees.
    api.glGetInternalformativ = [](GLenum, GLenum, GLenum name, GLsizei, GLint* value) {
        orvan::test::RecordingGL::Current()->GetInteger(name, value);
    };
    // 0x9195 and 0x9196 are the page width and height, giving 4x4 tiles. 0x91AA is the number of
    // sparse levels: with 1, mip 0 is committed tile by tile and mip 1 belongs to the mip tail.
    gl.SetInteger(0x9195, 4);
    gl.SetInteger(0x9196, 4);
    gl.SetInteger(0x91AA, 1);
    SparseTextureDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.format = kFormatRGBA8_UNorm;
    desc.mipCount = 2;
    EXPECT_EQ(device->MakeSparseTexture(60, desc), std::make_pair(4, 4));
    // 6 is not a multiple of the tile width 4, so creation is refused with one message and a 1x1
    // tile size; ID 61 gets no sparse texture.
    desc.width = 6;
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(device->MakeSparseTexture(61, desc), std::make_pair(1, 1));
        EXPECT_EQ(log.Count(), 1u);
        log.Clear();
    }
    gl.ClearCalls();

    // One full tile: 4x4 texels at 4 bytes, 64 bytes.
    std::vector<uint8_t> tile(4 * 4 * 4, 7);
    SparseTileDesc first;
    // Tile coordinates count tiles, not texels: tileX 1 becomes x offset 4.
    first.tileX = 1;
    first.data = tile.data();
    first.dataSize = static_cast<uint32_t>(tile.size());
    device->LoadSparseTile(60, first);
    SparseTileDesc tail;
    // Mip 1 of the 8x8 texture is 4x4, a single tile. It lies in the tail, so it is uploaded
    // without a commitment call.
    tail.mip = 1;
    tail.data = tile.data();
    tail.dataSize = static_cast<uint32_t>(tile.size());
    device->LoadSparseTile(60, tail);
    SparseTileDesc released;
    // With no data the tile is decommitted: offset (0, 4) and a final argument of 0.
    released.tileY = 1;
    device->LoadSparseTile(60, released);
    // Data without a size releases too; a short tile is refused before anything is committed.
    SparseTileDesc unsized = first;
    unsized.dataSize = 0;
    device->LoadSparseTile(60, unsized);
    SparseTileDesc shortTile = first;
    // 60 bytes instead of 64. Uploading it would read past the end of the data, so it is refused.
    shortTile.dataSize = first.dataSize - 4;
    {
        orvan::test::LogCapture log;
        device->LoadSparseTile(60, shortTile);
        EXPECT_EQ(log.Count(), 1u);
        log.Clear();
    }
    device->LoadSparseTile(61, first);
    // Memory has to be committed before the upload that fills it, hence the order of the first two
    // calls. The short tile and the tile for 61 leave no trace.
    EXPECT_EQ(Matching(gl.Calls(), {"glTexPageCommitment", "glTexSubImage2D"}),
        (std::vector<std::string>{"glTexPageCommitment(0x0DE1, 0, 4, 0, 0, 4, 4, 1, 1)", "glTexSubImage2D(0x0DE1, 0, 4, 0, 4, 4, 0x1908, 0x1401, data)",
            "glTexSubImage2D(0x0DE1, 1, 0, 0, 4, 4, 0x1908, 0x1401, data)", "glTexPageCommitment(0x0DE1, 0, 0, 4, 0, 4, 4, 1, 0)",
            "glTexPageCommitment(0x0DE1, 0, 4, 0, 0, 4, 4, 1, 0)"}));

    device->ReleaseTexture(60);
    gl.ClearCalls();
    // The same tile loaded earlier now reaches GL with no call at all, so releasing the texture
    // also dropped its sparse bookkeeping.
    device->LoadSparseTile(60, first);
    EXPECT_TRUE(gl.Calls().empty());
}
