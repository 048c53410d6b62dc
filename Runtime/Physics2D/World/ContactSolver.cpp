/*
 * Turns each contact it is given into a velocity constraint and a position constraint at the same
 * index, then sweeps over them to change the velocities and poses in the step's shared arrays.
 * InitializeConstraints copies masses, shape data and old impulses; InitializeVelocityConstraints
 * derives arms, effective masses and bounce targets from the current poses and has to run before
 * WarmStart and the velocity sweeps. StoreImpulses puts the accumulated impulses back into the
 * manifolds, where a later solver can pick them up. Position sweeps need only
 * InitializeConstraints, since they rebuild the geometry from the poses as these move.
 */
#include "Runtime/Physics2D/World/ContactSolver.h"

#include <algorithm>

#include <box2d/b2_common.h>

#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/StackAllocator.h"

namespace orvan::physics2d
{
namespace
{
// A two-point manifold is solved as one block only while its matrix is this well conditioned.
constexpr float kMaxConditionNumber = 1000.0f;

// One manifold point evaluated at a trial pose. The manifold is stored in body-local coordinates,
// so a position sweep can move the bodies and measure the overlap again without running collision
// detection.
struct PositionSolverManifold
{
    b2Vec2 normal{0.0f, 0.0f};
    b2Vec2 point{0.0f, 0.0f};
    float separation = 0.0f;

