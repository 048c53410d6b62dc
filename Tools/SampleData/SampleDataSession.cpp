#include "Tools/SampleData/SampleDataSession.h"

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
}
}
