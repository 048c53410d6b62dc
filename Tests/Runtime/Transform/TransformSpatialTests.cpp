/*
 * Tests the spatial queries and setters directly on a block of two transforms, index 0 being the
 * root and index 1 its child, without any GameObjects. The first fixture checks numbers: world
 * values computed through the parent, and world setters that must convert back into local values.
 * The second registers change systems and reads from systemChanged which of them a setter marked,
 * on the transform itself and on its descendant. Setters return whether they changed anything, and
 * many checks rest on that result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"
#include "Tests/Runtime/Transform/TransformTestHierarchy.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

using namespace orvan::test;

namespace
{
// Sine and cosine of 45 degrees, about 0.7071. A quaternion holds half the angle, so these make up
// the 90 degree turn about y below.
const float kHalfSqrt2 = std::sqrt(0.5f);
const Quaternionf kYaw90(0, kHalfSqrt2, 0, kHalfSqrt2);

// A macro, so that a failure is reported at the line of the test. Each argument is evaluated once
// into a local, and the do/while makes the whole a single statement.
#define EXPECT_VEC3_NEAR(a, b)                 \
    do                                         \
    {                                          \
        Vector3f va = (a), vb = (b);           \
        EXPECT_NEAR(va.x, vb.x, 1e-5f);        \
        EXPECT_NEAR(va.y, vb.y, 1e-5f);        \
        EXPECT_NEAR(va.z, vb.z, 1e-5f);        \
    } while (0)

// Compares component by component, so q and -q fail against each other although they are the same
// rotation. Expected values must have the right sign.
#define EXPECT_QUAT_NEAR(a, b)                 \
    do                                         \
    {                                          \
        Quaternionf qa = (a), qb = (b);        \
        EXPECT_NEAR(qa.x, qb.x, 1e-5f);        \
        EXPECT_NEAR(qa.y, qb.y, 1e-5f);        \
        EXPECT_NEAR(qa.z, qb.z, 1e-5f);        \
        EXPECT_NEAR(qa.w, qb.w, 1e-5f);        \
    } while (0)

// Root at (1, 0, 0) rotated 90 degrees about y with scale 2; child at local (1, 0, 0).
class TransformSpatialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        h = MakeTestChain(2);
        WriteLocalTRS(*h, 0, Vector3f(1, 0, 0), kYaw90, Vector3f(2, 2, 2));
        WriteLocalTRS(*h, 1, Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    }
    void TearDown() override { DestroyTransformHierarchy(h); }

    TransformHierarchy* h = nullptr;
};

void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << "element " << i;
}

// Works on a copy, because MultiplyInPlace overwrites its left operand.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f m = a;
    m.MultiplyInPlace(b);
    return m;
}
}

TEST_F(TransformSpatialTest, ChildUnderRotatedScaledParent)
{
    // The child's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned by the yaw to (0, 0, -2) and
    // shifted by the root's (1, 0, 0), giving (1, 0, -2). The matrix and TransformPoint must reach
    // the same point.
    EXPECT_VEC3_NEAR(GetPosition(*h, 1), Vector3f(1, 0, -2));
    EXPECT_VEC3_NEAR(GetLocalToWorldMatrix(*h, 1).GetPosition(), Vector3f(1, 0, -2));
    EXPECT_VEC3_NEAR(TransformPoint(*h, 1, Vector3f(0, 0, 0)), Vector3f(1, 0, -2));
    EXPECT_VEC3_NEAR(InverseTransformPoint(*h, 1, Vector3f(1, 0, -2)), Vector3f(0, 0, 0));
    EXPECT_QUAT_NEAR(GetRotation(*h, 1), kYaw90);
    EXPECT_VEC3_NEAR(GetLossyScale(*h, 1), Vector3f(2, 2, 2));
}

// Compares exactly, without a tolerance: a root has no parent to convert through, so 0.1, 0.2 and
// 0.3 must come back bit for bit.
TEST_F(TransformSpatialTest, RootQueriesAndSettersUseLocalValuesUnchanged)
{
    EXPECT_EQ(GetPosition(*h, 0), Vector3f(1, 0, 0));
    SetPosition(*h, 0, Vector3f(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(GetLocalPosition(*h, 0), Vector3f(0.1f, 0.2f, 0.3f));
}

TEST_F(TransformSpatialTest, WorldSettersRoundTripThroughTheParent)
{
    // Setters store unit rotations, and this one has a squared length of 0.9. Without normalising
    // it first, the value read back would differ from the one given.
    Quaternionf world = NormalizeTransformRotation(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
    SetPosition(*h, 1, Vector3f(3, 4, 5));
    SetRotation(*h, 1, world);
    EXPECT_VEC3_NEAR(GetPosition(*h, 1), Vector3f(3, 4, 5));
    EXPECT_QUAT_NEAR(GetRotation(*h, 1), world);

    SetPositionAndRotation(*h, 1, Vector3f(-1, 2, 0.5f), Quaternionf::identity());
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(*h, 1, p, q);
    EXPECT_VEC3_NEAR(p, Vector3f(-1, 2, 0.5f));
    EXPECT_QUAT_NEAR(q, Quaternionf::identity());
}

TEST_F(TransformSpatialTest, MatricesAreInverseOfEachOther)
{
    // The three unequal scale factors make an error in the order of scale and rotation visible,
    // which a uniform scale would hide.
    WriteLocalTRS(*h, 1, Vector3f(1, 2, 3), NormalizeTransformRotation(Quaternionf(0.3f, 0.1f, 0.2f, 0.9f)), Vector3f(1, 3, 0.5f));
    Matrix4x4f identity;
    identity.SetIdentity();
    ExpectMatrixNear(Multiply(GetWorldToLocalMatrix(*h, 1), GetLocalToWorldMatrix(*h, 1)), identity);
    ExpectMatrixNear(Multiply(GetWorldToLocalMatrixNoScale(*h, 1), GetLocalToWorldMatrixNoScale(*h, 1)), identity);
    Vector3f point(0.5f, -2, 4);
    EXPECT_VEC3_NEAR(InverseTransformPoint(*h, 1, TransformPoint(*h, 1, point)), point);
    EXPECT_VEC3_NEAR(InverseTransformDirection(*h, 1, TransformDirection(*h, 1, point)), point);
}

// Mirroring x turns a yaw of +90 into one of -90, hence the negated y component.
TEST_F(TransformSpatialTest, MirroredParentNegatesTheRotation)
{
    WriteLocalTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(-1, 1, 1));
    WriteLocalTRS(*h, 1, Vector3f(0, 0, 0), kYaw90, Vector3f(1, 1, 1));
    EXPECT_QUAT_NEAR(GetRotation(*h, 1), Quaternionf(0, -kHalfSqrt2, 0, kHalfSqrt2));
    EXPECT_VEC3_NEAR(GetLossyScale(*h, 0), Vector3f(-1, 1, 1));
    // The direction is turned by the child first, to (0, 0, -1), and the parent's x mirror leaves
    // that alone. The rotation reported above would by itself give (0, 0, 1), so a direction
    // cannot be computed from GetRotation under a mirrored parent.
    EXPECT_VEC3_NEAR(TransformDirection(*h, 1, Vector3f(1, 0, 0)), Vector3f(0, 0, -1));
}

// The x axis has scale 0, and its inverse is taken as 0 instead of 1 / 0. So the 5 is lost while 6
// and 7 pass through unchanged, and row 0 of the inverse matrix is all zero, translation included.
TEST_F(TransformSpatialTest, ZeroScaleGivesZeroInsteadOfInfinity)
{
    WriteLocalTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(0, 1, 1));
    Vector3f local = InverseTransformPoint(*h, 0, Vector3f(5, 6, 7));
    EXPECT_EQ(local, Vector3f(0, 6, 7));
    Matrix4x4f w = GetWorldToLocalMatrix(*h, 0);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(w.Get(0, column), 0.0f);
    EXPECT_EQ(InverseTransformVector(*h, 0, Vector3f(5, 6, 7)), Vector3f(0, 6, 7));
}

TEST_F(TransformSpatialTest, RotationsAreNormalisedBeforeStoring)
{
    struct Case
    {
        Quaternionf given;
        Quaternionf stored;
    };
    // A zero quaternion has no direction to normalise and becomes the identity. (0, 3, 0, 4) has
    // length 5, giving 3 / 5 and 4 / 5.
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 0, 0, 2), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 3, 0, 4), Quaternionf(0, 0.6f, 0, 0.8f)},
    };
    for (const Case& c : cases)
    {
        SetLocalRotation(*h, 1, c.given);
        EXPECT_QUAT_NEAR(GetLocalRotation(*h, 1), c.stored);
    }
}

TEST_F(TransformSpatialTest, LookAtTurnsForwardTowardsTheTarget)
{
    // The root stands at (1, 0, 0), so this target lies straight along +z, and the next one
    // straight up along +y, parallel to the given up vector.
    LookAt(*h, 0, Vector3f(1, 0, 5), Vector3f(0, 1, 0));
    EXPECT_VEC3_NEAR(TransformDirection(*h, 0, Vector3f(0, 0, 1)), Vector3f(0, 0, 1));
    // Up parallel to forward: falls back to the from-to rotation.
    LookAt(*h, 0, Vector3f(1, 3, 0), Vector3f(0, 1, 0));
    EXPECT_VEC3_NEAR(TransformDirection(*h, 0, Vector3f(0, 0, 1)), Vector3f(0, 1, 0));
    Quaternionf before = GetLocalRotation(*h, 1);
    // The target is the child's own position, which gives no direction to look in, so the rotation
    // has to stay exactly as it was.
    LookAt(*h, 1, GetPosition(*h, 1), Vector3f(0, 1, 0));
    EXPECT_EQ(GetLocalRotation(*h, 1), before);
}

TEST_F(TransformSpatialTest, WorldScaleMatrixRestoresThePoseUnderANewParent)
{
    // Remember the child's world pose, move it under a different parent pose, restore.
    WriteLocalTRS(*h, 1, Vector3f(1, 2, 3), NormalizeTransformRotation(Quaternionf(0.2f, 0.1f, 0.3f, 0.9f)), Vector3f(1, 1, 1));
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(*h, 1, position, rotation);
    // Read before the parent changes, like position and rotation above; afterwards the old world
    // pose could no longer be computed.
    Matrix3x3f worldScale = GetWorldRotationAndScale(*h, 1);
    WriteLocalTRS(*h, 0, Vector3f(-4, 1, 0), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(SetWorldTRSWithScaleMatrix(*h, 1, position, rotation, worldScale));
    EXPECT_VEC3_NEAR(GetPosition(*h, 1), position);
    EXPECT_QUAT_NEAR(GetRotation(*h, 1), rotation);
    // The world scale was 2 and the new parent scales by 0.5, so the local scale must become 4,
    // since 4 * 0.5 = 2.
    EXPECT_VEC3_NEAR(GetLocalScale(*h, 1), Vector3f(4, 4, 4));
    EXPECT_VEC3_NEAR(GetLossyScale(*h, 1), Vector3f(2, 2, 2));
}

// Change masks: systems 0..3 registered for kinds translation, rotation, scale and self local.
class TransformSetterMaskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
        t = dispatch.RegisterSystem("T", 1u << kTransformChangeTranslation);
        r = dispatch.RegisterSystem("R", 1u << kTransformChangeRotation);
        s = dispatch.RegisterSystem("S", 1u << kTransformChangeScale);
        l = dispatch.RegisterSystem("L", 1u << kTransformChangeSelfLocal);
        a = dispatch.RegisterSystem("A", 1u << kTransformChangeAnimation);
        h = MakeTestChain(2);
        RefreshCachedKindMasks(*h);
        // Needs the numbers handed out by the registrations, so it comes after them. With all five
        // systems interested at both indices, a bit missing in a test means that the setter did
        // not record that kind.
        SetInterestEverywhere(*h, Bits({t, r, s, l, a}));
    }
    void TearDown() override
    {
        // The block goes first, while the systems whose bits it carries are still registered.
        DestroyTransformHierarchy(h);
        TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
        for (int* system : {&t, &r, &s, &l, &a})
            dispatch.UnregisterSystem(*system);
    }
    uint64_t Bits(std::initializer_list<int> systems) const
    {
        uint64_t bits = 0;
        // Systems 0 and 2, for example, give 1 | 4 = 5. The shift is done in 64 bits, so a system
        // number above 31 works too.
        for (int system : systems)
            bits |= 1ull << system;
        return bits;
    }
    void ClearChanges()
    {
        // Clears the marks of both transforms but leaves changedListIndex alone, so a block that
        // is already queued stays so.
        h->systemChanged[0] = h->systemChanged[1] = 0;
    }

    int t = -1, r = -1, s = -1, l = -1, a = -1;
    TransformHierarchy* h = nullptr;
};

// Self local is marked on the changed transform and never on the descendant, whose local values
// stay the same. Turning the root also moves what is below it, so the child gets translation and
// rotation; scaling it gives the child all three kinds.
TEST_F(TransformSetterMaskTest, EachSetterRecordsItsKinds)
{
    struct Case
    {
        const char* name;
        // Captureless lambdas convert to this plain function pointer. extra carries the animation
        // bit and is used only by the three setters that take additional kinds.
        bool (*set)(TransformHierarchy&, uint64_t extra);
        std::initializer_list<int> self;
        std::initializer_list<int> descendants;
    };
    const uint64_t anim = Bits({a});
    (void)anim;
    const Case cases[] = {
        {"local position", [](TransformHierarchy& h, uint64_t) { return SetLocalPosition(h, 0, Vector3f(1, 0, 0)); }, {l, t}, {t}},
        {"position", [](TransformHierarchy& h, uint64_t) { return SetPosition(h, 0, Vector3f(1, 0, 0)); }, {l, t}, {t}},
        {"local rotation", [](TransformHierarchy& h, uint64_t) { return SetLocalRotation(h, 0, Quaternionf(0, 1, 0, 0)); }, {l, r}, {t, r}},
        {"rotation", [](TransformHierarchy& h, uint64_t) { return SetRotation(h, 0, Quaternionf(0, 1, 0, 0)); }, {l, r}, {t, r}},
        {"local scale", [](TransformHierarchy& h, uint64_t) { return SetLocalScale(h, 0, Vector3f(2, 2, 2)); }, {l, s}, {t, r, s}},
        {"position only", [](TransformHierarchy& h, uint64_t) { return SetPositionAndRotation(h, 0, Vector3f(1, 0, 0), Quaternionf::identity()); }, {l, t}, {t}},
        {"rotation only", [](TransformHierarchy& h, uint64_t) { return SetPositionAndRotation(h, 0, Vector3f(0, 0, 0), Quaternionf(0, 1, 0, 0)); }, {l, r}, {t, r}},
        {"animated position", [](TransformHierarchy& h, uint64_t e) { return SetLocalPositionWithKinds(h, 0, Vector3f(1, 0, 0), e); }, {l, t, a}, {t, a}},
        {"animated rotation", [](TransformHierarchy& h, uint64_t e) { return SetLocalRotationWithKinds(h, 0, Quaternionf(0, 1, 0, 0), e); }, {l, r, a}, {t, r, a}},
        {"animated scale", [](TransformHierarchy& h, uint64_t e) { return SetLocalScaleWithKinds(h, 0, Vector3f(2, 1, 1), e); }, {l, s, a}, {t, r, s, a}},
    };
    for (const Case& c : cases)
    {
        // Every case starts from the same pose, because a setter given the value already stored
        // records nothing. The marks are cleared after this write, so they come from the setter
        // alone.
        WriteLocalTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
        ClearChanges();
        EXPECT_TRUE(c.set(*h, Bits({a}))) << c.name;
        EXPECT_EQ(h->systemChanged[0], Bits(c.self)) << c.name;
        EXPECT_EQ(h->systemChanged[1], Bits(c.descendants)) << c.name;
    }
}

// A position change would mark l and t on the root and t on the child. With t excluded, l is left
// on the root and nothing on the child.
TEST_F(TransformSetterMaskTest, ExceptLeavesTheExcludedSystemOut)
{
    EXPECT_TRUE(SetLocalPositionExcept(*h, 0, Vector3f(1, 0, 0), Bits({t})));
    EXPECT_EQ(h->systemChanged[0], Bits({l}));
    EXPECT_EQ(h->systemChanged[1], 0u);
    EXPECT_EQ(h->changedListIndex, -1);   // no queueing
}

TEST_F(TransformSetterMaskTest, EqualValuesRecordNothingButNaNAlwaysChanges)
{
    EXPECT_TRUE(SetLocalPosition(*h, 1, Vector3f(1, 2, 3)));
    ClearChanges();
    EXPECT_FALSE(SetLocalPosition(*h, 1, Vector3f(1, 2, 3)));
    // -0.0f + 3 is exactly 3, so this is an equal value again. The comparison of -0 with a stored
    // 0 follows below.
    EXPECT_FALSE(SetLocalPosition(*h, 1, Vector3f(1, 2, -0.0f + 3)));
    EXPECT_EQ(h->systemChanged[1], 0u);
    WriteLocalTRS(*h, 1, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    EXPECT_FALSE(SetLocalPosition(*h, 1, Vector3f(-0.0f, 0, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(SetLocalPosition(*h, 1, Vector3f(nan, 0, 0)));
    // The stored value is already NaN, but NaN is unequal even to itself, so the same call counts
    // as a change again.
    EXPECT_TRUE(SetLocalPosition(*h, 1, Vector3f(nan, 0, 0)));
    // Both parts equal what the root holds; the combined setter reports a change only if at least
    // one of them differs.
    EXPECT_FALSE(SetPositionAndRotation(*h, 0, Vector3f(0, 0, 0), Quaternionf::identity()));
}

TEST_F(TransformSetterMaskTest, QueueingSettersListTheBlock)
{
    // This variant changes the value but does not queue the block. It must run before
    // SetLocalScale, which does, or the -1 could no longer show the difference.
    EXPECT_TRUE(SetLocalPositionWithKinds(*h, 1, Vector3f(1, 0, 0), 0));
    EXPECT_EQ(h->changedListIndex, -1);
    EXPECT_TRUE(SetLocalScale(*h, 1, Vector3f(2, 1, 1)));
    EXPECT_NE(h->changedListIndex, -1);
    EXPECT_EQ(h->transformType[1], 2u);
}