    // Leaves the normal pointing from A to B and a separation that is negative on overlap. The
    // index picks the clip point for the face types; circles have a single point and ignore it.
    void Initialize(const ContactPositionConstraint& pc, const b2Transform& xfA, const b2Transform& xfB, int32_t index)
    {
        switch (pc.type)
        {
            case b2Manifold::e_circles:
            {
                const b2Vec2 pointA = b2Mul(xfA, pc.localPoint);
                const b2Vec2 pointB = b2Mul(xfB, pc.localPoints[0]);
                normal = pointB - pointA;
                normal.Normalize();
                point = 0.5f * (pointA + pointB);
                // The centre distance less both radii: centres 1.5 apart with radii of 1 and 1
                // give -0.5.
                separation = b2Dot(pointB - pointA, normal) - pc.radiusA - pc.radiusB;
                break;
            }
            case b2Manifold::e_faceA:
            {
                normal = b2Mul(xfA.q, pc.localNormal);
                const b2Vec2 planePoint = b2Mul(xfA, pc.localPoint);
                const b2Vec2 clipPoint = b2Mul(xfB, pc.localPoints[index]);
                separation = b2Dot(clipPoint - planePoint, normal) - pc.radiusA - pc.radiusB;
                point = clipPoint;
                break;
            }
            case b2Manifold::e_faceB:
            {
                normal = b2Mul(xfB.q, pc.localNormal);
                const b2Vec2 planePoint = b2Mul(xfB, pc.localPoint);
                const b2Vec2 clipPoint = b2Mul(xfA, pc.localPoints[index]);
                // Measured while the normal still points out of B's face. Flipping the normal
                // before this line would turn an overlap into a gap.
                separation = b2Dot(clipPoint - planePoint, normal) - pc.radiusA - pc.radiusB;
                point = clipPoint;
                // The normal always points from A to B.
                normal = -normal;
                break;
            }
        }
    }
};

// The solver moves centres of mass, while shapes are placed relative to the body origin, so the
// origin is found by stepping back along the rotated local centre. With the centre at (5, 0), no
// rotation and a local centre of (1, 0), the origin is (4, 0).
inline b2Transform PoseOf(const b2Position& position, const b2Vec2& localCenter)
{
    b2Transform xf;
    xf.q.Set(position.a);
    xf.p = position.c - b2Mul(xf.q, localCenter);
    return xf;
}
}

ContactSolver::ContactSolver(const b2SolverData& data, Contact** contacts, int32_t count, StackAllocator& allocator,
    bool deferConstraints)
    : m_Step(data.step)
    , m_Positions(data.positions)
    , m_Velocities(data.velocities)
    , m_Allocator(allocator)
    , m_Contacts(contacts)
    , m_Count(count)
{
    // Both blocks are raw memory: no entry holds a usable value until InitializeConstraints has
    // covered its index. With deferred construction that must happen for the whole count before
    // any full sweep, because the sweeps run to m_Count.
    m_PositionConstraints = static_cast<ContactPositionConstraint*>(
        allocator.Allocate(static_cast<size_t>(count) * sizeof(ContactPositionConstraint)));
    m_VelocityConstraints = static_cast<ContactVelocityConstraint*>(
        allocator.Allocate(static_cast<size_t>(count) * sizeof(ContactVelocityConstraint)));

    if (!deferConstraints)
        InitializeConstraints(0, count);
}

// Copies what the solver needs from contacts, bodies and manifolds without reading poses or
// velocities. Each pass of the loop writes only the constraints at its own index, which is what
// lets disjoint ranges run at the same time.
void ContactSolver::InitializeConstraints(int32_t first, int32_t end)
{
    Contact** contacts = m_Contacts;
    for (int32_t i = first; i < end; ++i)
    {
        Contact* contact = contacts[i];
        const Body* bodyA = contact->GetBodyA();
        const Body* bodyB = contact->GetBodyB();
        const b2Manifold* manifold = contact->GetManifold();
        const int32_t pointCount = manifold->pointCount;

        ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        vc.friction = contact->GetFriction();
        vc.restitution = contact->GetRestitution();
        vc.tangentSpeed = contact->GetTangentSpeed();
        // These indices address m_Positions and m_Velocities, so the contacts must have captured
        // them for this same island before the constraints are built.
        vc.indexA = contact->GetIslandIndexA();
        vc.indexB = contact->GetIslandIndexB();
        vc.invMassA = bodyA->GetInverseMass();
        vc.invMassB = bodyB->GetInverseMass();
        vc.invIA = bodyA->GetInverseInertia();
        vc.invIB = bodyB->GetInverseInertia();
        // Leads back from the constraint to its contact, whose manifold is read again for the
        // world geometry and written when the impulses are stored.
        vc.contactIndex = i;
        vc.pointCount = pointCount;
        vc.K.SetZero();
        vc.normalMass.SetZero();

        ContactPositionConstraint& pc = m_PositionConstraints[i];
        pc.indexA = vc.indexA;
        pc.indexB = vc.indexB;
        pc.invMassA = vc.invMassA;
        pc.invMassB = vc.invMassB;
        pc.localCenterA = bodyA->GetLocalCenter();
        pc.localCenterB = bodyB->GetLocalCenter();
        pc.invIA = vc.invIA;
        pc.invIB = vc.invIB;
        pc.localNormal = manifold->localNormal;
        pc.localPoint = manifold->localPoint;
        pc.pointCount = pointCount;
        pc.radiusA = contact->GetRadiusA();
        pc.radiusB = contact->GetRadiusB();
        pc.type = manifold->type;

        for (int32_t j = 0; j < pointCount; ++j)
        {
            const b2ManifoldPoint& cp = manifold->points[j];
            VelocityConstraintPoint& vcp = vc.points[j];
            // An impulse is force times time, so last step's value is scaled by the change in step
            // length: a stored 2 with a ratio of 0.5 starts at 1. Without warm starting the
            // accumulation begins at zero.
            vcp.normalImpulse = m_Step.warmStarting ? m_Step.dtRatio * cp.normalImpulse : 0.0f;
            vcp.tangentImpulse = m_Step.warmStarting ? m_Step.dtRatio * cp.tangentImpulse : 0.0f;
            vcp.rA.SetZero();
            vcp.rB.SetZero();
            vcp.normalMass = 0.0f;
            vcp.tangentMass = 0.0f;
            vcp.velocityBias = 0.0f;
            pc.localPoints[j] = cp.localPoint;
        }
    }
}

ContactSolver::~ContactSolver()
{
    // Returned in the reverse order of the constructor's allocations, so the block taken last goes
    // back first.
    m_Allocator.Free(m_VelocityConstraints);
    m_Allocator.Free(m_PositionConstraints);
}

// Computes the parts that depend on the pose. The results stay fixed through all velocity sweeps,
// which change velocities but not positions. Velocities are only read here, so ranges do not
// disturb each other.
void ContactSolver::InitializeVelocityConstraints(int32_t first, int32_t end)
{
    const float velocityThreshold = GetPhysics2DTuning().velocityThreshold;
    for (int32_t i = first; i < end; ++i)
    {
        ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        const ContactPositionConstraint& pc = m_PositionConstraints[i];
        const b2Manifold* manifold = m_Contacts[vc.contactIndex]->GetManifold();
        const float mA = vc.invMassA;
        const float mB = vc.invMassB;
        const float iA = vc.invIA;
        const float iB = vc.invIB;
        const b2Vec2 cA = m_Positions[vc.indexA].c;
        const b2Vec2 cB = m_Positions[vc.indexB].c;
        const b2Vec2 vA = m_Velocities[vc.indexA].v;
        const float wA = m_Velocities[vc.indexA].w;
        const b2Vec2 vB = m_Velocities[vc.indexB].v;
        const float wB = m_Velocities[vc.indexB].w;

        b2WorldManifold worldManifold;
        worldManifold.Initialize(manifold, PoseOf(m_Positions[vc.indexA], pc.localCenterA), pc.radiusA,
                                 PoseOf(m_Positions[vc.indexB], pc.localCenterB), pc.radiusB);
        vc.normal = worldManifold.normal;
        const b2Vec2 tangent = b2Cross(vc.normal, 1.0f);

        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            VelocityConstraintPoint& vcp = vc.points[j];
            vcp.rA = worldManifold.points[j] - cA;
            vcp.rB = worldManifold.points[j] - cB;

            const float rnA = b2Cross(vcp.rA, vc.normal);
            const float rnB = b2Cross(vcp.rB, vc.normal);
            // The change in normal velocity per unit of impulse, from both masses and both lever
            // arms. It is zero when neither body can respond, and the zero mass below then makes
            // the impulse zero instead of dividing by zero.
            const float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            vcp.normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

            const float rtA = b2Cross(vcp.rA, tangent);
            const float rtB = b2Cross(vcp.rB, tangent);
            const float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
            vcp.tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

            vcp.velocityBias = 0.0f;
            // Relative normal velocity of B against A at the point; negative means approaching.
            // Only an approach faster than the threshold bounces, so resting contacts do not
            // jitter. With a threshold of 1 and restitution 0.5, a vRel of -4 gives a bias of 2,
            // the separating speed the solver then aims for.
            const float vRel = b2Dot(vc.normal, vB + b2Cross(wB, vcp.rB) - vA - b2Cross(wA, vcp.rA));
            if (vRel < -velocityThreshold)
                vcp.velocityBias = -vc.restitution * vRel;
        }

        if (vc.pointCount == 2)
        {
            const VelocityConstraintPoint& vcp1 = vc.points[0];
            const VelocityConstraintPoint& vcp2 = vc.points[1];
            const float rn1A = b2Cross(vcp1.rA, vc.normal);
            const float rn1B = b2Cross(vcp1.rB, vc.normal);
            const float rn2A = b2Cross(vcp2.rA, vc.normal);
            const float rn2B = b2Cross(vcp2.rB, vc.normal);
            const float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
            const float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
            // The coupling term: how much an impulse at one point changes the normal velocity at
            // the other.
            const float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;
            // Passing this test also means the determinant is positive, so the inverse below
            // exists. With k11 = k22 = 2 and k12 = 1 it compares 4 with 3000 and the block is
            // used; with k12 = 2 the determinant is 0 and only the first point is kept.
            if (k11 * k11 < kMaxConditionNumber * (k11 * k22 - k12 * k12))
            {
                vc.K.ex.Set(k11, k12);
                vc.K.ey.Set(k12, k22);
                vc.normalMass = vc.K.GetInverse();
            }
            else
            {
                // Nearly parallel points: solving them together would be ill conditioned.
                vc.pointCount = 1;
            }
        }
    }
}

