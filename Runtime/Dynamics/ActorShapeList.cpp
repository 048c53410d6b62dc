/*
 * Fetches an actor's shape pointers in a single call, so the list is a snapshot that attaching or
 * detaching shapes afterwards does not change.
 */
#include "Runtime/Dynamics/ActorShapeList.h"

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Memory/MemoryManager.h"

ActorShapeList::ActorShapeList(const physkit::RigidActor& actor)
{
    const uint32_t count = actor.getNbShapes();
    if (count > kOnStack)
    {
        m_Shapes = static_cast<physkit::Shape**>(ORVAN_MALLOC(kMemTempAlloc, sizeof(physkit::Shape*) * count));
        if (m_Shapes == nullptr)
        {
            // Pointing back at the inline array gives the destructor nothing to free, and m_Count,
            // still 0, makes the list empty.
            m_Shapes = m_OnStack;
            return;
        }
    }
    m_Count = actor.getShapes(m_Shapes, count);
}

ActorShapeList::~ActorShapeList()
{
    if (m_Shapes != m_OnStack)
        ORVAN_FREE(kMemTempAlloc, m_Shapes);
}

void ActorShapeList::ReplaceShapesByUserData()
{
    // The entry only keeps the pointer's value; it is never used as a shape again.
    for (uint32_t i = 0; i < m_Count; ++i)
        m_Shapes[i] = static_cast<physkit::Shape*>(m_Shapes[i]->userData);
}
