/*
 * Builds its functions from one template: Register groups the native names by signature, and the
 * names in a group share one instantiation of Answer. No state is kept, so a value written through
 * a setter is not seen by the matching getter. A name has to stand in the group whose parameter
 * and return types match its managed declaration, because Register itself does not compare them.
 */
#include "Tests/Runtime/Mono/RenderingWrapperFakes.h"

#include <cstdint>

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Zorbel/Corlib/String.h"

namespace RenderingWrapperFakes {

namespace {

using Str = Managed::System::String*;

// The answer is the value-initialised return type: 0 for a number, false for a bool, null for a
// pointer. With void, `return void()` is valid, so one body serves the setters too. The arguments
// are unnamed and ignored, which means that memory passed for output keeps what the caller had in
// it.
template<class R, class... A>
R Answer(A...)
{
    return R();
}

}  // namespace

void Register()
{
    using Obj = ScriptingObjectRef;
    using In = const void*;
    using Out = void*;
    // The array getters belong here as well, and answer null rather than an empty array.
    for (const char* name : {"OrvanEngine.Renderer::GetMaterial", "OrvanEngine.Renderer::GetSharedMaterial",
             "OrvanEngine.Renderer::GetMaterialArray", "OrvanEngine.Renderer::GetSharedMaterialArray",
             "OrvanEngine.SpriteRenderer::get_sprite", "OrvanEngine.Font::get_material", "OrvanEngine.TextMesh::get_text"})
        RegisterInternalCall(name, &Answer<Obj, Obj>);
    // The three text generator calls return nothing and take a second object, which is left just
    // as it was passed.
    for (const char* name : {"OrvanEngine.Renderer::SetMaterial", "OrvanEngine.Renderer::SetMaterialArray",
             "OrvanEngine.SpriteRenderer::set_sprite", "OrvanEngine.TextGenerator::GetVerticesInternal",
             "OrvanEngine.TextGenerator::GetCharactersInternal", "OrvanEngine.TextGenerator::GetLinesInternal"})
        RegisterInternalCall(name, &Answer<void, Obj, Obj>);
    for (const char* name : {"OrvanEngine.Renderer::get_enabled", "OrvanEngine.Renderer::get_isVisible", "OrvanEngine.Font::get_dynamic"})
        RegisterInternalCall(name, &Answer<bool, Obj>);
    for (const char* name : {"OrvanEngine.Renderer::set_enabled", "OrvanEngine.Renderer::set_receiveShadows",
             "OrvanEngine.TrailRenderer::set_autodestruct"})
        RegisterInternalCall(name, &Answer<void, Obj, bool>);
    // Counts come back as 0, so a loop over positions, characters or lines bounded by them does
    // not run, even after set_positionCount was given another value.
    for (const char* name : {"OrvanEngine.Renderer::get_sortingLayerID", "OrvanEngine.Renderer::get_sortingOrder", "OrvanEngine.Renderer::get_lightmapIndex",
             "OrvanEngine.LineRenderer::get_positionCount", "OrvanEngine.Font::get_fontSize",
             "OrvanEngine.TextGenerator::get_characterCount", "OrvanEngine.TextGenerator::get_lineCount"})
        RegisterInternalCall(name, &Answer<int32_t, Obj>);
    for (const char* name : {"OrvanEngine.Renderer::set_shadowCastingMode", "OrvanEngine.Renderer::set_sortingLayerID",
             "OrvanEngine.Renderer::set_sortingOrder", "OrvanEngine.LineRenderer::set_positionCount"})
        RegisterInternalCall(name, &Answer<void, Obj, int32_t>);
    for (const char* name : {"OrvanEngine.Renderer::set_sortingLayerName", "OrvanEngine.TextMesh::set_text",
             "OrvanEngine.GUIText::set_text", "OrvanEngine.Font::Internal_CreateFont"})
        RegisterInternalCall(name, &Answer<void, Obj, Str>);
    for (const char* name : {"OrvanEngine.LineRenderer::get_startWidth", "OrvanEngine.LineRenderer::get_endWidth",
             "OrvanEngine.LineRenderer::get_widthMultiplier"})
        RegisterInternalCall(name, &Answer<float, Obj>);
    for (const char* name : {"OrvanEngine.LineRenderer::set_startWidth", "OrvanEngine.LineRenderer::set_endWidth"})
        RegisterInternalCall(name, &Answer<void, Obj, float>);
    // These return their struct through the last pointer instead of as a result. Nothing is
    // written there, so the caller reads back whatever its own variable held before the call.
    for (const char* name : {"OrvanEngine.LineRenderer::get_startColor_Injected", "OrvanEngine.LineRenderer::get_endColor_Injected",
             "OrvanEngine.SpriteRenderer::get_color_Injected", "OrvanEngine.TextMesh::get_color_Injected",
             "OrvanEngine.TextGenerator::get_rectExtents_Injected"})
        RegisterInternalCall(name, &Answer<void, Obj, Out>);
    for (const char* name : {"OrvanEngine.LineRenderer::set_startColor_Injected", "OrvanEngine.LineRenderer::set_endColor_Injected",
             "OrvanEngine.SpriteRenderer::set_color_Injected", "OrvanEngine.TextMesh::set_color_Injected"})
        RegisterInternalCall(name, &Answer<void, Obj, In>);
    // The index goes between the object and the pointer, so these two fit neither of the groups
    // above.
    RegisterInternalCall("OrvanEngine.LineRenderer::SetPosition_Injected", &Answer<void, Obj, int32_t, In>);
    RegisterInternalCall("OrvanEngine.LineRenderer::GetPosition_Injected", &Answer<void, Obj, int32_t, Out>);
    RegisterInternalCall("OrvanEngine.Font::HasCharacter", &Answer<bool, Obj, int32_t>);
    // Creation answers 0 as the native pointer, and destruction accepts that 0 and does nothing,
    // so a generator can be made and released without a native object behind it.
    RegisterInternalCall("OrvanEngine.TextGenerator::Internal_Create", &Answer<intptr_t>);
    RegisterInternalCall("OrvanEngine.TextGenerator::Internal_Destroy", &Answer<void, intptr_t>);
    // The types follow the managed parameters one by one, and a changed order would alter how the
    // arguments are passed. It answers false, and the error value behind the last pointer is not
    // written.
    RegisterInternalCall("OrvanEngine.TextGenerator::Populate_Internal_Injected",
        &Answer<bool, Obj, Str, Obj, In, int32_t, float, float, int32_t, bool, bool, int32_t, int32_t, int32_t, int32_t, bool,
            int32_t, float, float, float, float, bool, bool, uint32_t*>);
}

}  // namespace RenderingWrapperFakes
