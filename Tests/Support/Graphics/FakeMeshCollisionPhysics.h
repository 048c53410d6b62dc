/*
 * Installs itself as the process's mesh physics on construction and puts the previous one back on
 * destruction, so nested instances must end in reverse order. Calls become text lines, and meshes
 * become addresses inside the object.
 */
#pragma once
// The physics module's mesh services as a recorder: every physics mesh it makes is a distinct
// token, and every call is kept in order.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshCollisionData.h"

namespace orvan::test
{
class FakeMeshCollisionPhysics : public MeshCollisionPhysics
{
public:
    FakeMeshCollisionPhysics() : m_Previous(SetMeshCollisionPhysics(this)) {}
    ~FakeMeshCollisionPhysics() override { SetMeshCollisionPhysics(m_Previous); }
    FakeMeshCollisionPhysics(const FakeMeshCollisionPhysics&) = delete;
    FakeMeshCollisionPhysics& operator=(const FakeMeshCollisionPhysics&) = delete;

    void* CreatePhysicsMesh(Mesh&, PhysicsMeshKind kind, int32_t cookingOptions) override
    {
        calls.push_back("cook " + std::to_string(int(kind)) + " " + std::to_string(cookingOptions));
        return NextToken();
    }
    void* CreatePhysicsMeshFromBytes(PhysicsMeshKind kind, const uint8_t* bytes, size_t size) override
    {
        // The bytes are copied into the line by size, so embedded zeros survive and no terminator
        // is needed.
        calls.push_back("baked " + std::to_string(int(kind)) + " " + std::string(reinterpret_cast<const char*>(bytes), size));
        return NextToken();
    }
    void ReleasePhysicsMesh(PhysicsMeshKind kind, void*) override { calls.push_back("release " + std::to_string(int(kind))); }

    std::vector<std::string> calls;

private:
    // Addresses repeat after sixteen: the 17th call has index 16 % 16 = 0 and returns the first
    // token again.
    void* NextToken() { return &m_Tokens[m_Used++ % 16]; }
    MeshCollisionPhysics* m_Previous;
    char m_Tokens[16] = {};
    size_t m_Used = 0;
};
}
