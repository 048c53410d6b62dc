/*
 * Gives scripts access to the update state kept for a custom render texture in a process-wide
 * registry, keyed by the texture's instance ID. Creation makes the render texture first and then
 * lists its state; the properties read and write that state directly. Changes that affect the zone
 * layout set zonesDirty, and mode changes are reported to the registry. Update and initialisation
 * requests go to the registry's manager, so the bindings themselves render nothing. Materials and
 * textures are held as instance IDs, and values outside the known modes, sources and spaces are
 * logged and ignored.
 */
#include "Runtime/Mono/Bindings/CustomRenderTextureBindings.h"

#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureRegistry.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/RenderTextureBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"

namespace
{
using orvan::crt::CustomRenderTextureState;

const char* const kCrtBadModeText = "A custom render texture's update and initialisation modes are 0 (on load), 1 (realtime) or 2 (on demand).";
const char* const kCrtBadSourceText = "A custom render texture is initialised from 0 (a texture and a colour) or 1 (a material).";
const char* const kCrtBadSpaceText = "A custom render texture's update zones are in space 0 (normalised) or 1 (pixels).";

// Looks the state up through Add, so even a getter lists a texture that was not listed yet. The
// properties rely on Add returning the same state for an ID that is already there; otherwise a
// value that was set could not be read back.
CustomRenderTextureState& CrtStateOf(ScriptingObjectRef self)
{
    RenderTexture* texture = RequireEngineObject<RenderTexture>(self);
    return orvan::crt::GetCustomRenderTextureRegistry().Add(texture->GetInstanceID());
}

// Gives 0 both for a null reference and for a wrapper whose native object is gone, so the setters
// treat the two alike, as "none".
int32_t CrtObjectID(ScriptingObjectRef object)
{
    Object* native = object != nullptr ? GetCachedPtr(object) : nullptr;
    return native != nullptr ? native->GetInstanceID() : 0;
}

// The reverse of CrtObjectID: 0 becomes null without a lookup, and other IDs are resolved on each
// call, so no object pointer is kept in the state.
ScriptingObjectRef CrtWrapperOf(int32_t instanceID) { return instanceID != 0 ? WrapperOrNull(InstanceIdToObject(instanceID)) : nullptr; }

bool CrtValidMode(int32_t mode) { return mode >= 0 && mode <= 2; }

// Serves both mode properties; the update flag picks the field that is written. A mode such as 3
// is logged and leaves the old mode in place, with no notice to the registry.
void CrtSetMode(ScriptingObjectRef self, int32_t mode, bool update)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    if (!CrtValidMode(mode))
    {
        ErrorString(kCrtBadModeText);
        return;
    }
    (update ? state.updateMode : state.initializationMode) = orvan::crt::UpdateMode(mode);
    // Called after the field is written, so the registry sees the new mode when it looks at the
    // state.
    orvan::crt::GetCustomRenderTextureRegistry().ModesChanged(state);
}

int32_t CustomRenderTexture_get_updateMode(ScriptingObjectRef self) { return int32_t(CrtStateOf(self).updateMode); }
void CustomRenderTexture_set_updateMode(ScriptingObjectRef self, int32_t mode) { CrtSetMode(self, mode, true); }
int32_t CustomRenderTexture_get_initializationMode(ScriptingObjectRef self) { return int32_t(CrtStateOf(self).initializationMode); }
void CustomRenderTexture_set_initializationMode(ScriptingObjectRef self, int32_t mode) { CrtSetMode(self, mode, false); }

ScriptingObjectRef CustomRenderTexture_get_updateMaterial(ScriptingObjectRef self) { return CrtWrapperOf(CrtStateOf(self).materialInstanceID); }
void CustomRenderTexture_set_updateMaterial(ScriptingObjectRef self, ScriptingObjectRef material)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    state.materialInstanceID = CrtObjectID(material);
    // The flag repeats what the ID says and must change with it: clearing the material with null
    // gives ID 0 and false.
    state.hasUpdateMaterial = state.materialInstanceID != 0;
}
int32_t CustomRenderTexture_get_updatePass(ScriptingObjectRef self) { return CrtStateOf(self).updatePass; }
void CustomRenderTexture_set_updatePass(ScriptingObjectRef self, int32_t pass)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    state.updatePass = pass;
    state.zonesDirty = true; // batches join zones by pass
}

