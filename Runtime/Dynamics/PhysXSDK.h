#pragma once
// What the physics kit asks of the engine (memory under the label "Physics" and error reports
// into the log) and the process-wide record that owns the kit's foundation and physics object.
#include "Kits/PhysicsKit/PhysicsKit.h"

class NovodexAllocator final : public physkit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* fileName, int line) override;
    void deallocate(void* ptr) override;
};

// Debug and performance warnings are dropped; debug information is logged; everything else is an
// error "[Physics.PhysX] " + the kit's message with the kit's file and line.
class ErrorStream final : public physkit::ErrorCallback
{
public:
    void reportError(physkit::ErrorCode code, const char* message, const char* file, int line) override;
};

struct PhysXSDK
{
    ErrorStream errorStream;
    NovodexAllocator allocator;
    physkit::Foundation* foundation = nullptr;
    physkit::Physics* physics = nullptr;
};

PhysXSDK& GetPhysXSDK();
// Null while the module is down or failed to start.
physkit::Physics* GetPxPhysics();
