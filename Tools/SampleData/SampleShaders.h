#pragma once
// The sample data's own shaders, made with the stored-shader builder from the texts of
// SampleShaderTexts: the error shader (17), the clear shader (68) and the copy shader (69) of the built-in resources,
// which every stage has, and the sprite shader "Sample/Sprite" with a ScriptMapper listing every
// shader, for the stages that draw sprites.
#include <cstdint>
#include <vector>

#include "Tools/SampleData/BootData.h"

class PreloadData;

namespace orvan::sample
{
inline constexpr int64_t kErrorShaderLocalID = 17;
inline constexpr int64_t kClearShaderLocalID = 68;
// The copy shader blits draw with, beside the error and clear shaders.
inline constexpr int64_t kBlitCopyShaderLocalID = 69;
// The built-in resources: the name other files refer to them by, and the file in the data folder.
inline constexpr const char* kDefaultResourcesPathName = "library/orvan default resources";
inline constexpr const char* kDefaultResourcesFileName = "orvan default resources";
inline constexpr const char* kErrorShaderName = "Hidden/InternalErrorShader";
inline constexpr const char* kClearShaderName = "Hidden/InternalClear";
inline constexpr const char* kSpriteShaderName = "Sample/Sprite";
inline constexpr const char* kBlitCopyShaderName = "Hidden/BlitCopy";
// The shader sprite masks draw their shape into the stencil buffer with.
inline constexpr const char* kSpriteMaskShaderName = "Sprites/Mask";
// In globalgamemanagers.assets, after its preload list.
inline constexpr int64_t kSpriteShaderLocalID = 2;
// The UI shaders, in the same file.
inline constexpr int64_t kUiDefaultShaderLocalID = 10;
inline constexpr int64_t kUiDefaultEtc1ShaderLocalID = 11;
inline constexpr const char* kUiDefaultShaderName = "UI/Default";
inline constexpr const char* kUiDefaultEtc1ShaderName = "UI/DefaultETC1";

// The GUI's four shaders in the built-in resources, found by name through the ScriptMapper.
inline constexpr int64_t kGuiTextureBlitShaderLocalID = 9100;
inline constexpr int64_t kGuiTextureClipShaderLocalID = 9101;
inline constexpr int64_t kGuiTextureClipTextShaderLocalID = 9102;
inline constexpr int64_t kGuiRoundedRectShaderLocalID = 9103;
inline constexpr int64_t kGuiTextureShaderLocalID = 9104;
inline constexpr const char* kGuiTextureBlitShaderName = "Hidden/Internal-GUITextureBlit";
inline constexpr const char* kGuiTextureClipShaderName = "Hidden/Internal-GUITextureClip";
inline constexpr const char* kGuiTextureShaderName = "Hidden/Internal-GUITexture";
inline constexpr const char* kGuiTextureClipTextShaderName = "Hidden/Internal-GUITextureClipText";
inline constexpr const char* kGuiRoundedRectShaderName = "Hidden/Internal-GUIRoundedRect";

// The stored bytes of each shader ("m_Name", then the shader's fields with packed program data for
// platforms 9, 5 and 14, in that order).
std::vector<uint8_t> ErrorShaderBytes();
std::vector<uint8_t> ClearShaderBytes();
// With oneColourQuads, the sprite shader's programs for quads of one colour (OneColourQuadSpriteShaderTexts): the same
// shader to the engine, for a stage whose every draw through it is such a quad.
std::vector<uint8_t> SpriteShaderBytes(bool oneColourQuads = false);
std::vector<uint8_t> BlitCopyShaderBytes();
std::vector<uint8_t> SpriteMaskShaderBytes();
std::vector<uint8_t> FontShaderBytes();
// A GUI shader of that name: text draws glyph coverage, the others the tinted texture; all clip by the GUI clip texture.
std::vector<uint8_t> GuiShaderBytes(const char* name, bool text);

// Metal stage entries over the sprite vertex layout (position, colour, first UV set): the vertex entry's constant
// buffer holds the two matrices, the fragment entry reads "_MainTex".
std::vector<uint8_t> SpriteLayoutMetalVertexEntry(const char* entry, const char* source);
std::vector<uint8_t> SpriteLayoutMetalFragmentEntry(const char* entry, const char* source);

// Adds the built-in resources file with the error, clear and copy shaders, and what addMore (when set) adds; false,
// logged, on failure.
bool AddDefaultResourceShaders(SampleDataSession& session, DataFiles& files, const std::function<bool(SampleFileBuilder&)>& addMore = {});

// The sprite shader in the global assets file, preloaded with the clear shader.
void AddSampleSpriteShader(SampleFileBuilder& assets, PreloadData& preload, bool oneColourQuads = false);
// A ScriptMapper in the managers file listing the four shaders, and the two UI shaders when asked.
void AddSampleScriptMapper(SampleFileBuilder& managers, bool uiShaders = false);

std::vector<uint8_t> UiDefaultShaderBytes();
std::vector<uint8_t> UiDefaultEtc1ShaderBytes();
// The two UI shaders in the global assets file.
void AddSampleUiShaders(SampleFileBuilder& assets);
}
