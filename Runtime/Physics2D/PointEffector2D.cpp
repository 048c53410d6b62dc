/*
 * Applies one averaged force and torque, then optional drag, to each dynamic body in m_Contacts,
 * and holds the settings that shape them. The setters and CheckConsistency keep those settings
 * finite and in range. Loaded values are moved as they are, so CheckConsistency has to run before
 * ApplyEffect relies on them. ApplyEffect draws one random value, sorts m_Contacts in place so
 * that the contacts of one body lie side by side, and then handles one such run at a time. The
 * random state is neither stored nor restarted by Reset.
 */
#include "Runtime/Physics2D/PointEffector2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/FiniteValueCheck2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Fixture.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_CLASS(PointEffector2D, nullptr, nullptr, nullptr)

namespace
{
constexpr float kMinDistanceScale = 1e-4f;
constexpr float kDirectionCutOff = 1.1920929e-7f;

// Out-of-range and negative stored values both become the fallback.
void LimitPoint(int32_t& value)
{
    if (value < 0 || value >= 2)
        value = PointEffector2D::kRigidbodyPoint;
}

void LimitMode(int32_t& value)
{
    // An unknown mode such as 7 or -1 becomes kInverseSquared, not the kConstant that Reset picks.
    if (value < 0 || value > 2)
        value = PointEffector2D::kInverseSquared;
}

// A body's identity that is the same in every run: its rigid body's instance ID, 0 for the ground.
int32_t BodyKey(const orvan::physics2d::Body* body)
{
    const auto* rigidbody = body != nullptr ? static_cast<const Rigidbody2D*>(body->GetUserData()) : nullptr;
    return rigidbody != nullptr ? rigidbody->GetInstanceID() : 0;
}

// A fixture's place among its collider's fixtures: the order it was made in.
size_t FixtureOrder(const EffectorContact2D& record)
{
    const dynamic_array<orvan::physics2d::Fixture*>& fixtures = record.otherCollider->GetFixtures();
    return static_cast<size_t>(std::find(fixtures.begin(), fixtures.end(), record.otherFixture) - fixtures.begin());
}

// The middle of the shape's bounding box in world space, not its centroid: a triangle (0,0),
// (2,0), (0,2) on an unmoved body gives (1,1), while its centroid is near (0.67,0.67).
b2Vec2 FixtureCentre(const orvan::physics2d::Fixture& fixture, int32_t childIndex, const orvan::physics2d::Body& body)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, body.GetTransform(), childIndex);
    return box.GetCenter();
}
}

void PointEffector2D::Reset()
{
    Effector2D::Reset();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_ForceSource = kRigidbodyPoint;
    m_ForceTarget = kRigidbodyPoint;
    m_ForceMode = kConstant;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
}

// FiniteOr has to run inside each clamp, because NaN fails both comparisons in std::clamp and
// would come out unchanged. A stored drag of -3 ends as 0.
void PointEffector2D::CheckConsistency()
{
    Effector2D::CheckConsistency();
    const int32_t id = GetInstanceID();
    m_ForceMagnitude = std::clamp(FiniteOr(m_ForceMagnitude, -10.0f, "m_ForceMagnitude", id), -kMaxMagnitude, kMaxMagnitude);
    m_ForceVariation = std::clamp(FiniteOr(m_ForceVariation, 0.0f, "m_ForceVariation", id), -kMaxMagnitude, kMaxMagnitude);
    m_DistanceScale = std::clamp(FiniteOr(m_DistanceScale, 1.0f, "m_DistanceScale", id), kMinDistanceScale, kMaxMagnitude);
    LimitPoint(m_ForceSource);
    LimitPoint(m_ForceTarget);
    LimitMode(m_ForceMode);
    m_Drag = std::clamp(FiniteOr(m_Drag, 0.0f, "m_Drag", id), 0.0f, kMaxMagnitude);
    m_AngularDrag = std::clamp(FiniteOr(m_AngularDrag, 0.0f, "m_AngularDrag", id), 0.0f, kMaxMagnitude);
}

