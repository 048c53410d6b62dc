// Copies whose root is a RectTransform: the world pose kept under a new parent keeps the rectangle
// too, and a copy placed at a pose keeps that pose once awake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Cloning/CloneTestFixture.h"
#include "Tests/Support/JobSystemScope.h"

using namespace orvan::test;
using UI::RectTransform;

namespace
{
using Journal = std::vector<std::string>;

RectTransform& RectOf(GameObject& gameObject)
{
    return *dynamic_object_cast<RectTransform>(gameObject.GetTransformPtr());
}

bool HasPendingPositionChange(Transform& t)
{
    const TransformHierarchy& h = *t.GetHierarchyUnsynced();
    return (h.systemChanged[t.GetIndexUnsynced()] & (1ull << RectTransform::GetGlobalTChangeSystem())) != 0;
}

void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

class CloneRectTransformTest : public CloneObjectTest
{
protected:
    GameObject* RectRoot(const char* name) { return Own(MakeRectCloneSource(name)); }
};
}

TEST_F(CloneRectTransformTest, KeepingTheWorldPoseKeepsTheRectSizeUnderTheNewAnchors)
{
    GameObject* a = RectRoot("a");
    GameObject* b = RectRoot("b");
    RectTransform& target = RectOf(*b);
    target.SetSizeDelta(Vector2f(200, 50));
    target.SetPivot(Vector2f(0, 0));
    target.SetAnchoredPosition(Vector2f(30, 40));
    target.SetLocalScale(Vector3f(2, 2, 1));
    GameObject* source = MakeRectCloneSource("source", a);
    RectTransform& sourceRect = RectOf(*source);
    sourceRect.SetAnchorMin(Vector2f(0, 0));
    sourceRect.SetAnchorMax(Vector2f(1, 1));
    sourceRect.SetSizeDelta(Vector2f(-20, -20));
    sourceRect.SetAnchoredPosition(Vector2f(5, 5));
    ASSERT_EQ(sourceRect.GetPosition(), Vector3f(5, 5, 0));

    auto* copy = dynamic_object_cast<GameObject>(InstantiateWithParent(*source, target, true));
    ASSERT_NE(copy, nullptr);
    RectTransform& rect = RectOf(*copy);
    EXPECT_EQ(rect.GetParent(), &target);
    const Vector3f world = rect.GetPosition();
    EXPECT_NEAR(world.x, 5, 1e-4);
    EXPECT_NEAR(world.y, 5, 1e-4);
    // The stretched copy keeps its 80 by 80 rectangle against b's 200 by 50 one.
    ExpectRect(rect.GetRect(), -40, -40, 80, 80);
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(-120, 30));
    const Vector2f anchored = rect.GetAnchoredPosition();
    EXPECT_NEAR(anchored.x, -112.5f, 1e-4);
    EXPECT_NEAR(anchored.y, -42.5f, 1e-4);
    // The source is left as it was.
    ExpectRect(sourceRect.GetRect(), -40, -40, 80, 80);
    EXPECT_EQ(sourceRect.GetPosition(), Vector3f(5, 5, 0));
}

TEST_F(CloneRectTransformTest, APlacedCopyKeepsItsPoseOnceAwake)
{
    JobSystemScope jobs;
    GameObject* source = RectRoot("source");
    RectOf(*source).SetAnchoredPosition(Vector2f(3, 4));
    ASSERT_EQ(RectOf(*source).GetPosition(), Vector3f(3, 4, 0));
    TestJournal().clear();

    auto* copy = Own(dynamic_object_cast<GameObject>(InstantiateAtPose(*source, Vector3f(5, 6, 7), Quaternionf::identity())));
    ASSERT_NE(copy, nullptr);
    RectTransform& rect = RectOf(*copy);
    // The new position is already the copy's anchored position, not a pending change that the
    // awakening would have overridden with the source's anchors.
    EXPECT_FALSE(HasPendingPositionChange(rect));
    EXPECT_EQ(rect.GetLocalPosition(), Vector3f(5, 6, 7));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(5, 6));
    ExpectRect(rect.GetRect(), -50, -50, 100, 100);
    // Its rectangle was computed (and announced) before the copy woke; the test component's label
    // is not stored.
    EXPECT_EQ(TestJournal(), (Journal{"OnRectTransformDimensionsChange ", "Awake 4 "}));
    EXPECT_EQ(RectOf(*source).GetPosition(), Vector3f(3, 4, 0));
}
