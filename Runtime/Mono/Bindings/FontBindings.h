#pragma once
// The internal calls of the managed Font class.
#include "Runtime/Scripting/ScriptingTypes.h"

namespace TextRendering
{
class Font;
}

ScriptingObjectRef Font_get_material(ScriptingObjectRef self);
bool Font_get_dynamic(ScriptingObjectRef self);
int32_t Font_get_fontSize(ScriptingObjectRef self);
bool Font_HasCharacter(ScriptingObjectRef self, int32_t character);
void Font_Internal_CreateFont(ScriptingObjectRef self, ScriptingStringPtr name);

// A new static, empty font made for a script, with the name (an empty one for a null name).
TextRendering::Font* CreateFontFromScript(ScriptingStringPtr name);

// Calls the managed Font class's "InvokeTextureRebuilt_Internal" with the font's wrapper, when it has
// one; a managed exception is logged.
void NotifyScriptsOfFontTextureRebuilt(TextRendering::Font& font);

// The internal calls, and the rebuilt-texture notification of scripts.
void RegisterFontBindings();
