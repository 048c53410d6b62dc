/*
 * Connects managed text calls to the TextMesh and GUIText components. A wrapper resolves self to
 * its native object, converts the managed argument or result, and leaves the change test and mesh
 * rebuild to the component. The registration function binds the wrappers by name and also installs
 * the rebuild callback for live text meshes.
 */
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/TextComponents/GUIText.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/TextComponents/TextMesh.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

namespace
{

// The wrapper declares the result as an object.
ScriptingObjectRef TextMesh_get_text(ScriptingObjectRef self)
{
    const core::string& text = RequireEngineObject<TextRenderingPrivate::TextMesh>(self)->GetText();
    return reinterpret_cast<ScriptingObjectRef>(NewManagedStringLen(text.c_str(), text.size()));
}

void TextMesh_set_text(ScriptingObjectRef self, ScriptingStringPtr value)
{
    TextRenderingPrivate::TextMesh* mesh = RequireEngineObject<TextRenderingPrivate::TextMesh>(self);
    ManagedStringArg text(value);
    // SetText copies the string into the component, so the converted argument need only live until
    // this wrapper returns.
    mesh->SetText(text.Str());
}

void TextMesh_get_color_Injected(ScriptingObjectRef self, void* out)
{
    ColorRGBA32 c = RequireEngineObject<TextRenderingPrivate::TextMesh>(self)->GetColor();
    // Bytes 0..255 become floats 0..1, so a stored 128 is returned as about 0.502.
    WriteValueResult(out, ColorRGBAf(c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, c.a() / 255.0f));
}

void TextMesh_set_color_Injected(ScriptingObjectRef self, const void* value)
{
    TextRenderingPrivate::TextMesh* mesh = RequireEngineObject<TextRenderingPrivate::TextMesh>(self);
    // The colour is reduced to bytes before SetColor compares it, so two float colours that give
    // the same bytes cause no second rebuild.
    mesh->SetColor(ColorRGBA32(ReadValueArg<ColorRGBAf>(value)));
}

void GUIText_set_text(ScriptingObjectRef self, ScriptingStringPtr value)
{
    TextRenderingPrivate::GUIText* text = RequireEngineObject<TextRenderingPrivate::GUIText>(self);
    ManagedStringArg managed(value);
    text->SetText(managed.Str());
}
}

void RegisterTextComponentBindings()
{
    RegisterInternalCall("OrvanEngine.TextMesh::get_text", &TextMesh_get_text);
    RegisterInternalCall("OrvanEngine.TextMesh::set_text", &TextMesh_set_text);
    RegisterInternalCall("OrvanEngine.TextMesh::get_color_Injected", &TextMesh_get_color_Injected);
    RegisterInternalCall("OrvanEngine.TextMesh::set_color_Injected", &TextMesh_set_color_Injected);
    RegisterInternalCall("OrvanEngine.GUIText::set_text", &GUIText_set_text);
    TextRendering::SetRegenerateTextComponentsFunc(&TextRenderingPrivate::TextMesh::RegenerateAll);
}
