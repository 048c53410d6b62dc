/*
 * Writes test options straight into the fields of a Physics2DSettings, with no consistency check
 * or solver tuning update, so a test that needs either has to call it afterwards.
 */
#pragma once
// Switches the settings' options the way loading or the script bindings would, for tests.
#include "Runtime/Physics2D/Physics2DSettings.h"

struct Physics2DSettingsTestAccess
{
    static void SetCallbacksOnDisable(Physics2DSettings& settings, bool on) { settings.m_CallbacksOnDisable = on; }
    static void SetMultithreading(Physics2DSettings& settings, bool on) { settings.m_JobOptions.useMultithreading = on; }
    static void SetPosesPerJob(Physics2DSettings& settings, int32_t poses) { settings.m_JobOptions.m_InterpolationPosesPerJob = poses; }
    static void IgnoreLayers(Physics2DSettings& settings, int a, int b)
    {
        // Clears both rows: for layers 2 and 5, row 2 loses bit 5 and row 5 loses bit 2.
        settings.m_LayerCollisionMatrix[a] &= ~(1u << b);
        settings.m_LayerCollisionMatrix[b] &= ~(1u << a);
    }
    static void SetQueriesHitTriggers(Physics2DSettings& settings, bool on) { settings.m_QueriesHitTriggers = on; }
    static void SetQueriesStartInColliders(Physics2DSettings& settings, bool on) { settings.m_QueriesStartInColliders = on; }
};
