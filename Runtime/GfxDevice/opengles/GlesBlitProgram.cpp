/*
 * Copies a texture to the current framebuffer by drawing one oversized triangle with a small
 * shader generated for the context's GLSL dialect. Create builds the program, buffers and state
 * objects and has to succeed before a draw. Draw and DrawRect both end in DrawWithUV, which binds
 * everything and issues the draw; DrawRect also sets the viewport and scissor test and puts them
 * back afterwards. DrawWithUV leaves its program, texture and render states applied.
 */
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"

namespace
{
constexpr int kStageVertex = 0;
constexpr int kStageFragment = 4;
constexpr int kBufferTargetElementArray = 0;
constexpr int kBufferTargetArray = 1;
constexpr int kIndexFormat16 = 0;

// GLSL wants #version ahead of all other code, so both templates start with this line. An empty
// line selects GLSL ES 1.00, the dialect with attribute, varying and gl_FragColor.
const char* VersionLine(GlesContextLevel level)
{
    if (IsGlesES3Level(level))
        return "#version 300 es";
    if (IsGlesDesktopLevel(level))
        return "#version 150";
    return "";
}

// Lets one shader body serve both dialects. The ES2 block leaves DECLARE_FRAG_COLOR undefined, so
// the #ifdef in the fragment template drops the output declaration and the colour goes to
// gl_FragColor.
const char* MacroBlock(GlesContextLevel level)
{
    if (level == kGlesLevelES2)
        return "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n#define FRAG_COLOR gl_FragColor\n"
               "#define SAMPLE_TEXTURE_2D texture2D\n";
    return "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define DECLARE_FRAG_COLOR out vec4 fragColor\n"
           "#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
}

constexpr const char* kVertexTemplate = "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
                                        "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                                        "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
// The four slots take the version line, the macros, an optional helper function, which must stand
// before main because main calls it, and the output expression.
constexpr const char* kFragmentTemplate = "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
                                          "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n"
                                          "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
// step picks the branch per channel: 0.002 is below the threshold and becomes 0.002 * 12.92 =
// 0.0258, while 0.5 takes the power curve and becomes about 0.735.
constexpr const char* kLinearToSRGB = "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), "
                                      "step(vec3(0.003130), c));\n}\n";

// Alpha is never converted to sRGB; it is either passed through or forced to 1.0.
const char* ColorExpression(bool sRGBOutput, bool keepAlpha)
{
    if (sRGBOutput)
        return keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)";
    return keepAlpha ? "c" : "vec4(c.rgb, 1.0)";
}

// One triangle that covers the viewport: (x, y, u, v) per vertex.
constexpr float kVertices[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
constexpr uint16_t kIndices[3] = {0, 1, 2};
}

core::string BuildBlitVertexSource(GlesContextLevel level) { return FormatString(kVertexTemplate, VersionLine(level), MacroBlock(level)); }

core::string BuildBlitFragmentSource(GlesContextLevel level, bool keepAlpha, bool sRGBOutput)
{
    return FormatString(kFragmentTemplate, VersionLine(level), MacroBlock(level), sRGBOutput ? kLinearToSRGB : "", ColorExpression(sRGBOutput, keepAlpha));
}

