// A collider's filter words: the identity and report bits it writes, the body settings and layer it
// follows, and the ignore sets the filter shader reads.
#include <algorithm>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"

// Index 5 gives 0x20. An index outside 0 to 31 has no place in the 32-bit mask, and the 0 returned
// for it matches nothing in the callers' tests.
uint32_t ColliderFilter::MessageBit(const MessageIdentifier& message)
{
    return (message.options & MessageIdentifier::kUseMessageMask) != 0 && message.messageIndex >= 0 && message.messageIndex < 32
        ? 1u << message.messageIndex
        : 0u;
}

// The address 0x00007F1234567890 splits into 0x34567890 here and 0x00007F12 in IdentityHigh.
uint32_t ColliderFilter::IdentityLow(const Collider& collider)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&collider));
}

uint32_t ColliderFilter::IdentityHigh(const Collider& collider)
{
    // Widening to 64 bits first keeps the shift by 32 defined where a pointer has only 32 bits.
    return static_cast<uint32_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&collider)) >> 32);
}

// Stay is tested first because its bits, 0x21C00, contain those of enter and exit, 0x21400, plus
// 0x800.
uint32_t ColliderFilter::ReportBitsForMessages(uint32_t supportedMessages)
{
    if ((supportedMessages & MessageBit(kOnCollisionStay)) != 0)
        return kReportsWithStay;
    if ((supportedMessages & (MessageBit(kOnCollisionEnter) | MessageBit(kOnCollisionExit))) != 0)
        return kReportsWithoutStay;
    return 0;
}

// Only joins the halves again. The pointer is good just as long as the collider lives, and two
// zero words give null.
Collider* Collider::FromFilterWords(uint32_t low, uint32_t high)
{
    return reinterpret_cast<Collider*>(static_cast<uintptr_t>((static_cast<uint64_t>(high) << 32) | low));
}

void Collider::SetFilterDetectCollisionsOff(bool off)
{
    if (m_Shape == nullptr)
        return;
    physkit::FilterData data = m_Shape->getSimulationFilterData();
    data.word2 = off ? data.word2 | ColliderFilter::kDetectCollisionsOff : data.word2 & ~ColliderFilter::kDetectCollisionsOff;
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetFilterCollisionDetectionMode(int32_t mode)
{
    if (m_Shape == nullptr)
        return;
    physkit::FilterData data = m_Shape->getSimulationFilterData();
    // kContinuousAll is 0xC and contains the 0x4 of kContinuousDiscrete, so both bits are cleared
    // before one mode is set. A dynamic actor's 0x2 becomes 0x6 in mode 1, 0xE in modes 2 and 3,
    // and stays 0x2 otherwise.
    data.word2 &= ~ColliderFilter::kContinuousAll;
    if (mode == 1)
        data.word2 |= ColliderFilter::kContinuousDiscrete;
    else if (mode == 2 || mode == 3)
        data.word2 |= ColliderFilter::kContinuousAll;
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetIgnoring(Collider& other, bool ignore)
{
    if (m_Shape != nullptr)
        // Setting the words again has the kit filter the shape's pairs once more.
        m_Shape->setSimulationFilterData(m_Shape->getSimulationFilterData());
    // Inserting at the lower bound keeps the set sorted and free of duplicates, which the binary
    // search in IsIgnoring relies on.
    const auto at = std::lower_bound(m_IgnoreSet.begin(), m_IgnoreSet.end(), &other);
    const bool present = at != m_IgnoreSet.end() && *at == &other;
    if (ignore && !present)
        m_IgnoreSet.insert(at, &other);
    else if (!ignore && present)
        m_IgnoreSet.erase(at);
}

void Collider::IgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    SetIgnoring(other, ignore);
    other.SetIgnoring(*this, ignore);
}

bool Collider::IsIgnoring(const Collider& other) const
{
    return std::binary_search(m_IgnoreSet.begin(), m_IgnoreSet.end(), const_cast<Collider*>(&other));
}

void Collider::UpdateLayer()
{
    if (m_Shape == nullptr)
        return;
    physkit::FilterData simulation = m_Shape->getSimulationFilterData();
    physkit::FilterData query = m_Shape->getQueryFilterData();
    // Only the layer byte changes and the report bits stay: 0x21C03 moved to layer 8 becomes
    // 0x21C08.
    const uint32_t word0 = (simulation.word0 & ~0xFFu) | (GetGameObject().GetLayer() & 0xFFu);
    simulation.word0 = query.word0 = word0;
    simulation.word1 = query.word1 = ColliderFilter::IdentityLow(*this);
    simulation.word3 = query.word3 = ColliderFilter::IdentityHigh(*this);
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

void Collider::HandledMessageMaskChanged(uint32_t mask)
{
    if (m_Shape == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    if ((mask & ColliderFilter::MessageBit(kOnTriggerStay)) != 0)
        if (PhysicsScene* scene = GetScene())
            PromoteColliderPairs(*scene, *this);
    physkit::FilterData data = m_Shape->getSimulationFilterData();
    // Everything above the layer byte is rebuilt from the mask, so the bits of handlers that are
    // gone disappear: 0x21C08 falls back to 0x8 when no collision handler is left.
    data.word0 = (data.word0 & 0xFFu) | ColliderFilter::ReportBitsForMessages(mask);
    m_Shape->setSimulationFilterData(data);
}
