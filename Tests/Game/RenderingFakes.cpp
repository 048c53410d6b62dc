/*
 * Answers the engine's native calls for sprite renderers, text meshes, fonts and text generators
 * from one State in memory. Register ties the functions to the engine's call names; when such a
 * call arrives, Key turns its scripting object into the pointer under which the per-object maps
 * are filled and read. A test puts answers such as vertices or populateError into Get()
 * beforehand, and afterwards reads the counters and the last arguments there. The State lives as
 * long as the process, so Reset has to separate one test from the next.
 */
#include "Tests/Game/RenderingFakes.h"

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Zorbel/Corlib/String.h"

namespace GameTests::RenderingFakes {

namespace {

using Managed::OrvanEngine::Color;

// The pointer serves only as a map key and is not followed here.
const void* Key(ScriptingObjectRef self) { return GetCachedPtr(self); }

// For an object without a stored colour, out is left as the caller passed it; find also avoids
// adding an entry just by reading.
void Read(const std::map<const void*, Color>& colours, ScriptingObjectRef self, void* out)
{
    const auto found = colours.find(Key(self));
    if (found != colours.end())
        *static_cast<Color*>(out) = found->second;
}

void SpriteRenderer_get_color_Injected(ScriptingObjectRef self, void* out) { Read(Get().spriteColours, self, out); }
void SpriteRenderer_set_color_Injected(ScriptingObjectRef self, const void* value)
{
    Get().spriteColours[Key(self)] = *static_cast<const Color*>(value);
    // Counts every write, also one that repeats the same colour, and shares the counter with text
    // meshes.
    ++Get().colourWrites;
}
void TextMesh_get_color_Injected(ScriptingObjectRef self, void* out) { Read(Get().textColours, self, out); }
void TextMesh_set_color_Injected(ScriptingObjectRef self, const void* value)
{
    Get().textColours[Key(self)] = *static_cast<const Color*>(value);
    ++Get().colourWrites;
}
void TextMesh_set_text(ScriptingObjectRef self, Managed::System::String* text)
{
    // A null text is stored as an empty string, so the two look alike to a test.
    Get().texts[Key(self)] = text != nullptr ? text->ToUtf8() : std::string();
}

void Font_Internal_CreateFont(ScriptingObjectRef, Managed::System::String*) {}
bool Font_get_dynamic(ScriptingObjectRef self)
{
    // A font that is not in the map counts as not dynamic.
    const auto found = Get().dynamicFonts.find(Key(self));
    return found != Get().dynamicFonts.end() && found->second;
}
intptr_t TextGenerator_Internal_Create()
{
    // Counts up before returning, so the handles are 1, 2, 3 and none is 0; the same numbers turn
    // up in generatorsDestroyed.
    return ++Get().generatorsMade;
}
void TextGenerator_Internal_Destroy(intptr_t handle) { Get().generatorsDestroyed.push_back(handle); }
int32_t TextGenerator_get_characterCount(ScriptingObjectRef) { return Get().characterCount; }
void TextGenerator_GetVerticesInternal(ScriptingObjectRef, ScriptingObjectRef list)
{
    // The cast is unchecked: the caller must pass a list of UIVertex. Clearing it first keeps an
    // earlier call's vertices from piling up.
    auto* vertices = reinterpret_cast<Managed::System::Collections::Generic::List<Managed::OrvanEngine::UIVertex>*>(list);
    vertices->Clear();
    for (const Managed::OrvanEngine::UIVertex& v : Get().vertices)
        vertices->Add(v);
}
void TextGenerator_get_rectExtents_Injected(ScriptingObjectRef, void* out)
{
    float* rect = static_cast<float*>(out);
    // Fills only the third and fourth floats, width and height; the first two keep the caller's
    // values.
    rect[2] = Get().extentsWidth;
    rect[3] = Get().extentsHeight;
}
bool TextGenerator_Populate_Internal_Injected(ScriptingObjectRef, Managed::System::String*, ScriptingObjectRef, const void*,
    int32_t fontSize, float, float, int32_t style, bool, bool bestFit, int32_t, int32_t, int32_t vertical, int32_t horizontal,
    bool updateBounds, int32_t, float, float, float, float, bool, bool, uint32_t* error)
{
    State& s = Get();
    ++s.populateCalls;
    s.lastFontSize = fontSize;
    s.lastFontStyle = style;
    s.lastBestFit = bestFit;
    s.lastVerticalOverflow = vertical;
    s.lastHorizontalOverflow = horizontal;
    s.lastUpdateBounds = updateBounds;
    *error = s.populateError;
    // Success follows from the error code: 0 gives true, while any other value gives false and
    // reaches the caller through error.
    return s.populateError == 0;
}

}  // namespace

State& Get()
{
    // Built on the first call, so it is ready whichever function asks first.
    static State state;
    return state;
}

void Reset()
{
    // Assigns over the same object, so references from Get() stay valid while counters, maps and
    // the -1 markers return to their initial values.
    Get() = State{};
}

void Register()
{
    RegisterInternalCall("OrvanEngine.SpriteRenderer::get_color_Injected", &SpriteRenderer_get_color_Injected);
    RegisterInternalCall("OrvanEngine.SpriteRenderer::set_color_Injected", &SpriteRenderer_set_color_Injected);
    RegisterInternalCall("OrvanEngine.TextMesh::get_color_Injected", &TextMesh_get_color_Injected);
    RegisterInternalCall("OrvanEngine.TextMesh::set_color_Injected", &TextMesh_set_color_Injected);
    RegisterInternalCall("OrvanEngine.TextMesh::set_text", &TextMesh_set_text);
    RegisterInternalCall("OrvanEngine.Font::Internal_CreateFont", &Font_Internal_CreateFont);
    RegisterInternalCall("OrvanEngine.Font::get_dynamic", &Font_get_dynamic);
    RegisterInternalCall("OrvanEngine.TextGenerator::GetVerticesInternal", &TextGenerator_GetVerticesInternal);
    RegisterInternalCall("OrvanEngine.TextGenerator::Internal_Create", &TextGenerator_Internal_Create);
    RegisterInternalCall("OrvanEngine.TextGenerator::Internal_Destroy", &TextGenerator_Internal_Destroy);
    RegisterInternalCall("OrvanEngine.TextGenerator::get_characterCount", &TextGenerator_get_characterCount);
    RegisterInternalCall("OrvanEngine.TextGenerator::get_rectExtents_Injected", &TextGenerator_get_rectExtents_Injected);
    RegisterInternalCall("OrvanEngine.TextGenerator::Populate_Internal_Injected", &TextGenerator_Populate_Internal_Injected);
}

}  // namespace GameTests::RenderingFakes
