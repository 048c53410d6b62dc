/*
 * Turns overlapping broad-phase proxies into contacts, refreshes them and removes them.
 * FindNewContacts sends pairs through AddPair, where WantsPair turns down unwanted ones before
 * AddContactForPair links a new contact. Collide handles each contact in two halves:
 * CollideContact records its findings as request bits, then ApplyCollideRequests wakes bodies,
 * calls the listener or destroys the contact. A contact sits in the manager's linked list, in an
 * array slot and in the edge lists of both bodies; AddContactForPair and Destroy have to keep
 * these and the counters in step.
 */
#include "Runtime/Physics2D/World/ContactManager.h"

#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Fixture.h"

namespace orvan::physics2d
{
namespace
{
// Room for the contacts of a small scene, so early steps do not grow the arrays.
constexpr size_t kReservedContacts = 64;

// Pushes the edge at the front. The list is a reference to the body's own head pointer, so the
// body sees the change directly.
void LinkEdge(ContactEdge& edge, Contact* contact, Body* other, ContactEdge*& list)
{
    edge.contact = contact;
    edge.other = other;
    edge.prev = nullptr;
    edge.next = list;
    if (list != nullptr)
        list->prev = &edge;
    list = &edge;
}

void UnlinkEdge(ContactEdge& edge, ContactEdge*& list)
{
    if (edge.prev != nullptr)
        edge.prev->next = edge.next;
    if (edge.next != nullptr)
        edge.next->prev = edge.prev;
    // An edge at the head has no predecessor to relink, so the head itself moves on, to null if
    // this was the last edge.
    if (&edge == list)
        list = edge.next;
}

// Static bodies do not count even when awake; an awake kinematic body does.
bool IsMoving(const Body* body)
{
    return body->IsAwake() && body->GetType() != kStaticBody;
}
}

ContactManager::ContactManager(b2BlockAllocator& allocator)
    : m_Allocator(allocator)
    , m_DiscreteContacts(kMemPhysics2D)
    , m_ContinuousContacts(kMemPhysics2D)
{
    m_DiscreteContacts.reserve(kReservedContacts);
}

void ContactManager::FindNewContacts()
{
    m_BroadPhase.UpdatePairs(this);
}

// Walks body B's edges only, which is enough because each contact is linked into both bodies'
// lists.
bool ContactManager::HasContactFor(const FixtureProxy& proxyA, const FixtureProxy& proxyB) const
{
    const Fixture* fixtureA = proxyA.fixture;
    const Fixture* fixtureB = proxyB.fixture;
    const int32_t indexA = proxyA.childIndex;
    const int32_t indexB = proxyB.childIndex;
    const Body* bodyA = fixtureA->GetBody();
    const Body* bodyB = fixtureB->GetBody();
    for (const ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != bodyA)
            continue;
        const Contact* contact = edge->contact;
        const Fixture* fA = contact->GetFixtureA();
        const Fixture* fB = contact->GetFixtureB();
        const int32_t iA = contact->GetChildIndexA();
        const int32_t iB = contact->GetChildIndexB();
        // Both orders are compared, since Contact::Create may have stored the pair swapped.
        if ((fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB) ||
            (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA))
            return true;
    }
    return false;
}

bool ContactManager::WantsPair(const FixtureProxy& proxyA, const FixtureProxy& proxyB) const
{
    Fixture* fixtureA = proxyA.fixture;
    Fixture* fixtureB = proxyB.fixture;
    const Body* bodyA = fixtureA->GetBody();
    const Body* bodyB = fixtureB->GetBody();
    // The contact filter is asked last, so it sees only pairs of different bodies that have no
    // contact yet and pass the body rule. Without a filter, such a pair is accepted.
    if (bodyA == bodyB || HasContactFor(proxyA, proxyB))
        return false;
    if (!bodyB->ShouldCollide(bodyA))
        return false;
    return m_ContactFilter == nullptr || m_ContactFilter->ShouldCollide(fixtureA, fixtureB);
}

void ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB)
{
    // The broad phase hands back the user data given to CreateProxy, so that pointer has to be a
    // FixtureProxy for this cast to hold.
    const FixtureProxy* proxyA = static_cast<const FixtureProxy*>(proxyUserDataA);
    const FixtureProxy* proxyB = static_cast<const FixtureProxy*>(proxyUserDataB);
    if (WantsPair(*proxyA, *proxyB))
        AddContactForPair(*proxyA, *proxyB);
}

void ContactManager::AddContactForPair(const FixtureProxy& proxyA, const FixtureProxy& proxyB)
{
    Fixture* fixtureA = proxyA.fixture;
    Fixture* fixtureB = proxyB.fixture;
    const int32_t indexA = proxyA.childIndex;
    const int32_t indexB = proxyB.childIndex;
    Body* bodyA = nullptr;
    Body* bodyB = nullptr;

    Contact* contact = Contact::Create(fixtureA, indexA, fixtureB, indexB, m_Allocator);
    // A shape pair without a manifold function is dropped before any list or counter changes.
    if (contact == nullptr)
        return;
    // The contact may have swapped the fixtures.
    fixtureA = contact->GetFixtureA();
    fixtureB = contact->GetFixtureB();
    bodyA = fixtureA->GetBody();
    bodyB = fixtureB->GetBody();

    contact->m_Next = m_ContactList;
    if (m_ContactList != nullptr)
        m_ContactList->m_Prev = contact;
    m_ContactList = contact;
    ++m_ContactCount;
    m_SensorContactCount += contact->IsSensor() ? 1 : 0;
    // Each edge names the opposite body: the one in A's list points at B. Contact::GetBodyA and
    // GetBodyB read the bodies from these edges, so they work only once both are linked.
    LinkEdge(contact->m_NodeA, contact, bodyB, bodyA->m_ContactList);
    LinkEdge(contact->m_NodeB, contact, bodyA, bodyB->m_ContactList);

    const bool sensorA = fixtureA->IsSensor();
    const bool sensorB = fixtureB->IsSensor();
    if (!sensorA && !sensorB && (bodyA->IsBullet() || bodyB->IsBullet()))
        contact->m_Flags |= Contact::kContinuousFlag;
    dynamic_array<Contact*>& array = ArrayOf(contact);
    // The slot number is the size before the push; Destroy uses it to remove the contact without a
    // search.
    contact->m_ArrayIndex = static_cast<int32_t>(array.size());
    array.push_back(contact);

    // Solid contacts wake both bodies, as does a sensor on a static body. A sensor on a moving
    // body overlapping a solid fixture wakes neither.
    if ((!sensorA && !sensorB) || (sensorA && bodyA->GetType() == kStaticBody) ||
        (sensorB && bodyB->GetType() == kStaticBody))
    {
        WakeForNewContact(bodyA);
        WakeForNewContact(bodyB);
    }
}

void ContactManager::WakeForNewContact(Body* body)
{
    // A body marked to start asleep is not woken merely because a contact was created for it.
    if (!body->IsStartAsleep())
        body->SetAwake(true);
}

void ContactManager::Destroy(Contact* contact)
{
    // Sent while the contact is still fully linked, so the listener can read its fixtures and
    // bodies.
    if (m_ContactListener != nullptr && contact->IsTouching())
        m_ContactListener->EndContact(contact);

    if (contact->m_Prev != nullptr)
        contact->m_Prev->m_Next = contact->m_Next;
    if (contact->m_Next != nullptr)
        contact->m_Next->m_Prev = contact->m_Prev;
    if (contact == m_ContactList)
        m_ContactList = contact->m_Next;
    --m_ContactCount;
    m_SensorContactCount -= contact->IsSensor() ? 1 : 0;
    UnlinkEdge(contact->m_NodeA, contact->GetFixtureA()->GetBody()->m_ContactList);
    UnlinkEdge(contact->m_NodeB, contact->GetFixtureB()->GetBody()->m_ContactList);

    dynamic_array<Contact*>& array = ArrayOf(contact);
    const int32_t index = contact->m_ArrayIndex;
    Contact* last = array.back();
    // The last contact fills the gap and learns its new slot. With slots 0 to 4 and slot 1
    // removed, the contact from slot 4 moves to slot 1. If the contact is itself the last one, it
    // is written over itself and then popped.
    array[index] = last;
    last->m_ArrayIndex = index;
    array.pop_back();

    // Has to come last, as every unlinking step above still reads the contact.
    Contact::Destroy(contact, m_Allocator);
}

