// The UI's 3D physics raycaster over the real player: the camera's ray through the pointer meets the spheres behind
// each other, reported nearest first with their objects, points and running indices; the event mask (with the camera's
// culling mask) leaves spheres out; a pointer outside the camera's rectangle finds nothing.
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Managed/UI/PhysicsQueryDelegates.h"
#include "Managed/UI/UiEventData.h"
#include "Managed/UI/UiRaycasters.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

namespace Ui = Managed::OrvanEngine::UI;
namespace M = Managed::OrvanEngine;
using zorbel::Ref;

class PhysicsSceneRaycasterRunTest : public MechanicsPlayerTest
{
protected:
    void SetUp() override
    {
        MechanicsPlayerTest::SetUp();
        camera = MainCamera();
        raycaster = camera->get_gameObject()->AddComponent<Ui::PhysicsSceneRaycaster>();
        pointer = zorbel::New<Ui::PointerEventInfo>(Ref<Ui::UiBehaviourBase>());
        results = zorbel::New<Ui::RaycastResultList>();
    }
    void Sphere(const char* name, float z, int layer = 0)
    {
        Ref<M::GameObject> object = Make(name, 0.0f, 0.0f);
        object->get_transform()->set_position({0.0f, 0.0f, z});
        object->set_layer(layer);
        object->AddComponent<M::SphereCollider>();
    }
    std::vector<std::string> Hits(M::Vector2 at)
    {
        pointer->position = at;
        results->Clear();
        raycaster->Raycast(pointer, results);
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->get_Count(); ++i)
        {
            const Ui::RaycastResult hit = results->get_Item(i);
            EXPECT_EQ(hit.index, static_cast<float>(i));
            EXPECT_EQ(hit.raycaster.Object(), raycaster.Object());
            names.push_back(hit.m_GameObject->get_name()->ToUtf8());
        }
        return names;
    }
    Ref<M::Camera> camera;
    Ref<Ui::PhysicsSceneRaycaster> raycaster;
    Ref<Ui::PointerEventInfo> pointer;
    Ref<Ui::RaycastResultList> results;
};

TEST_F(PhysicsSceneRaycasterRunTest, SpheresUnderThePointerComeNearestFirst)
{
    ASSERT_FALSE(zorbel::IsNull(Ui::PhysicsQueryDelegates::get_Instance()->raycastAll3D));
    // Made far one first, so the query's own order is not the answer.
    Sphere("Far", 5.0f);
    Sphere("Near", 0.0f);
    const M::Vector2 centre = ScreenOf(0.0f, 0.0f);
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"Near", "Far"}));
    const Ui::RaycastResult first = results->get_Item(0);
    EXPECT_NEAR(first.worldPosition.z, -0.5f, 1e-4f);
    EXPECT_NEAR(first.worldNormal.z, -1.0f, 1e-4f);
    EXPECT_LT(first.distance, results->get_Item(1).distance);
    EXPECT_EQ(first.screenPosition.x, centre.x);
    // Beside both spheres, nothing.
    EXPECT_TRUE(Hits(ScreenOf(3.0f, 0.0f)).empty());
}

TEST_F(PhysicsSceneRaycasterRunTest, TheEventMaskAndThePixelRectangleLeaveHitsOut)
{
    Sphere("Hidden", 0.0f, 4);
    Sphere("Shown", 3.0f, 0);
    const M::Vector2 centre = ScreenOf(0.0f, 0.0f);
    raycaster->set_eventMask(~(1 << 4));
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"Shown"}));
    raycaster->set_eventMask(1 << 4);
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"Hidden"}));
    EXPECT_TRUE(Hits(M::Vector2{-50.0f, -50.0f}).empty());
}

}  // namespace
}  // namespace MechanicsTests
