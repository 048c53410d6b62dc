#include "Tools/SampleData/SampleDataSession.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/KestrandModule.h"
#include "Tests/Support/Objects/ObjectSystemStartup.h"

namespace orvan::sample
{
void EnsureSampleDataEngineStarted()
{
    static const bool started = [] {
        RunObjectSystemStartup();
        return true;
    }();
    (void)started;
}

SampleDataSession::SampleDataSession()
    : m_EngineStarted((EnsureSampleDataEngineStarted(), true))
{
    // Materials reset their tag overrides and save property names as they are made: the shader
    // registries must be up even when an earlier user of this process shut them down (neither
    // call does anything while they run).
    InitializeKestrandModule();
    InitializeFastPropertyNames();
}
}