// One field order for all four transfer kinds, so what is written, described and read back cannot
// drift apart. The callers move the base class fields first.
template<class TTransfer>
void PointEffector2D::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
}

void PointEffector2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Effector2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void PointEffector2D::TransferRead(StreamReadTransfer& transfer)
{
    Effector2D::TransferRead(transfer);
    TransferFields(transfer);
}

void PointEffector2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Effector2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void PointEffector2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Effector2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

// A refused value leaves the old one in place; infinity is refused too, not clamped to the limit.
void PointEffector2D::SetForceMagnitude(float value)
{
    if (IsFiniteArgument(value, "forceMagnitude", GetInstanceID()))
        m_ForceMagnitude = std::clamp(value, -kMaxMagnitude, kMaxMagnitude);
}

void PointEffector2D::SetForceVariation(float value)
{
    if (IsFiniteArgument(value, "forceVariation", GetInstanceID()))
        m_ForceVariation = std::clamp(value, -kMaxMagnitude, kMaxMagnitude);
}

void PointEffector2D::SetDistanceScale(float value)
{
    if (IsFiniteArgument(value, "distanceScale", GetInstanceID()))
        m_DistanceScale = std::clamp(value, kMinDistanceScale, kMaxMagnitude);
}

void PointEffector2D::SetForceMode(int32_t mode)
{
    LimitMode(mode);
    m_ForceMode = mode;
}

void PointEffector2D::SetForceSource(int32_t source)
{
    LimitPoint(source);
    m_ForceSource = source;
}

void PointEffector2D::SetForceTarget(int32_t target)
{
    LimitPoint(target);
    m_ForceTarget = target;
}

void PointEffector2D::SetDrag(float drag)
{
    if (IsFiniteArgument(drag, "drag", GetInstanceID()))
        m_Drag = std::clamp(drag, 0.0f, kMaxMagnitude);
}

void PointEffector2D::SetAngularDrag(float drag)
{
    if (IsFiniteArgument(drag, "angularDrag", GetInstanceID()))
        m_AngularDrag = std::clamp(drag, 0.0f, kMaxMagnitude);
}

