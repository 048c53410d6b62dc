#pragma once
// Managed GUIContent objects as the native GUI reads them ("m_Text", "m_Tooltip", "m_Image"): each conversion takes
// the next of four records, so four converted contents can be alive at once. The texts are views of the managed
// strings' characters, valid while those strings are. Main thread only.
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

inline constexpr int kGUIContentRingSize = 4;

// A null content logs "GUIContent is null. Use GUIContent.none." and converts to an empty one.
const NativeGUIContent& ConvertGUIContent(ScriptingObjectRef content);
// Which record the next conversion takes (0 to 3).
int GetGUIContentRingIndex();