// Applies the carried-over impulses once, so the sweeps start near last step's answer. Contacts
// that share a body read and write the same velocity entry, so unlike the initialisation this
// cannot be split into arbitrary ranges.
void ContactSolver::WarmStart()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        b2Vec2 vA = m_Velocities[vc.indexA].v;
        float wA = m_Velocities[vc.indexA].w;
        b2Vec2 vB = m_Velocities[vc.indexB].v;
        float wB = m_Velocities[vc.indexB].w;
        const b2Vec2 tangent = b2Cross(vc.normal, 1.0f);
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            const VelocityConstraintPoint& vcp = vc.points[j];
            const b2Vec2 P = vcp.normalImpulse * vc.normal + vcp.tangentImpulse * tangent;
            wA -= vc.invIA * b2Cross(vcp.rA, P);
            vA -= vc.invMassA * P;
            wB += vc.invIB * b2Cross(vcp.rB, P);
            vB += vc.invMassB * P;
        }
        m_Velocities[vc.indexA].v = vA;
        m_Velocities[vc.indexA].w = wA;
        m_Velocities[vc.indexB].v = vB;
        m_Velocities[vc.indexB].w = wB;
    }
}

// One sweep over all contacts. Each contact starts from the velocities its predecessors left, so
// the result depends on contact order and improves with repeated calls. The impulses in the
// constraints are running totals, and only the change in a total is applied to the bodies.
void ContactSolver::SolveVelocityConstraints()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        const float mA = vc.invMassA;
        const float mB = vc.invMassB;
        const float iA = vc.invIA;
        const float iB = vc.invIB;
        b2Vec2 vA = m_Velocities[vc.indexA].v;
        float wA = m_Velocities[vc.indexA].w;
        b2Vec2 vB = m_Velocities[vc.indexB].v;
        float wB = m_Velocities[vc.indexB].w;
        const b2Vec2 normal = vc.normal;
        const b2Vec2 tangent = b2Cross(normal, 1.0f);

        // Friction first: the normal impulse limits it, and non-penetration matters more.
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            VelocityConstraintPoint& vcp = vc.points[j];
            const b2Vec2 dv = vB + b2Cross(wB, vcp.rB) - vA - b2Cross(wA, vcp.rA);
            // Subtracting the tangent speed makes friction drive the surfaces towards that
            // relative speed instead of towards rest, as on a conveyor belt.
            const float vt = b2Dot(dv, tangent) - vc.tangentSpeed;
            float lambda = vcp.tangentMass * (-vt);
            // Uses the normal impulse accumulated so far. On the first sweep without warm starting
            // it is zero, so friction does nothing until the normal part has run once.
            const float maxFriction = vc.friction * vcp.normalImpulse;
            // The total is clamped, not the increment, so a later sweep can take back earlier
            // friction. With friction 0.5 and a normal impulse of 4 the limit is 2: a total of 1.5
            // plus a lambda of 1 is cut to 2, and only 0.5 is applied.
            const float newImpulse = b2Clamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vcp.tangentImpulse;
            vcp.tangentImpulse = newImpulse;
            const b2Vec2 P = lambda * tangent;
            vA -= mA * P;
            wA -= iA * b2Cross(vcp.rA, P);
            vB += mB * P;
            wB += iB * b2Cross(vcp.rB, P);
        }

        if (vc.pointCount == 1)
        {
            VelocityConstraintPoint& vcp = vc.points[0];
            const b2Vec2 dv = vB + b2Cross(wB, vcp.rB) - vA - b2Cross(wA, vcp.rA);
            const float vn = b2Dot(dv, normal);
            float lambda = -vcp.normalMass * (vn - vcp.velocityBias);
            // The total may not pull the bodies together, but a single increment may be negative:
            // a total of 3 with a lambda of -5 becomes 0, and -3 is applied to undo the earlier
            // push.
            const float newImpulse = std::max(vcp.normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vcp.normalImpulse;
            vcp.normalImpulse = newImpulse;
            const b2Vec2 P = lambda * normal;
            vA -= mA * P;
            wA -= iA * b2Cross(vcp.rA, P);
            vB += mB * P;
            wB += iB * b2Cross(vcp.rB, P);
        }
        else if (vc.pointCount == 2)
        {
            // The block solver: find the total impulses x >= 0 with velocities vn = A x + b >= 0
            // and complementarity, by trying the four cases of which points are active.
            VelocityConstraintPoint& cp1 = vc.points[0];
            VelocityConstraintPoint& cp2 = vc.points[1];
            // The totals from earlier sweeps, already contained in the current velocities.
            const b2Vec2 a(cp1.normalImpulse, cp2.normalImpulse);
            const b2Vec2 dv1 = vB + b2Cross(wB, cp1.rB) - vA - b2Cross(wA, cp1.rA);
            const b2Vec2 dv2 = vB + b2Cross(wB, cp2.rB) - vA - b2Cross(wA, cp2.rA);
            b2Vec2 b(b2Dot(dv1, normal) - cp1.velocityBias, b2Dot(dv2, normal) - cp2.velocityBias);
            // Removing the effect of the old totals makes b the velocity error with no normal
            // impulse from this contact, so the cases below can solve for new totals instead of
            // increments.
            b -= b2Mul(vc.K, a);

            // Applies only the difference between the new and old totals, then records the new
            // ones. At most one case calls it, because a still holds the totals from before.
            auto apply = [&](const b2Vec2& x) {
                const b2Vec2 d = x - a;
                const b2Vec2 P1 = d.x * normal;
                const b2Vec2 P2 = d.y * normal;
                vA -= mA * (P1 + P2);
                wA -= iA * (b2Cross(cp1.rA, P1) + b2Cross(cp2.rA, P2));
                vB += mB * (P1 + P2);
                wB += iB * (b2Cross(cp1.rB, P1) + b2Cross(cp2.rB, P2));
                cp1.normalImpulse = x.x;
                cp2.normalImpulse = x.y;
            };

            // Both points active.
            b2Vec2 x = -b2Mul(vc.normalMass, b);
            // This x brings both normal velocities exactly to their targets, so only the signs
            // need checking; a negative component would mean a point that pulls.
            if (x.x >= 0.0f && x.y >= 0.0f)
            {
                apply(x);
            }
            else
            {
                // Only the first point active.
                x.Set(-cp1.normalMass * b.x, 0.0f);
                // With the second impulse at zero, the first point meets its target and the second
                // moves only through the coupling term. The case holds if the second point does
                // not approach faster than its target allows.
                float vn2 = vc.K.ex.y * x.x + b.y;
                if (x.x >= 0.0f && vn2 >= 0.0f)
                {
                    apply(x);
                }
                else
                {
                    // Only the second point active.
                    x.Set(0.0f, -cp2.normalMass * b.y);
                    // The mirror of the previous case, with the first point's velocity following
                    // from the second impulse.
                    const float vn1 = vc.K.ey.x * x.y + b.x;
                    if (x.y >= 0.0f && vn1 >= 0.0f)
                    {
                        apply(x);
                    }
                    else
                    {
                        // Neither point active.
                        x.SetZero();
                        // With no impulses the velocities are b itself. Accepting this case still
                        // calls apply, which takes the old totals out of the bodies.
                        vn2 = b.y;
                        if (b.x >= 0.0f && vn2 >= 0.0f)
                            apply(x);
                        // Otherwise no case holds (round-off); the impulses stay as they are.
                    }
                }
            }
        }

        m_Velocities[vc.indexA].v = vA;
        m_Velocities[vc.indexA].w = wA;
        m_Velocities[vc.indexB].v = vB;
        m_Velocities[vc.indexB].w = wB;
    }
}

