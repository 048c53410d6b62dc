#pragma once
// The program texts of the sample data's shaders: the error shader (magenta, position only), the
// clear shader (vertex colour), the sprite shader (texture times tint, premultiplied) and the copy
// shader the blits draw with (the texture as it is). Each has
// a GLSL ES 3.00 and a GLSL ES 1.00 text holding both stages, and a Metal text per stage.

namespace orvan::sample
{
struct SampleShaderTexts
{
    const char* gles3;
    const char* gles2;
    // Metal sources and their entry names.
    const char* metalVertex;
    const char* metalVertexEntry;
    const char* metalFragment;
    const char* metalFragmentEntry;
};

const SampleShaderTexts& ErrorShaderTexts();
const SampleShaderTexts& ClearShaderTexts();
const SampleShaderTexts& SpriteShaderTexts();
// The sprite shader for quads of one colour at their four vertices: a quad of colour alpha 0 is moved out of view whole.
const SampleShaderTexts& OneColourQuadSpriteShaderTexts();
const SampleShaderTexts& BlitCopyShaderTexts();
// The sprite mask shader: no colour, fragments below "_Cutoff" texel alpha discarded.
const SampleShaderTexts& SpriteMaskShaderTexts();
// The UI shaders; the second takes its alpha from a separate texture.
const SampleShaderTexts& UiShaderTexts();
const SampleShaderTexts& UiEtc1ShaderTexts();
// The built-in font's shader: glyph coverage times the vertex colour.
const SampleShaderTexts& FontShaderTexts();
// The GUI shaders: textures tinted by the vertex colour, and text as glyph coverage, both clipped by the GUI clip texture.
const SampleShaderTexts& GuiTextureClipShaderTexts();
const SampleShaderTexts& GuiTextureShaderTexts();
const SampleShaderTexts& GuiTextClipShaderTexts();
}
