#include "Runtime/Mono/Bindings/FontBindings.h"

#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingValues.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"

using TextRendering::Font;

ScriptingObjectRef Font_get_material(ScriptingObjectRef self)
{
    Font* font = RequireEngineObject<Font>(self);
    return font->m_DefaultMaterial != 0 ? WrapperOrNull(InstanceIdToObject(font->m_DefaultMaterial)) : nullptr;
}

bool Font_get_dynamic(ScriptingObjectRef self)
{
    return RequireEngineObject<Font>(self)->IsDynamic();
}

int32_t Font_get_fontSize(ScriptingObjectRef self)
{
    return RequireEngineObject<Font>(self)->m_FontSize;
}

bool Font_HasCharacter(ScriptingObjectRef self, int32_t character)
{
    return RequireEngineObject<Font>(self)->HasCharacter(character);
}

Font* CreateFontFromScript(ScriptingStringPtr name)
{
    ManagedStringArg text(name);
    Font* font = CreateObject<Font>(kMemBaseObject);
    font->Reset();
    font->ResetWithContext();
    font->AwakeAfterLoad(kDefaultAwakeFromLoad);
    font->SetName(text.IsNull() ? "" : text.CStrOrNull());
    return font;
}

void Font_Internal_CreateFont(ScriptingObjectRef self, ScriptingStringPtr name)
{
    Font* font = CreateFontFromScript(name);
    if (self != nullptr)
        AttachManagedWrapper(self, font);
}

void RegisterFontBindings()
{
    RegisterInternalCall("OrvanEngine.Font::get_material", &Font_get_material);
    RegisterInternalCall("OrvanEngine.Font::get_dynamic", &Font_get_dynamic);
    RegisterInternalCall("OrvanEngine.Font::get_fontSize", &Font_get_fontSize);
    RegisterInternalCall("OrvanEngine.Font::HasCharacter", &Font_HasCharacter);
    RegisterInternalCall("OrvanEngine.Font::Internal_CreateFont", &Font_Internal_CreateFont);
}