// Must follow the last velocity sweep, and has to run while the contacts and their manifolds still
// exist. Only points that stayed in the velocity constraint are written.
void ContactSolver::StoreImpulses(int32_t first, int32_t end)
{
    for (int32_t i = first; i < end; ++i)
    {
        const ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        b2Manifold* manifold = m_Contacts[vc.contactIndex]->GetManifold();
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            manifold->points[j].normalImpulse = vc.points[j].normalImpulse;
            manifold->points[j].tangentImpulse = vc.points[j].tangentImpulse;
        }
    }
}

bool ContactSolver::SolvePositionConstraints()
{
    const Physics2DTuning& tuning = GetPhysics2DTuning();
    const float minSeparation = CorrectPositions(tuning.baumgarte, -1, -1);
    // The corrections aim for an overlap of one slop and not for zero, so the accepted depth has
    // to lie beyond that or the sweeps would hardly ever report success.
    return minSeparation >= -3.0f * b2_linearSlop;
}

bool ContactSolver::SolveTOIPositionConstraints(int32_t toiIndexA, int32_t toiIndexB)
{
    const Physics2DTuning& tuning = GetPhysics2DTuning();
    const float minSeparation = CorrectPositions(tuning.toiBaumgarte, toiIndexA, toiIndexB);
    return minSeparation >= -1.5f * b2_linearSlop;
}

