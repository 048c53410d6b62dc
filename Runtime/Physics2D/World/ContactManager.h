#pragma once
// The world's contacts: the contact list, and every contact also in the discrete or the
// continuous array (a contact stores its index there; removal moves the last entry into its
// slot), with the filter and the listener the world installs. Contacts come from fixture pairs
// found in the broad phase and live in the world's block allocator.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Physics2D/World/BroadPhase.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/WorldCallbacks.h"

class b2BlockAllocator;

namespace orvan::physics2d
{
class Body;
struct FixtureProxy;

class ContactManager
{
public:
    explicit ContactManager(b2BlockAllocator& allocator);
    ContactManager(const ContactManager&) = delete;
    ContactManager& operator=(const ContactManager&) = delete;

    // The phases of the world step that walk the contacts: pairs from the moved proxies become
    // contacts; every contact is updated from its fixtures' poses; sensor contacts of awake bodies
    // update their touching state.
    void FindNewContacts();
    void Collide();
    void UpdateTriggerContacts();

    // The broad phase's pair callback: a contact for the two fixture proxies unless they are on
    // one body, already have one, or the bodies or the filter rule the pair out.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB);
    // The rules of AddPair without the contact: false for one body, an existing contact, or a pair the
    // bodies or the filter rule out. Reads only; the filter must allow calls from several threads.
    bool WantsPair(const FixtureProxy& proxyA, const FixtureProxy& proxyB) const;
    // Whether the two proxies' fixtures and children already have their contact.
    bool HasContactFor(const FixtureProxy& proxyA, const FixtureProxy& proxyB) const;
    // The contact for a pair the rules have let through, linked in and woken as AddPair does.
    void AddContactForPair(const FixtureProxy& proxyA, const FixtureProxy& proxyB);
    // Tells the listener the end of a touching contact, then unlinks and frees it.
    void Destroy(Contact* contact);

    // The collide work on one contact, which changes only that contact: the filter rules when it
    // is flagged, nothing while neither body moves, destroy when the fat boxes part, else its
    // update. The request bits are left on the contact; returns them.
    uint32_t CollideContact(Contact* contact) const;
    // Acts on the request bits a collide left on the contact and clears them; the contact is gone
    // afterwards when destroy was requested.
    void ApplyCollideRequests(Contact* contact);

    Contact* GetContactList() const { return m_ContactList; }
    int32_t GetContactCount() const { return m_ContactCount; }
    // Contacts with a sensor fixture: while there are none, the trigger update has nothing to visit.
    int32_t GetSensorContactCount() const { return m_SensorContactCount; }
    const dynamic_array<Contact*>& GetDiscreteContacts() const { return m_DiscreteContacts; }
    const dynamic_array<Contact*>& GetContinuousContacts() const { return m_ContinuousContacts; }

    BroadPhase& GetBroadPhase() { return m_BroadPhase; }
    const BroadPhase& GetBroadPhase() const { return m_BroadPhase; }

    ContactFilter* GetContactFilter() const { return m_ContactFilter; }
    void SetContactFilter(ContactFilter* filter) { m_ContactFilter = filter; }
    ContactListener* GetContactListener() const { return m_ContactListener; }
    void SetContactListener(ContactListener* listener) { m_ContactListener = listener; }

private:
    dynamic_array<Contact*>& ArrayOf(const Contact* contact)
    {
        return contact->IsContinuous() ? m_ContinuousContacts : m_DiscreteContacts;
    }
    void CollideArray(dynamic_array<Contact*>& contacts);
    // Adding a solid contact, or a sensor on a static body, wakes both bodies unless they start asleep.
    static void WakeForNewContact(Body* body);

    b2BlockAllocator& m_Allocator;
    BroadPhase m_BroadPhase;
    Contact* m_ContactList = nullptr;
    int32_t m_ContactCount = 0;
    int32_t m_SensorContactCount = 0;
    dynamic_array<Contact*> m_DiscreteContacts;
    dynamic_array<Contact*> m_ContinuousContacts;
    ContactFilter* m_ContactFilter = nullptr;
    ContactListener* m_ContactListener = nullptr;
};
}
