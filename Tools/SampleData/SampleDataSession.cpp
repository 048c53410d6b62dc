#include "Tools/SampleData/SampleDataSession.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace orvan::sample
{
void EnsureSampleDataEngineStarted()
{
    static const bool started = [] {
        RunRuntimeInitCallbacks();
        RegisterAllClasses(*GetTypeRegistry());
        GetTypeRegistry()->BuildTypeTree();
        GetMessageHandlers().Initialize(Object::GetClassTypeStatic());
        FillGlobalManagerTypes();
        return true;
    }();
    (void)started;
}

SampleDataSession::SampleDataSession()
    : m_EngineStarted((EnsureSampleDataEngineStarted(), true))
{
}
}
