/*
 * Answers whether realtime global illumination is supported, active and in use by joining the
 * active manager's settings with function pointers installed at run time. Neither pointer's answer
 * is cached: the installed function is called again on each query.
 */
#include "Runtime/Graphics/GlobalIlluminationQueries.h"

namespace
{
RealtimeGISupportQuery gRealtimeGISupported = nullptr;

bool RealtimeGISupported()
{
    return gRealtimeGISupported != nullptr && gRealtimeGISupported();
}
}

void ResetGISettings(GISettings& settings)
{
    settings = GISettings();
}

GISettings* GetGISettings()
{
    LightmapSettings* manager = GetLightmapSettingsPtr();
    return manager != nullptr ? &manager->m_GISettings : nullptr;
}

bool IsRealtimeGIActive()
{
    const GISettings* settings = GetGISettings();
    return settings != nullptr && RealtimeGISupported() && settings->m_EnableRealtimeLightmaps;
}

bool IsRealtimeGIActiveFor(const GISettings& settings)
{
    return RealtimeGISupported() && settings.m_EnableRealtimeLightmaps;
}

bool IsRealtimeGIInUse()
{
    const GISettings* settings = GetGISettings();
    // settings may be dereferenced here only because IsRealtimeGIActive() is tested first and is
    // false when GetGISettings() gives null. Swapping the operands would read through a null
    // pointer.
    return IsRealtimeGIActive() && (settings->m_EnvironmentLightingMode == 0 || !settings->m_EnableBakedLightmaps);
}

void SetRealtimeGISupportQuery(RealtimeGISupportQuery query)
{
    gRealtimeGISupported = query;
}

namespace
{
IrradianceFormatHDRQuery gIrradianceFormatHDR = nullptr;
}

void SetIrradianceFormatHDRQuery(IrradianceFormatHDRQuery query)
{
    gIrradianceFormatHDR = query;
}

bool IsRealtimeIrradianceHDR()
{
    return gIrradianceFormatHDR != nullptr && gIrradianceFormatHDR();
}
