#pragma once
// Drawing cubemaps face by face with the small built-in cube shaders: blending two cubes into a
// third, and building the blurred mip chain of a realtime reflection probe after its faces were
// rendered. Main thread (or the thread that owns the device).
//
//     BlendCubemaps(probeA, probeB, blended, 0.25f);
//     ConvolveCubemap(probeCube, scratchCube, 0, 63, 1, 7, true);
#include <cstdint>

class GfxDevice;
class RenderTexture;
class ShaderPropertySheet;
class Texture;

// What one face draw applies after the material pass: its properties (cleared after use) and the
// vertex channels the pass reads.
struct CubeFacePass
{
    ShaderPropertySheet* properties = nullptr;
    uint32_t channels = 0;
};

// Binds (cube, mip, face), clears it first where the device asks for that, applies the pass's
// properties and draws one quad over the unit square at `depth` whose texture coordinates are the
// face's corner directions.
void DrawCubeFace(GfxDevice& device, CubeFacePass& pass, RenderTexture* cube, int32_t mip, int32_t face, float depth);
// Every face and mip of `destination` as texA and texB mixed by t (clamped to [0, 1]); false when
// the blend shader is missing.
bool BlendCubemaps(Texture* texA, Texture* texB, RenderTexture* destination, float t);
// The blurred mips firstMip..lastMip of the selected faces (faceMask bits 0-5), ping-ponging
// between cubeA and cubeB; see CubeConvolutionPlan.h. -1 when a shader is missing, else 1 when
// cubeA holds the finished chain.
int32_t ConvolveCubemap(RenderTexture* cubeA, RenderTexture* cubeB, uint32_t flags, uint32_t faceMask, int32_t firstMip, int32_t lastMip,
    bool fullChain);
// Every face and mip of `destination` drawn from the same mip of `source` with the copy shader,
// "_Scale" = factor; false when the copy shader is missing.
bool CopyCubemap(RenderTexture* source, RenderTexture* destination, float factor);
// The built-in materials are forgotten, not destroyed: the runtime's clean-up destroys them.
void ForgetCubemapFilterMaterials();
