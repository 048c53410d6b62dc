/*
 * Lets scripts create and query fonts, and tells them when a font's glyph texture has been
 * rebuilt. The queries resolve the wrapper to its native font on each call. Rebuild notices start
 * in the text code, which calls the function installed at registration; that finds the font's
 * managed wrapper, looks up the managed method on first need and invokes it. The lookup result
 * lives in one shared record.
 */
#include "Runtime/Mono/Bindings/FontBindings.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontTextureEvents.h"

using TextRendering::Font;

namespace
{
// Looked up without complaint: without the text module's managed image there is no one to tell.
struct FontScriptingMethods
{
    ScriptingMethodPtr font_InvokeTextureRebuilt_Internal;
};

// Each entry names a managed method and the offset in FontScriptingMethods where its pointer is
// stored. A new method needs both a field there and a row here.
const ScriptingClassRecordEntry kFontEntries[] = {
    {kOptionalMethodEntry, "OrvanEngine", "Font", "InvokeTextureRebuilt_Internal", offsetof(FontScriptingMethods, font_InvokeTextureRebuilt_Internal)},
};

void* gFontRecord = nullptr;

void BuildFontRecord()
{
    BuildScriptingClassRecord(gFontRecord, sizeof(FontScriptingMethods), "OrvanEngine.TextRenderingModule.dll", kFontEntries,
                              std::size(kFontEntries));
}

void ReleaseFontRecord()
{
    ReleaseScriptingClassRecord(gFontRecord);
}
}

void NotifyScriptsOfFontTextureRebuilt(Font& font)
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    // A font without a living managed wrapper has no script object to notify, so the notice ends
    // here.
    ScriptingObjectPtr wrapper = GetGCHandleRecordTarget(font.GetScriptingHandle());
    if (wrapper == nullptr)
        return;
    // Built on the first notice that reaches a wrapper, then kept. Registering the two functions
    // lets the scripting side release and rebuild the record along with its other class records.
    if (gFontRecord == nullptr)
    {
        BuildFontRecord();
        RegisterScriptingClassRecord(&BuildFontRecord, &ReleaseFontRecord);
    }
    ScriptingMethodPtr method = static_cast<const FontScriptingMethods*>(gFontRecord)->font_InvokeTextureRebuilt_Internal;
    // The entry is optional, so a missing method shows up as a null pointer and not as an error.
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    // A managed exception is logged for the font by the call itself.
    call.contextInstanceID = font.GetInstanceID();
    ManagedCallAddObject(call, static_cast<ScriptingObjectRef>(wrapper));
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

ScriptingObjectRef Font_get_material(ScriptingObjectRef self)
{
    Font* font = RequireEngineObject<Font>(self);
    // The material is stored as an instance ID; 0 means none and gives null without a lookup.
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

// Brings a new font to the state of a loaded one: both resets give it default values before
// AwakeAfterLoad runs on them. A null name becomes an empty one.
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
    // The font is complete before it is attached, so the wrapper never refers to one that is half
    // set up.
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
    // Scripts hear of rebuilt glyph textures through the managed Font class.
    TextRendering::SetFontTextureRebuiltFunc(&NotifyScriptsOfFontTextureRebuilt);
}
