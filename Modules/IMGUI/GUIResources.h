#pragma once
// What GUI drawing draws with: four hidden materials made on first request, the 16 x 16 alpha texture whose opaque
// interior and transparent border give soft rectangular clipping in the GUI shaders (bound globally as
// "_GUIClipTexture"), the built-in default skin and the GUI's fonts. Everything is cached by instance ID and forgotten
// at the run-time clean-up, so an object destroyed in between is made or looked up again. Main thread only.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class Material;
class Texture2D;
namespace TextRendering
{
class Font;
}

Material* GetGUIBlitMaterial();
Material* GetGUIClipMaterial();
Material* GetGUIClipTextMaterial();
Material* GetGUIRoundedRectMaterial();
// Made once and bound; null when the texture cannot be made.
Texture2D* EnsureGUIClipTexture();
Texture2D* GetGUIClipTexture();

// The managed object of the built-in "GameSkin/GameSkin.guiskin"; null, logged, when it is missing.
ScriptingObjectRef FindBuiltinDefaultSkin();
// Names the object the skin cache holds (a process without built-in resources, such as a test, gives its own).
void SetGUIDefaultSkinID(int32_t instanceID);

// Set by the managed GUIStyle.SetDefaultFont (0 for none).
void SetGUIDefaultFontID(int32_t instanceID);
int32_t GetGUIDefaultFontID();
// The built-in "Arial.ttf"; looked up (and its absence logged) on every call while it is missing.
TextRendering::Font* GetGUIBuiltinFont();

// Forgets every cached material, the clip texture and the cached IDs (the objects belong to the object system).
void ResetGUIResourceCaches();