ScriptingObjectRef CustomRenderTexture_get_initializationMaterial(ScriptingObjectRef self)
{
    return CrtWrapperOf(CrtStateOf(self).initializationMaterialInstanceID);
}
void CustomRenderTexture_set_initializationMaterial(ScriptingObjectRef self, ScriptingObjectRef material)
{
    CrtStateOf(self).initializationMaterialInstanceID = CrtObjectID(material);
}
ScriptingObjectRef CustomRenderTexture_get_initializationTexture(ScriptingObjectRef self)
{
    return CrtWrapperOf(CrtStateOf(self).initializationTextureInstanceID);
}
void CustomRenderTexture_set_initializationTexture(ScriptingObjectRef self, ScriptingObjectRef texture)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    state.initializationTextureInstanceID = CrtObjectID(texture);
    // As with the update material, the ID and its flag are written together, so they can't
    // disagree.
    state.hasInitializationTexture = state.initializationTextureInstanceID != 0;
}
int32_t CustomRenderTexture_get_initializationSource(ScriptingObjectRef self) { return int32_t(CrtStateOf(self).initializationSource); }
void CustomRenderTexture_set_initializationSource(ScriptingObjectRef self, int32_t source)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    // Checked before the cast, so the state never holds a source outside the enum; a refused value
    // keeps the earlier one.
    if (source != 0 && source != 1)
    {
        ErrorString(kCrtBadSourceText);
        return;
    }
    state.initializationSource = orvan::crt::InitializationSource(source);
}
void CustomRenderTexture_get_initializationColor_Injected(ScriptingObjectRef self, void* result)
{
    // The colour is returned through memory supplied by the caller, since the managed call passes
    // structs by address.
    WriteValueResult(result, CrtStateOf(self).initializationColor);
}
void CustomRenderTexture_set_initializationColor_Injected(ScriptingObjectRef self, const void* color)
{
    CrtStateOf(self).initializationColor = ReadValueArg<ColorRGBAf>(color);
}

float CustomRenderTexture_get_updatePeriod(ScriptingObjectRef self) { return CrtStateOf(self).updatePeriod; }
void CustomRenderTexture_set_updatePeriod(ScriptingObjectRef self, float seconds) { CrtStateOf(self).updatePeriod = seconds; }
int32_t CustomRenderTexture_get_updateZoneSpace(ScriptingObjectRef self) { return int32_t(CrtStateOf(self).zoneSpace); }
void CustomRenderTexture_set_updateZoneSpace(ScriptingObjectRef self, int32_t space)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    if (space != 0 && space != 1)
    {
        ErrorString(kCrtBadSpaceText);
        return;
    }
    state.zoneSpace = orvan::crt::ZoneSpace(space);
    // The stored zone numbers stay as they are, but the space decides how they are read, so the
    // zones built from them are out of date.
    state.zonesDirty = true;
}
int32_t CustomRenderTexture_get_cubemapFaceMask(ScriptingObjectRef self) { return int32_t(CrtStateOf(self).faceMask); }
// Only the low six bits are kept, one for each cube face. A mask of -1 becomes 63, all six faces,
// and 71 becomes 7, the first three.
void CustomRenderTexture_set_cubemapFaceMask(ScriptingObjectRef self, int32_t mask) { CrtStateOf(self).faceMask = uint32_t(mask) & 0x3Fu; }
bool CustomRenderTexture_get_doubleBuffered(ScriptingObjectRef self) { return CrtStateOf(self).doubleBuffered; }
void CustomRenderTexture_set_doubleBuffered(ScriptingObjectRef self, bool on) { CrtStateOf(self).doubleBuffered = on; }
bool CustomRenderTexture_get_wrapUpdateZones(ScriptingObjectRef self) { return CrtStateOf(self).wrapZones; }
void CustomRenderTexture_set_wrapUpdateZones(ScriptingObjectRef self, bool on)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    state.wrapZones = on;
    // Wrapping changes the zones that are built from the user's list, so they have to be built
    // again.
    state.zonesDirty = true;
}
int32_t CustomRenderTexture_get_updateCount(ScriptingObjectRef self) { return int32_t(CrtStateOf(self).updateCount); }
} // namespace

void CustomRenderTexture_Internal_CreateCustomRenderTexture(ScriptingObjectRef wrapper)
{
    if (wrapper == nullptr)
        return;
    // This has to come first: the instance ID that keys the registry exists only once the native
    // texture is made and bound to the wrapper.
    RenderTexture_Internal_Create(wrapper);
    // If the wrapper still has no native texture, nothing is listed.
    if (Object* texture = GetCachedPtr(wrapper))
        orvan::crt::GetCustomRenderTextureRegistry().Add(texture->GetInstanceID());
}

