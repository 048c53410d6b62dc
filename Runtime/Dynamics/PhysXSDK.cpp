#include "Runtime/Dynamics/PhysXSDK.h"

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kReportBufferSize = 10240;
}

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return ORVAN_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void NovodexAllocator::deallocate(void* ptr)
{
    ORVAN_FREE(kMemPhysics, ptr);
}

void ErrorStream::reportError(physkit::ErrorCode code, const char* message, const char* file, int line)
{
    if (code == physkit::ErrorCode::eDEBUG_WARNING || code == physkit::ErrorCode::ePERF_WARNING)
        return;
    char text[kReportBufferSize];
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    text[kReportBufferSize - 1] = '\0';
    if (code == physkit::ErrorCode::eDEBUG_INFO)
        DebugStringToFile(text, "", 0, kLog);
    else
        DebugStringToFile(text, file != nullptr ? file : "", line, kError);
}

PhysXSDK& GetPhysXSDK()
{
    static PhysXSDK sdk;
    return sdk;
}

physkit::Physics* GetPxPhysics()
{
    return GetPhysXSDK().physics;
}
