/*
 * Covers whole-image copies, buffer textures and sparse texture creation through the wrapper. The
 * fixture fills four entry points of the wrapper by hand, three that record their arguments and
 * one that answers queries from scripted integers. A test then calls the wrapper and compares the
 * text of the GL calls or of the log.
 */
#include <gtest/gtest.h>

#include "Tests/Runtime/GfxDevice/opengles/GlesApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Calls = std::vector<std::string>;
using orvan::test::RecordGLCall;
using orvan::test::RecordingGL;

// The copy, buffer-texture and page-commitment entries load only with their extensions or levels:
// the tests install recording ones directly.
struct GlesTextureCopyFixture : GlesApiFixture
{
    GlesTextureCopyFixture()
    {
        // The entry points are plain function pointers, so these lambdas cannot capture anything.
        // They reach the recorder through a free function or through RecordingGL::Current().
        api.glCopyImageSubData = [](GLuint s, GLenum st, GLint sl, GLint sx, GLint sy, GLint sz, GLuint d, GLenum dt, GLint dl, GLint dx, GLint dy,
                                    GLint dz, GLsizei w, GLsizei h, GLsizei depth) {
            RecordGLCall("glCopyImageSubData(%u, 0x%04X, %d, %d, %d, %d, %u, 0x%04X, %d, %d, %d, %d, %d, %d, %d)", s, st, sl, sx, sy, sz,
                         d, dt, dl, dx, dy, dz, w, h, depth);
        };
        api.glTexBuffer = [](GLenum target, GLenum internal, GLuint buffer) {
            RecordGLCall("glTexBuffer(0x%04X, 0x%04X, %u)", target, internal, buffer);
        };
        api.glTexPageCommitment = [](GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLboolean commit) {
            RecordGLCall("glTexPageCommitment(0x%04X, %d, %d, %d, %d, %d, %d, %d, %d)", target, level, x, y, z, w, h, d, commit);
        };
        // Target and format are ignored: the answer is whatever integer was scripted for the
        // queried name. This is how the sparse test supplies its tile sizes.
        api.glGetInternalformativ = [](GLenum, GLenum, GLenum name, GLsizei, GLint* value) { RecordingGL::Current()->GetInteger(name, value); };
        // CopyImage does nothing while this is 0.
        caps.copyTextureSupport = 1;
    }
};
}

TEST_F(GlesTextureCopyFixture, CopiesWalkSlicesThenMipsWithVolumesByDepth)
{
    // Two layers of two mips of a 2D array: the slice is the z offset, the depth passes through.
    api.CopyImage(3, GL_TEXTURE_2D_ARRAY, 1, 0, 4, 8, 99, 5, GL_TEXTURE_2D_ARRAY, 2, 1, 0, 0, 99, 2, 2, 16, 8, 1);
    // A 3D texture: its own z, and depth halving with the mip.
    api.CopyImage(6, GL_TEXTURE_3D, 7, 1, 0, 0, 2, 9, GL_TEXTURE_3D, 7, 0, 0, 0, 3, 1, 2, 4, 4, 8);
    // In the array copy both layers are walked with their mips inside. Source layer 1 goes to 2
    // and source layer 2 to 3, while 16x8 halves to 8x4 and the offset (4, 8) stays as given. The
    // 99 passed as z never appears. In the volume copy the slice 7 is the ignored value: z stays
    // at 2 and 3, and the depth goes from 8 to 4.
    const Calls expected = {
        "glCopyImageSubData(3, 0x8C1A, 0, 4, 8, 1, 5, 0x8C1A, 1, 0, 0, 2, 16, 8, 1)",
        "glCopyImageSubData(3, 0x8C1A, 1, 4, 8, 1, 5, 0x8C1A, 2, 0, 0, 2, 8, 4, 1)",
        "glCopyImageSubData(3, 0x8C1A, 0, 4, 8, 2, 5, 0x8C1A, 1, 0, 0, 3, 16, 8, 1)",
        "glCopyImageSubData(3, 0x8C1A, 1, 4, 8, 2, 5, 0x8C1A, 2, 0, 0, 3, 8, 4, 1)",
        "glCopyImageSubData(6, 0x806F, 1, 0, 0, 2, 9, 0x806F, 0, 0, 0, 3, 4, 4, 8)",
        "glCopyImageSubData(6, 0x806F, 2, 0, 0, 2, 9, 0x806F, 1, 0, 0, 3, 2, 2, 4)",
    };
    EXPECT_EQ(gl.Calls(), expected);

    // Without copy support nothing reaches GL.
    gl.ClearCalls();
    caps.copyTextureSupport = 0;
    api.CopyImage(3, GL_TEXTURE_2D, 0, 0, 0, 0, 0, 5, GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1, 4, 4, 1);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST_F(GlesTextureCopyFixture, ABufferTextureTakesTheFormatsInternalFormatAndKeepsTheUnitBinding)
{
    api.AttachBufferToTexture(12, 8, 40); // RGBA8 UNorm
    // Format 8 is looked up as internal format 0x8058. The closing bind of 0 restores what the
    // unit held on the buffer target (0x8C2A) before the call.
    EXPECT_EQ(gl.Calls(), (Calls{"glBindTexture(0x8C2A, 12)", "glTexBuffer(0x8C2A, 0x8058, 40)", "glBindTexture(0x8C2A, 0)"}));
}

TEST_F(GlesTextureCopyFixture, SparseTexturesNeedWholeTilesAndCommitTheirMipTail)
{
    // These two answers come back below as the tile width and height.
    gl.SetInteger(0x9195, 256);
    gl.SetInteger(0x9196, 256);
    gl.SetInteger(0x91AA, 2); // two levels made of tiles
    int tileWidth = 0, tileHeight = 0, sparseLevels = 0;
    {
        orvan::test::LogCapture log;
        // The width 300 leaves 44 over after one 256 tile, so creation is refused. The check runs
        // before any GL call, which leaves the bound texture untouched.
        EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, 4, 8, 300, 256, &tileWidth, &tileHeight, &sparseLevels));
        EXPECT_EQ(log.Messages(), (Calls{"Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is 256x256; trying to "
                                         "create texture of size 300x256"}));
        EXPECT_TRUE(gl.Calls().empty());
    }
    EXPECT_TRUE(api.CreateSparseTexture(GL_TEXTURE_2D, 4, 8, 512, 256, &tileWidth, &tileHeight, &sparseLevels));
    EXPECT_EQ(tileWidth, 256);
    EXPECT_EQ(tileHeight, 256);
    EXPECT_EQ(sparseLevels, 2);
    // The sparse flag comes first because immutable storage fixes it when it is allocated. Levels
    // 0 and 1 are made of tiles and stay uncommitted. The tail starts at level 2, sized 512 / 4 =
    // 128 by 256 / 4 = 64, and one commit there is enough although the texture has four levels.
    const Calls expected = {
        "glTexParameteri(0x0DE1, 0x91A6, 0x0001)",
        "glTexStorage2D(0x0DE1, 4, 0x8058, 512, 256)",
        "glTexPageCommitment(0x0DE1, 2, 0, 0, 0, 128, 64, 1, 1)",
    };
    EXPECT_EQ(gl.Calls(), expected);

    // A tile size of 0 takes only an empty texture; -1 takes any size.
    gl.SetInteger(0x9195, 0);
    gl.SetInteger(0x9196, -1);
    orvan::test::LogCapture log;
    EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, 1, 8, 64, 100, &tileWidth, &tileHeight, &sparseLevels));
    EXPECT_EQ(log.Messages(), (Calls{"Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is 0x-1; trying to "
                                     "create texture of size 64x100"}));
}