// One pass of position corrections at the given stiffness. With impact indices, only those two
// bodies move: every other body counts as immovable. The deepest separation seen is returned.
float ContactSolver::CorrectPositions(float stiffness, int32_t toiIndexA, int32_t toiIndexB)
{
    // An index of -1 selects the ordinary pass, so an impact call needs a first index of zero or
    // more.
    return toiIndexA >= 0 ? CorrectPositionsOf<true>(stiffness, toiIndexA, toiIndexB)
                          : CorrectPositionsOf<false>(stiffness, toiIndexA, toiIndexB);
}

// The discrete step's pass is the hot one: built apart from the impact pass, it tests no indices.
template<bool ImpactOnly>
float ContactSolver::CorrectPositionsOf(float stiffness, int32_t toiIndexA, int32_t toiIndexB)
{
    const Physics2DTuning& tuning = GetPhysics2DTuning();
    const float maxLinearCorrection = tuning.maxLinearCorrection;
    // In the ordinary pass the condition is constant at compile time and both index comparisons
    // drop out.
    const auto moves = [&](int32_t index) { return !ImpactOnly || index == toiIndexA || index == toiIndexB; };
    // Starting at zero means gaps never raise the result, and an island without contacts counts as
    // solved.
    float minSeparation = 0.0f;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const ContactPositionConstraint& pc = m_PositionConstraints[i];
        // A zero inverse mass and inertia make a body immovable for this pass: it still shapes the
        // geometry, but its pose is written back unchanged.
        const float mA = moves(pc.indexA) ? pc.invMassA : 0.0f;
        const float iA = moves(pc.indexA) ? pc.invIA : 0.0f;
        const float mB = moves(pc.indexB) ? pc.invMassB : 0.0f;
        const float iB = moves(pc.indexB) ? pc.invIB : 0.0f;
        b2Vec2 cA = m_Positions[pc.indexA].c;
        float aA = m_Positions[pc.indexA].a;
        b2Vec2 cB = m_Positions[pc.indexB].c;
        float aB = m_Positions[pc.indexB].a;

        for (int32_t j = 0; j < pc.pointCount; ++j)
        {
            // Rebuilt for each point, because correcting the first point has already moved the
            // local poses that the second is measured against.
            const b2Transform xfA = PoseOf(b2Position{cA, aA}, pc.localCenterA);
            const b2Transform xfB = PoseOf(b2Position{cB, aB}, pc.localCenterB);
            PositionSolverManifold psm;
            psm.Initialize(pc, xfA, xfB, j);
            const b2Vec2 normal = psm.normal;
            const b2Vec2 rA = psm.point - cA;
            const b2Vec2 rB = psm.point - cB;
            // Recorded before this point is corrected, so the returned depth describes the poses
            // the sweep met, not the ones it leaves.
            minSeparation = std::min(minSeparation, psm.separation);

            // Close the gap gently and keep the slop, so contacts stay in touch.
            const float C = b2Clamp(stiffness * (psm.separation + b2_linearSlop), -maxLinearCorrection, 0.0f);
            // Position sweeps use every manifold point, also the second one of a pair that the
            // velocity constraint reduced to one.
            const float rnA = b2Cross(rA, normal);
            const float rnB = b2Cross(rB, normal);
            const float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            // C is zero or negative, so the impulse only pushes apart. At a stiffness of 0.2 an
            // overlap of three slops gives C = -0.4 slop, and an overlap of one slop or less gives
            // none.
            const float impulse = K > 0.0f ? -C / K : 0.0f;
            const b2Vec2 P = impulse * normal;
            cA -= mA * P;
            aA -= iA * b2Cross(rA, P);
            cB += mB * P;
            aB += iB * b2Cross(rB, P);
        }

        // Stored before the next contact is handled, so contacts sharing a body build on each
        // other's corrections.
        m_Positions[pc.indexA].c = cA;
        m_Positions[pc.indexA].a = aA;
        m_Positions[pc.indexB].c = cB;
        m_Positions[pc.indexB].a = aB;
    }
    return minSeparation;
}
}