uint32_t ContactManager::CollideContact(Contact* contact) const
{
    Fixture* fixtureA = contact->GetFixtureA();
    Fixture* fixtureB = contact->GetFixtureB();
    const Body* bodyA = fixtureA->GetBody();
    const Body* bodyB = fixtureB->GetBody();
    // Checked before the moving test, so a changed filter rule also removes contacts between
    // resting bodies.
    if ((contact->m_Flags & Contact::kFilterFlag) != 0)
    {
        if (!bodyB->ShouldCollide(bodyA) ||
            (m_ContactFilter != nullptr && !m_ContactFilter->ShouldCollide(fixtureA, fixtureB)))
        {
            contact->m_Flags |= Contact::kRequestDestroy;
            return Contact::kRequestDestroy;
        }
        contact->m_Flags &= ~Contact::kFilterFlag;
    }
    // With neither body moving, the manifold and touching state stay as they were, and no events
    // arise.
    if (!IsMoving(bodyA) && !IsMoving(bodyB))
        return 0;
    const int32_t proxyIdA = fixtureA->GetProxy(contact->GetChildIndexA()).proxyId;
    const int32_t proxyIdB = fixtureB->GetProxy(contact->GetChildIndexB()).proxyId;
    // This compares fat boxes, so a contact outlives the moment its shapes part and goes only when
    // the boxes separate.
    if (!m_BroadPhase.TestOverlap(proxyIdA, proxyIdB))
    {
        contact->m_Flags |= Contact::kRequestDestroy;
        return Contact::kRequestDestroy;
    }
    return contact->UpdateWithRequests(m_ContactListener != nullptr);
}

void ContactManager::ApplyCollideRequests(Contact* contact)
{
    const uint32_t requests = contact->m_Flags & Contact::kRequestMask;
    if ((requests & Contact::kRequestDestroy) != 0)
    {
        // Nothing may touch the contact after this. Destroy sends the end event itself for a
        // touching contact, so the other bits are not needed.
        Destroy(contact);
        return;
    }
    if ((requests & Contact::kRequestWake) != 0)
    {
        contact->GetFixtureA()->GetBody()->SetAwake(true);
        contact->GetFixtureB()->GetBody()->SetAwake(true);
    }
    if (m_ContactListener != nullptr)
    {
        if ((requests & Contact::kRequestBegin) != 0)
            m_ContactListener->BeginContact(contact);
        if ((requests & Contact::kRequestPreSolve) != 0)
            m_ContactListener->PreSolve(contact, contact->GetOldManifold());
        if ((requests & Contact::kRequestEnd) != 0)
            m_ContactListener->EndContact(contact);
    }
    // Cleared after the calls, so the next pass does not repeat these events.
    contact->m_Flags &= ~Contact::kRequestMask;
}

void ContactManager::Collide()
{
    CollideArray(m_DiscreteContacts);
    CollideArray(m_ContinuousContacts);
}

// A destroyed contact's slot receives the array's last contact, which is visited next.
void ContactManager::CollideArray(dynamic_array<Contact*>& contacts)
{
    size_t index = 0;
    while (index < contacts.size())
    {
        Contact* contact = contacts[index];
        const uint32_t requests = CollideContact(contact);
        if (requests != 0)
            ApplyCollideRequests(contact);
        // The index stays put after a removal. From [c0, c1, c2], destroying c0 leaves [c2, c1],
        // and c2 is visited next at index 0; moving on would skip it.
        if ((requests & Contact::kRequestDestroy) == 0)
            ++index;
    }
}

void ContactManager::UpdateTriggerContacts()
{
    if (m_SensorContactCount == 0)
        return;
    // The next pointer is read after Update returns, so a listener called from it must not destroy
    // this contact.
    for (Contact* contact = m_ContactList; contact != nullptr; contact = contact->GetNext())
    {
        if (!contact->IsEnabled() || !contact->IsSensor())
            continue;
        if (!IsMoving(contact->GetFixtureA()->GetBody()) && !IsMoving(contact->GetFixtureB()->GetBody()))
            continue;
        contact->Update(m_ContactListener);
    }
}
}
