/*
 * Connects managed quality, fog and reflection probe calls to the engine's settings objects. The
 * functions look up their object at each call and keep no pointer, so a missing one turns a setter
 * into a no-op and a getter into 0, false or a colour of four zeros. Registration comes in two
 * groups, because the platform adds the setters for quality level and vSync count separately.
 */
#include "Runtime/Mono/Bindings/SettingsBindings.h"


#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/RuntimeReflectionSystem.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/CullingGroupBindings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// Without quality settings the distance is dropped, not kept for later.
void QualitySettings_set_shadowDistance(float distance)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetShadowDistance(distance);
}

int32_t QualitySettings_get_vSyncCount()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetVSyncCount() : 0;
}

// Without quality settings there is no level to change.
void QualitySettings_set_vSyncCount(int32_t count)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetVSyncCount(count);
}

void QualitySettings_SetQualityLevel(int32_t index, bool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(index, applyExpensiveChanges);
}

// Without render settings the fog is off and every value reads 0.
const RenderSettings* Fog()
{
    return GetRenderSettingsPtr();
}

bool RenderSettings_get_fog()
{
    // The null test has to stand first: && stops there, so m_Fog is not read through a null
    // pointer.
    return Fog() != nullptr && Fog()->m_Fog;
}

// Like the other fog getters, this calls Fog() once to test and once to read, so the render
// settings must not go away between the two calls.
int32_t RenderSettings_get_fogMode()
{
    return Fog() != nullptr ? Fog()->m_FogMode : 0;
}

float RenderSettings_get_fogStartDistance()
{
    return Fog() != nullptr ? Fog()->m_LinearFogStart : 0.0f;
}

float RenderSettings_get_fogEndDistance()
{
    return Fog() != nullptr ? Fog()->m_LinearFogEnd : 0.0f;
}

float RenderSettings_get_fogDensity()
{
    return Fog() != nullptr ? Fog()->m_FogDensity : 0.0f;
}

// The colour goes out through result, so the caller provides storage that fits a ColorRGBAf. The
// fallback is written the same way, which gives the caller a defined colour in both cases.
void RenderSettings_get_fogColor_Injected(void* result)
{
    WriteValueResult(result, Fog() != nullptr ? Fog()->m_FogColor : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
}

// The per-frame realtime probe update: true when a probe finished this frame.
bool BuiltinRuntimeReflectionSystem_BuiltinUpdate()
{
    // The call does the update as well as reporting on it, so calling it twice in a frame asks the
    // registry to update twice. Without a registry nothing runs and the answer is false.
    ReflectionProbeRegistry* registry = GetReflectionProbeRegistry();
    return registry != nullptr && registry->UpdateRealtimeProbes();
}
}

void RegisterSettingsBindings()
{
    RegisterInternalCall("OrvanEngine.QualitySettings::set_shadowDistance", &QualitySettings_set_shadowDistance);
    RegisterInternalCall("OrvanEngine.QualitySettings::get_vSyncCount", &QualitySettings_get_vSyncCount);
    RegisterInternalCall("OrvanEngine.RenderSettings::get_fog", &RenderSettings_get_fog);
    RegisterInternalCall("OrvanEngine.RenderSettings::get_fogMode", &RenderSettings_get_fogMode);
    RegisterInternalCall("OrvanEngine.RenderSettings::get_fogStartDistance", &RenderSettings_get_fogStartDistance);
    RegisterInternalCall("OrvanEngine.RenderSettings::get_fogEndDistance", &RenderSettings_get_fogEndDistance);
    RegisterInternalCall("OrvanEngine.RenderSettings::get_fogDensity", &RenderSettings_get_fogDensity);
    RegisterInternalCall("OrvanEngine.RenderSettings::get_fogColor_Injected", &RenderSettings_get_fogColor_Injected);
    RegisterInternalCall("OrvanEngine.Experimental.Rendering.ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance",
        &ClearRuntimeReflectionSystemSettings);
    RegisterInternalCall("OrvanEngine.Experimental.Rendering.BuiltinRuntimeReflectionSystem::BuiltinUpdate", &BuiltinRuntimeReflectionSystem_BuiltinUpdate);
    // Chained here, so a caller of RegisterSettingsBindings need not register the culling group
    // calls itself.
    RegisterCullingGroupBindings();
}

// The vSync getter is bound in RegisterSettingsBindings, so scripts that both read and write the
// count need both functions to have run.
void RegisterQualityLevelBindings()
{
    RegisterInternalCall("OrvanEngine.QualitySettings::set_vSyncCount", &QualitySettings_set_vSyncCount);
    RegisterInternalCall("OrvanEngine.QualitySettings::SetQualityLevel", &QualitySettings_SetQualityLevel);
}
