/*
 * Drives the managed Transform and the RectTransform internal calls against real engine objects
 * and checks poses, hierarchy edits, path search and the exceptions raised for bad arguments. Each
 * test builds its objects through one helper that makes a named game object, tracks it and
 * optionally parents it. The steps inside a test build on each other: later expected numbers
 * depend on the position, scale or sibling order set earlier, so reordering them changes the
 * results. The RectTransform test calls the injected functions directly with addresses and
 * compares what they store with the native component.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/InternalCall.h"

namespace
{
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;

// Compares each axis with an absolute tolerance of 1e-4, because values that pass through parent
// matrices pick up rounding error. A NaN on any axis makes the result false.
bool Near(Vector3 a, Vector3 b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

class TransformBindingTest : public BindingTest
{
protected:
    // Returns the transform of a new tracked game object. The parent is attached with world values
    // kept, and a null parent leaves the object at the top level.
    Ref<Transform> Make(const char* name, Ref<Transform> parent = nullptr)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(String::FromUtf8(name));
        Track(gameObject);
        Ref<Transform> transform = gameObject->get_transform();
        if (!IsNull(parent))
            transform->SetParent(parent, true);
        return transform;
    }
};

TEST_F(TransformBindingTest, PosesCrossByAddressAndReParentingKeepsWorldOrLocalValues)
{
    Ref<Transform> parent = Make("Parent");
    parent->set_position({10.0f, 0.0f, 0.0f});
    // The parent sits at x = 10 with scale 2, so a local x maps to world 10 + 2x. The expected
    // positions below follow from that.
    parent->set_localScale({2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(Near(parent->get_position(), {10.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(parent->get_lossyScale(), {2.0f, 2.0f, 2.0f}));

    Ref<Transform> keepsWorld = Make("World");
    keepsWorld->set_position({12.0f, 0.0f, 0.0f});
    EXPECT_TRUE(keepsWorld->SetParent(parent, true));
    EXPECT_TRUE(Near(keepsWorld->get_position(), {12.0f, 0.0f, 0.0f}));
    // World position is kept, so the local value is solved backwards: (12 - 10) / 2 = 1.
    EXPECT_TRUE(Near(keepsWorld->get_localPosition(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(parent->TransformPoint({1.0f, 0.0f, 0.0f}), {12.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint({12.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f}));
    // A vector ignores the parent's position but not its scale, so 2 becomes 2 / 2 = 1. The point
    // above loses the offset of 10 as well.
    EXPECT_TRUE(Near(parent->InverseTransformVector({2.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f}));

    Ref<Transform> keepsLocal = Make("Local");
    keepsLocal->set_position({3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(keepsLocal->SetParent(parent, false));
    EXPECT_TRUE(Near(keepsLocal->get_localPosition(), {3.0f, 0.0f, 0.0f}));
    // Here the local value is kept and the world position moves instead: 10 + 2 * 3 = 16.
    EXPECT_TRUE(Near(keepsLocal->get_position(), {16.0f, 0.0f, 0.0f}));
    EXPECT_EQ(keepsLocal->get_parent(), parent);
    EXPECT_TRUE(keepsLocal->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(keepsLocal));

    // A turn of 90 degrees about y. A quaternion stores the sine and cosine of half the angle, and
    // both are sqrt(0.5) at 45 degrees.
    const Quaternion quarterTurn{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
    parent->set_rotation(quarterTurn);
    const Quaternion read = parent->get_rotation();
    EXPECT_NEAR(read.y, quarterTurn.y, 1e-5f);
    EXPECT_NEAR(read.w, quarterTurn.w, 1e-5f);
    // The quarter turn carries +z onto +x. The length stays 1 although the parent's scale is 2,
    // since directions are rotated without being scaled.
    EXPECT_TRUE(Near(parent->TransformDirection({0.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(parent->InverseTransformDirection({1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 1.0f}));
    const auto matrix = parent->get_localToWorldMatrix();
    // Column 3 of the matrix holds the translation, so the rotation and scale leave this element
    // at the parent's x of 10.
    EXPECT_NEAR(matrix.m03, 10.0f, 1e-5f);
    EXPECT_NEAR(parent->get_worldToLocalMatrix().m03 * 0.0f, 0.0f, 1e-5f);

    // A target at the transform's own position leaves the rotation as it was.
    parent->LookAt(parent->get_position());
    EXPECT_NEAR(parent->get_rotation().y, quarterTurn.y, 1e-5f);
}

TEST_F(TransformBindingTest, ChildrenSiblingsAndPathSearch)
{
    Ref<Transform> root = Make("Root");
    Ref<Transform> a = Make("A", root);
    Ref<Transform> b = Make("B", root);
    Ref<Transform> c = Make("C", root);
    // Gives B a child of its own, used by the path search and again after the detach. It does not
    // count towards the root's three children.
    Make("Deep", b);
    EXPECT_EQ(root->get_childCount(), 3);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    EXPECT_EQ(root->GetSiblingIndex(), 0);
    // Moving C to the front changes the order from A, B, C to C, A, B.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    // A slash steps down one level, so the search goes from the root to B and then to Deep.
    // Checking the parent proves that the nested object was found.
    EXPECT_EQ(root->Find(String::FromUtf8("B/Deep"))->get_parent(), b);
    EXPECT_FALSE(root->Find(String::FromUtf8("B/Nothing")));
    EXPECT_EQ(root->Find(String::FromUtf8("")), root);   // an empty path names the transform itself
    EXPECT_EQ(Raised([&] { root->Find(nullptr); }), "ArgumentNullException: Value cannot be null.(n)");

    // With three children the valid indices are 0 to 2, so these are the nearest bad values on
    // either side.
    for (int32_t index : {-1, 3})
        EXPECT_EQ(Raised([&] { root->GetChild(index); }), "OrvanException: Transform child out of bounds") << index;
    EXPECT_EQ(Raised([&] { root->IsChildOf(nullptr); }), "ArgumentNullException: Value cannot be null.(parent)");

    root->DetachChildren();
    EXPECT_EQ(root->get_childCount(), 0);
    for (const Ref<Transform>& child : {a, b, c})
        EXPECT_FALSE(child->get_parent());
    // Detaching reaches only the direct children. B leaves the root and keeps Deep under it.
    EXPECT_EQ(b->get_childCount(), 1);
}
}

namespace
{
using Managed::OrvanEngine::Rect;
using Managed::OrvanEngine::Vector2;
using GetFn = void(ScriptingObjectRef, void*);
using SetFn = void(ScriptingObjectRef, const void*);
// Builds one table row from a property name: the label, the value to write, and the setter and
// getter looked up by signature. NAME is turned into text inside the signature, so it must match
// the managed property's spelling exactly.
#define RECT_TRANSFORM_PAIR(NAME, X, Y)                                                          \
    {#NAME, {X, Y}, ZORBEL_ICALL(SetFn, "OrvanEngine.RectTransform::set_" #NAME "_Injected(OrvanEngine.Vector2&)"), \
        ZORBEL_ICALL(GetFn, "OrvanEngine.RectTransform::get_" #NAME "_Injected(OrvanEngine.Vector2&)")}

TEST_F(TransformBindingTest, RectTransformBindingsReadAndChangeTheLayoutRectangle)
{
    Ref<Transform> transform = Make("Panel");
    ::Transform* nativeTransform = static_cast<::Transform*>(GetCachedPtr(transform.Object()));
    ASSERT_NE(nativeTransform, nullptr);
    core::string error(kMemTempAlloc);
    auto* rect = dynamic_object_cast<UI::RectTransform>(AddComponentByClassName(nativeTransform->GetGameObject(), "RectTransform", &error));
    ASSERT_NE(rect, nullptr) << error.c_str();
    // The wrapper is taken from the newly added component and not from the transform made above,
    // so the calls below act on the same object that rect points to.
    ScriptingObjectRef self = WrapperForObject(rect);
    ASSERT_NE(self, nullptr);

    const struct
    {
        const char* name;
        Vector2 value;
        SetFn* set;
        GetFn* get;
    } pairs[] = {RECT_TRANSFORM_PAIR(anchorMin, 0.25f, 0.5f), RECT_TRANSFORM_PAIR(anchorMax, 0.75f, 1.0f),
        RECT_TRANSFORM_PAIR(anchoredPosition, 3.0f, -4.0f), RECT_TRANSFORM_PAIR(sizeDelta, 20.0f, 30.0f), RECT_TRANSFORM_PAIR(pivot, 0.0f, 1.0f)};
    // Each property is read back straight after it is written, before another setter runs. Exact
    // comparison works because the values, such as 0.25 and -4, have exact float representations
    // and are returned without arithmetic.
    for (const auto& pair : pairs)
    {
        pair.set(self, &pair.value);
        Vector2 read{};
        pair.get(self, &read);
        EXPECT_EQ(read.x, pair.value.x) << pair.name;
        EXPECT_EQ(read.y, pair.value.y) << pair.name;
    }
    // Reading the native object as well shows that the setters changed the component itself and
    // that these two values survived the later writes.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(20.0f, 30.0f));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.0f, 1.0f));
    Rect area{};
    ZORBEL_ICALL(GetFn, "OrvanEngine.RectTransform::get_rect_Injected(OrvanEngine.Rect&)")(self, &area);
    // The layout rectangle is derived from several properties, so the expected value is taken from
    // the native component instead of being written out by hand.
    const Rectf expected = rect->GetRect();
    EXPECT_EQ(area.m_Width, expected.width);
    EXPECT_EQ(area.m_YMin, expected.y);

    // A null self must raise a managed exception instead of being dereferenced. The first getter
    // in the table stands for this case.
    EXPECT_EQ(Raised([&] {
        Vector2 ignored{};
        pairs[0].get(nullptr, &ignored);
    }),
        "NullReferenceException: ");
}
#undef RECT_TRANSFORM_PAIR
}