// Copies the managed zones field by field into the state, so the managed array is not needed after
// the call and later changes to it have no effect until it is set again.
void CustomRenderTexture_SetUpdateZonesInternal(ScriptingObjectRef self, ScriptingObjectRef zones)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    const dynamic_array<ScriptingCustomRenderTextureUpdateZone> given =
        BorrowManagedArray<ScriptingCustomRenderTextureUpdateZone>(reinterpret_cast<ScriptingArrayPtr>(zones));
    // The new list replaces the old one as a whole. Setting two zones where there were five leaves
    // two, and an empty array leaves none.
    state.zones.clear();
    state.zones.reserve(given.size());
    for (const ScriptingCustomRenderTextureUpdateZone& zone : given)
    {
        orvan::crt::CustomRenderTextureUpdateZone stored;
        stored.center = Vector3f(zone.center[0], zone.center[1], zone.center[2]);
        stored.size = Vector3f(zone.size[0], zone.size[1], zone.size[2]);
        stored.rotation = zone.rotation;
        stored.pass = zone.pass;
        // The managed side holds this as a byte, and any value other than 0 counts as true.
        stored.needSwap = zone.needSwap != 0;
        state.zones.push_back(stored);
    }
    state.zonesDirty = true;
}

// Counts the zones as the script gave them, not what is built from them for an update.
int32_t CustomRenderTexture_GetUpdateZoneCount(ScriptingObjectRef self) { return int32_t(CrtStateOf(self).zones.size()); }

void CustomRenderTexture_RequestUpdate(ScriptingObjectRef self, int32_t count)
{
    // The state is looked up first, so a request also lists a texture that was not listed before;
    // the manager then receives the address of the registry's own state.
    CustomRenderTextureState& state = CrtStateOf(self);
    orvan::crt::GetCustomRenderTextureRegistry().GetManager().RequestUpdate(&state, count);
}

void CustomRenderTexture_RequestInitialization(ScriptingObjectRef self)
{
    CustomRenderTextureState& state = CrtStateOf(self);
    orvan::crt::GetCustomRenderTextureRegistry().GetManager().RequestInitialization(&state);
}

void RegisterCustomRenderTextureBindings()
{
// Builds the managed name and the function name from one word: CRT_CALL(get_updateMode) registers
// "OrvanEngine.CustomRenderTexture::get_updateMode" with CustomRenderTexture_get_updateMode. A
// function must therefore carry the exact managed method name after the prefix, or this won't
// compile or won't be found.
#define CRT_CALL(name) RegisterInternalCall("OrvanEngine.CustomRenderTexture::" #name, &CustomRenderTexture_##name)
    CRT_CALL(Internal_CreateCustomRenderTexture);
    CRT_CALL(SetUpdateZonesInternal);
    CRT_CALL(GetUpdateZoneCount);
    CRT_CALL(RequestUpdate);
    CRT_CALL(RequestInitialization);
    CRT_CALL(get_updateMode);
    CRT_CALL(set_updateMode);
    CRT_CALL(get_initializationMode);
    CRT_CALL(set_initializationMode);
    CRT_CALL(get_updateMaterial);
    CRT_CALL(set_updateMaterial);
    CRT_CALL(get_updatePass);
    CRT_CALL(set_updatePass);
    CRT_CALL(get_initializationMaterial);
    CRT_CALL(set_initializationMaterial);
    CRT_CALL(get_initializationTexture);
    CRT_CALL(set_initializationTexture);
    CRT_CALL(get_initializationSource);
    CRT_CALL(set_initializationSource);
    CRT_CALL(get_initializationColor_Injected);
    CRT_CALL(set_initializationColor_Injected);
    CRT_CALL(get_updatePeriod);
    CRT_CALL(set_updatePeriod);
    CRT_CALL(get_updateZoneSpace);
    CRT_CALL(set_updateZoneSpace);
    CRT_CALL(get_cubemapFaceMask);
    CRT_CALL(set_cubemapFaceMask);
    CRT_CALL(get_doubleBuffered);
    CRT_CALL(set_doubleBuffered);
    CRT_CALL(get_wrapUpdateZones);
    CRT_CALL(set_wrapUpdateZones);
    CRT_CALL(get_updateCount);
#undef CRT_CALL
}