// Does nothing when a program already exists. The result reports whether the program name is
// non-zero.
bool GlesBlitProgram::Create(GfxDeviceGLES& device, bool keepAlpha, bool sRGBOutput)
{
    if (program != 0)
        return true;
    GlesApi& api = device.GetApi();
    const GlesContextLevel level = device.GetContextLevel();
    const core::string vertexSource = BuildBlitVertexSource(level);
    const core::string fragmentSource = BuildBlitFragmentSource(level, keepAlpha, sRGBOutput);
    GLuint vertex = api.CompileShader(kStageVertex, vertexSource.c_str());
    GLuint fragment = api.CompileShader(kStageFragment, fragmentSource.c_str());
    program = api.CreateProgram(vertex, 0, 0, 0, fragment);
    // A binding takes effect only at the next link, so this has to precede LinkProgram. DrawWithUV
    // feeds the vertices through attribute 0.
    if (api.glBindAttribLocation != nullptr)
        api.glBindAttribLocation(program, 0, "vertex");
    api.LinkProgram(program);
    // The linked program keeps its own executable, so the shader objects are no longer needed.
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    if (api.glGetUniformLocation != nullptr)
    {
        // Locations can be queried only once the program has linked.
        textureLocation = api.glGetUniformLocation(program, "tex");
        uvOffsetAndScaleLocation = api.glGetUniformLocation(program, "uvOffsetAndScale");
    }
    if (program != 0)
    {
        vertexBuffer = api.CreateBuffer(kBufferTargetArray, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
        indexBuffer = api.CreateBuffer(kBufferTargetElementArray, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    }

    GfxDepthState depth;
    // The blit neither tests nor writes depth, so the depth buffer keeps its contents.
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    depthState = device.MakeDepthStateObject(depth);
    stencilState = device.MakeStencilStateObject(GfxStencilState{});
    blendState = device.MakeBlendStateObject(GfxBlendState{});
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    rasterState = device.MakeRasterStateObject(raster);
    return program != 0;
}

// The closing reset matters: DeleteBuffer leaves -1 in the buffer names, and Create skips its work
// while the program name is non-zero.
void GlesBlitProgram::Destroy(GfxDeviceGLES& device)
{
    GlesApi& api = device.GetApi();
    api.DeleteProgram(program);
    api.DeleteBuffer(vertexBuffer);
    api.DeleteBuffer(indexBuffer);
    *this = GlesBlitProgram{};
}

void GlesBlitProgram::Draw(GfxDeviceGLES& device, TextureID texture)
{
    // Identity mapping. The triangle runs from -1 to 3 in x while u runs from 0 to 2, so u is
    // exactly 1 at the right viewport edge, x = 1; v works the same way.
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    DrawWithUV(device, texture, uv);
}

void GlesBlitProgram::DrawWithUV(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4])
{
    GlesApi& api = device.GetApi();
    api.UseProgram(program, false);
    // The vertex shader writes no clip distances, and with any enabled the clipping result would
    // be undefined.
    api.SetClipDistances(0);
    // Four floats of 4 bytes give the stride of 16: xy is the position, zw the texture coordinate.
    api.SetVertexAttrib(0, vertexBuffer, kVertexFormatFloat, 4, 16, 0);
    api.BindElementArrayBuffer(indexBuffer);
    // Without a record there is no GL texture to sample: the draw would read whatever unit 0 holds.
    const GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
    {
        // The index buffer is unbound on this exit too, so neither path leaves it bound.
        api.BindElementArrayBuffer(0);
        return;
    }
    SetTextureUnit(device.GetDeviceState(), record->name, record->target, 0, 0xFFFFFFFFu);
    // glUniform calls act on the program in use, so they depend on the UseProgram call above.
    if (api.glUniform1i != nullptr)
        api.glUniform1i(textureLocation, 0);
    if (api.glUniform4fv != nullptr)
        api.glUniform4fv(uvOffsetAndScaleLocation, 1, uvOffsetAndScale);
    device.ApplyBlendState(blendState);
    device.ApplyDepthState(depthState);
    device.ApplyStencilState(stencilState, 0);
    device.ApplyRasterState(rasterState);
    api.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1, kIndexFormat16);
    api.BindElementArrayBuffer(0);
}

void GlesBlitProgram::DrawRect(GfxDeviceGLES& device, int sourceWidth, int sourceHeight, TextureID texture, int x, int y, int width, int height,
                               const RectInt& destination)
{
    // Turns the source rectangle from texels into offset and scale: x = 64 and width = 128 in a
    // 256 wide texture give 0.25 and 0.5. The casts prevent integer division, and both source
    // sizes must be non-zero.
    const float uv[4] = {static_cast<float>(x) / static_cast<float>(sourceWidth), static_cast<float>(y) / static_cast<float>(sourceHeight),
                         static_cast<float>(width) / static_cast<float>(sourceWidth), static_cast<float>(height) / static_cast<float>(sourceHeight)};
    // Read before the calls below overwrite them.
    const bool scissor = device.IsScissorTestOn();
    const RectInt scissorRect = device.QueryScissorRect();
    const RectInt viewport = device.QueryViewportRect();
    // The triangle fills whatever the viewport is, so the viewport alone places the copy. An
    // active scissor rectangle could still cut it, hence the disable.
    device.SetViewportRect(destination);
    device.DisableScissorTest();
    DrawWithUV(device, texture, uv);
    device.SetViewportRect(viewport);
    // A scissor test that was off on entry stays off.
    if (scissor)
        device.EnableScissorRect(scissorRect);
}
