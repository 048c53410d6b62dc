#include "Runtime/Physics2D/World/ContactManager.h"

namespace orvan::physics2d
{
ContactManager::ContactManager()
    : m_DiscreteContacts(kMemPhysics2D)
    , m_ContinuousContacts(kMemPhysics2D)
{
}

// Contacts are made only from fixture pairs; until bodies carry fixtures both arrays stay empty,
// so these phases have nothing to walk.
void ContactManager::FindNewContacts()
{
}

void ContactManager::Collide()
{
}

void ContactManager::UpdateTriggerContacts()
{
}
}
