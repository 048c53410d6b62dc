#pragma once
// The world's contacts: every contact sits in the discrete or the continuous array (a contact
// stores its index there; removal moves the last entry into its slot), with the filter and the
// listener the world installs. Contacts come from fixture pairs found in the broad phase.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Physics2D/World/BroadPhase.h"
#include "Runtime/Physics2D/World/WorldCallbacks.h"

namespace orvan::physics2d
{
class ContactManager
{
public:
    ContactManager();
    ContactManager(const ContactManager&) = delete;
    ContactManager& operator=(const ContactManager&) = delete;

    // The phases of the world step that walk the contacts: pairs from the moved proxies become
    // contacts; every contact is updated from its fixtures' poses; sensor contacts of awake bodies
    // update their touching state.
    void FindNewContacts();
    void Collide();
    void UpdateTriggerContacts();

    int32_t GetContactCount() const { return static_cast<int32_t>(m_DiscreteContacts.size() + m_ContinuousContacts.size()); }
    const dynamic_array<Contact*>& GetDiscreteContacts() const { return m_DiscreteContacts; }
    const dynamic_array<Contact*>& GetContinuousContacts() const { return m_ContinuousContacts; }

    BroadPhase& GetBroadPhase() { return m_BroadPhase; }
    const BroadPhase& GetBroadPhase() const { return m_BroadPhase; }

    ContactFilter* GetContactFilter() const { return m_ContactFilter; }
    void SetContactFilter(ContactFilter* filter) { m_ContactFilter = filter; }
    ContactListener* GetContactListener() const { return m_ContactListener; }
    void SetContactListener(ContactListener* listener) { m_ContactListener = listener; }

private:
    BroadPhase m_BroadPhase;
    dynamic_array<Contact*> m_DiscreteContacts;
    dynamic_array<Contact*> m_ContinuousContacts;
    ContactFilter* m_ContactFilter = nullptr;
    ContactListener* m_ContactListener = nullptr;
};
}