// A xorshift generator: the four state words move down one place and the new last word gives the
// result. Its low 23 bits are divided by 8388607, so both 0 and 1 can occur. From the starting
// state the first draw is 0x4AC516 / 8388607, about 0.584.
float PointEffector2D::NextRandom()
{
    uint32_t (&s)[4] = m_RandomState;
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return static_cast<float>(s[3] & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

void PointEffector2D::ApplyEffect(float deltaTime)
{
    // Leaving before the draw means a step without contacts does not advance the random sequence.
    if (m_Contacts.empty())
        return;
    // One draw serves all bodies of this step. Magnitude -10, variation 4 and a draw of 0.5 give
    // -8, a pull.
    const float magnitude = m_ForceMagnitude + m_ForceVariation * NextRandom();
    // Instance IDs and creation order rather than addresses, so replays push the same way.
    std::sort(m_Contacts.begin(), m_Contacts.end(), [](const EffectorContact2D& a, const EffectorContact2D& b) {
        const int32_t bodyA = BodyKey(a.otherBody), bodyB = BodyKey(b.otherBody);
        if (bodyA != bodyB)
            return bodyA < bodyB;
        const int32_t colliderA = a.otherCollider->GetInstanceID(), colliderB = b.otherCollider->GetInstanceID();
        if (colliderA != colliderB)
            return colliderA < colliderB;
        const size_t orderA = FixtureOrder(a), orderB = FixtureOrder(b);
        return orderA != orderB ? orderA < orderB : a.otherChildIndex < b.otherChildIndex;
    });

    // The first contact after sorting supplies the shared source: the position of the effector's
    // rigid body, else of its collider's game object, else the world origin.
    const EffectorContact2D& first = m_Contacts[0];
    b2Vec2 bodySource(0.0f, 0.0f);
    if (first.effectorBody != nullptr && first.effectorBody->GetUserData() != nullptr)
        bodySource = first.effectorBody->GetPosition();
    else if (first.effectorCollider->GetGameObjectPtr() != nullptr)
    {
        const Vector3f position = first.effectorCollider->GetGameObject().GetTransformPtr<Transform>()->GetPosition();
        bodySource.Set(position.x, position.y);
    }

    for (size_t begin = 0; begin < m_Contacts.size();)
    {
        orvan::physics2d::Body* body = m_Contacts[begin].otherBody;
        size_t end = begin + 1;
        // Finds the whole group only because the sort put contacts of one body side by side.
        while (end < m_Contacts.size() && m_Contacts[end].otherBody == body)
            ++end;
        if (body == nullptr || body->GetType() != orvan::physics2d::kDynamicBody)
        {
            begin = end;
            continue;
        }
        b2Vec2 forceSum(0.0f, 0.0f), pointSum(0.0f, 0.0f);
        for (size_t i = begin; i < end; ++i)
        {
            const EffectorContact2D& record = m_Contacts[i];
            const b2Vec2 source = m_ForceSource == kColliderPoint && record.effectorBody != nullptr
                ? FixtureCentre(*record.effectorFixture, record.effectorChildIndex, *record.effectorBody)
                : bodySource;
            const b2Vec2 target = m_ForceTarget == kColliderPoint ? FixtureCentre(*record.otherFixture, record.otherChildIndex, *body)
                                                                   : body->GetWorldCenter();
            b2Vec2 direction = target - source;
            float length = direction.Length();
            // Too short to normalize: the direction stays tiny, so the force is under 1.2e-7 of
            // the magnitude, and length 0 makes scaled 1.
            if (length < kDirectionCutOff)
                length = 0.0f;
            else
                direction *= 1.0f / length;
            // Never below 1, so neither inverse mode exceeds the constant force or divides by
            // zero. At length 4 and distance scale 0.5, scaled is 2: a magnitude of -10 falls to
            // -5 in kInverseLinear and -2.5 in kInverseSquared.
            const float scaled = std::max(length * m_DistanceScale, 1.0f);
            b2Vec2 force = magnitude * direction;
            if (m_ForceMode == kInverseLinear)
                force *= 1.0f / scaled;
            else if (m_ForceMode == kInverseSquared)
                force *= 1.0f / (scaled * scaled);
            forceSum += force;
            pointSum += target;
        }
        // The mean, not the sum, so a body is not pushed harder just for having more touching
        // fixtures.
        const float inverseCount = 1.0f / static_cast<float>(end - begin);
        const b2Vec2 meanForce = inverseCount * forceSum;
        const b2Vec2 meanPoint = inverseCount * pointSum;
        if (!body->IsAwake())
            body->SetAwake(true);
        body->ApplyForceToCenter(meanForce);
        // With kRigidbodyPoint the mean point is the centre of mass, so the arm and the torque are
        // close to zero.
        body->ApplyTorque(b2Cross(meanPoint - body->GetWorldCenter(), meanForce));
        if (m_Drag > 0.0f)
        {
            // Dividing by 1 + drag * time slows the body but cannot reverse it, however large the
            // drag. Drag 2 over 0.02 s keeps 1 / 1.04, about 96 %, of the velocity.
            body->SetLinearVelocity((1.0f / (1.0f + m_Drag * deltaTime)) * body->GetLinearVelocity());
            if (body->GetLinearVelocity().LengthSquared() > 0.0f)
                body->SetAwake(true);
        }
        if (m_AngularDrag > 0.0f && !body->IsFixedRotation())
        {
            body->SetAngularVelocity(body->GetAngularVelocity() / (1.0f + m_AngularDrag * deltaTime));
            if (body->GetAngularVelocity() != 0.0f)
                body->SetAwake(true);
        }
        begin = end;
    }
}
