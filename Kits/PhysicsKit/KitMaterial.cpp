// Materials: the physics object's table (material 0 first, for good), their values and how two
// materials' values combine.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
namespace
{
// NaN fails the comparison and infinity fails isfinite. Values above 1 are allowed.
bool ValidFriction(float value)
{
    return value >= 0.0f && std::isfinite(value);
}

// The two comparisons already refuse NaN and infinity, so no isfinite is needed.
bool ValidRestitution(float value)
{
    return value >= 0.0f && value <= 1.0f;
}
}

// The mode with the larger enumerator wins, so the order of CombineMode decides the result, and
// swapping the materials does not change it. For 0.2 and 0.6, average gives 0.4, minimum 0.2,
// multiply 0.12 and maximum 0.6.
float Material::combine(CombineMode modeA, float a, CombineMode modeB, float b)
{
    switch (std::max(modeA, modeB))
    {
    case CombineMode::eAVERAGE:
        return 0.5f * (a + b);
    case CombineMode::eMIN:
        return std::min(a, b);
    case CombineMode::eMULTIPLY:
        return a * b;
    case CombineMode::eMAX:
        return std::max(a, b);
    }
    return 0.5f * (a + b);
}

void Material::setStaticFriction(float friction)
{
    if (!ValidFriction(friction))
    {
        m_Physics.getFoundation().error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "setStaticFriction: the friction must be non-negative and finite");
        return;
    }
    m_StaticFriction = friction;
}

void Material::setDynamicFriction(float friction)
{
    if (!ValidFriction(friction))
    {
        m_Physics.getFoundation().error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "setDynamicFriction: the friction must be non-negative and finite");
        return;
    }
    m_DynamicFriction = friction;
}

void Material::setRestitution(float restitution)
{
    if (!ValidRestitution(restitution))
    {
        m_Physics.getFoundation().error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "setRestitution: the restitution must lie in 0..1");
        return;
    }
    m_Restitution = restitution;
}

void Material::release()
{
    // The table's first entry is refused whoever asks, so index 0 keeps its material.
    if (m_Physics.m_MaterialCount != 0 && m_Physics.m_Materials[0] == this)
    {
        m_Physics.getFoundation().error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "material 0 belongs to the physics object");
        return;
    }
    // The reference is copied out because m_Physics lies in the object destroyed below. The table
    // entry goes first, so it never points at a dead material.
    Physics& physics = m_Physics;
    physics.removeMaterial(*this);
    this->~Material();
    physics.getFoundation().deallocate(this);
}

Material* Physics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    if (!ValidFriction(staticFriction) || !ValidFriction(dynamicFriction) || !ValidRestitution(restitution))
    {
        m_Foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
            "createMaterial: frictions must be non-negative and finite, the restitution in 0..1");
        return nullptr;
    }
    void* block = m_Foundation.allocate(sizeof(Material), "Material", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* material = new (block) Material(*this, staticFriction, dynamicFriction, restitution);
    // A material that cannot be listed is taken apart again, so the caller gets either a listed
    // material or null.
    if (!addMaterial(*material))
    {
        material->~Material();
        m_Foundation.deallocate(block);
        return nullptr;
    }
    return material;
}

uint32_t Physics::getMaterials(Material** buffer, uint32_t size, uint32_t start) const
{
    // The start check also protects the unsigned subtraction below from wrapping. With 5
    // materials, start 3 and size 10, two pointers are written.
    if (buffer == nullptr || start >= m_MaterialCount)
        return 0;
    const uint32_t count = std::min(size, m_MaterialCount - start);
    std::copy(m_Materials + start, m_Materials + start + count, buffer);
    return count;
}

bool Physics::addMaterial(Material& material)
{
    if (m_MaterialCount == m_MaterialCapacity)
    {
        // Capacity runs 8, 16, 32 and so on.
        const uint32_t capacity = m_MaterialCapacity == 0 ? 8 : m_MaterialCapacity * 2;
        auto** grown = static_cast<Material**>(m_Foundation.allocate(capacity * sizeof(Material*), "Materials", __FILE__, __LINE__));
        // Returns before any member changes, so the old table stays intact and usable.
        if (grown == nullptr)
            return false;
        // With no entries there may be no old table, and memcpy must not be given a null source
        // even for zero bytes.
        if (m_MaterialCount != 0)
            std::memcpy(grown, m_Materials, m_MaterialCount * sizeof(Material*));
        m_Foundation.deallocate(m_Materials);
        m_Materials = grown;
        m_MaterialCapacity = capacity;
    }
    m_Materials[m_MaterialCount++] = &material;
    return true;
}

// Only the table entry is dropped; destroying the material is left to the caller. Later entries
// move down one, so their indices change: removing the second of four leaves the old third at
// index 1. The capacity is kept, and an unlisted material changes nothing.
void Physics::removeMaterial(Material& material)
{
    Material** end = m_Materials + m_MaterialCount;
    Material** found = std::find(m_Materials, end, &material);
    if (found == end)
        return;
    // Kept in creation order, so material 0 stays first.
    std::copy(found + 1, end, found);
    --m_MaterialCount;
}
}
