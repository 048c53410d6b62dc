#include "Tests/Game/RenderingFakes.h"

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Zorbel/Corlib/String.h"

namespace GameTests::RenderingFakes {

namespace {

using Managed::OrvanEngine::Color;

const void* Key(ScriptingObjectRef self) { return GetCachedPtr(self); }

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
    Get().texts[Key(self)] = text != nullptr ? text->ToUtf8() : std::string();
}

}  // namespace

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    Get() = State{};
}

void Register()
{
    RegisterInternalCall("OrvanEngine.SpriteRenderer::get_color_Injected", &SpriteRenderer_get_color_Injected);
    RegisterInternalCall("OrvanEngine.SpriteRenderer::set_color_Injected", &SpriteRenderer_set_color_Injected);
    RegisterInternalCall("OrvanEngine.TextMesh::get_color_Injected", &TextMesh_get_color_Injected);
    RegisterInternalCall("OrvanEngine.TextMesh::set_color_Injected", &TextMesh_set_color_Injected);
    RegisterInternalCall("OrvanEngine.TextMesh::set_text", &TextMesh_set_text);
}

}  // namespace GameTests::RenderingFakes
