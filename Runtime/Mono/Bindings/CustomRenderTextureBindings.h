#pragma once
// The managed CustomRenderTexture's internal calls: creation of the render texture with its update
// state in the process-wide registry, the update and initialisation settings, the user zones, and
// update and initialisation requests.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// The managed "CustomRenderTextureUpdateZone": centre, size, rotation, pass, need-swap byte.
struct ScriptingCustomRenderTextureUpdateZone
{
    float center[3];
    float size[3];
    float rotation;
    int32_t pass;
    uint8_t needSwap;
    uint8_t padding[3];
};
static_assert(sizeof(ScriptingCustomRenderTextureUpdateZone) == 36, "scripts hold an update zone as 36 bytes");

// Makes a script-created render texture bound to the wrapper and lists its update state; nothing for a null wrapper.
void CustomRenderTexture_Internal_CreateCustomRenderTexture(ScriptingObjectRef wrapper);
// Replaces the user zones (a null array clears them); the zones are rebuilt before the next update.
void CustomRenderTexture_SetUpdateZonesInternal(ScriptingObjectRef self, ScriptingObjectRef zones);
// The number of user zones.
int32_t CustomRenderTexture_GetUpdateZoneCount(ScriptingObjectRef self);
void CustomRenderTexture_RequestUpdate(ScriptingObjectRef self, int32_t count);
void CustomRenderTexture_RequestInitialization(ScriptingObjectRef self);

void RegisterCustomRenderTextureBindings();
