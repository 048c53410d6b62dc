// What the managed camera adds over its natives: the mono eye of the conversions without one, picking rays from
// a point's x and y only, the all-cameras array check, the command-buffer event check before the buffer check,
// and the three renderer events. The camera natives here are stand-ins under the engine's names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/DeviceFakes.h"

namespace
{
using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::MonoOrStereoscopicEye;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::Rendering::CommandBuffer;
using zorbel::Ref;

// The tests call the managed camera and then read from the shared DeviceFakes state what reached
// the native side. That state is reset before each test, so eyes, ray points and buffer counts can
// be compared as absolute values. Argument checks are tested by the text of the exception, with
// the counts showing that refused calls went no further. The renderer events are static fields,
// set by one test and cleared in TearDown.
class CameraApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        DeviceFakes::Reset();
        // A managed camera object; the stand-in natives do not look at it.
        camera = zorbel::Allocate<Camera>();
    }
    void TearDown() override
    {
        // Static callbacks would otherwise stay subscribed for later tests in the same process.
        Camera::onPreCull = nullptr;
        Camera::onPreRender = nullptr;
        Camera::onPostRender = nullptr;
        BindingTest::TearDown();
    }
    Ref<Camera> camera;
};

TEST_F(CameraApiTest, ConversionsWithoutAnEyeUseTheMonoEye)
{
    const Vector3 point{1.0f, 2.0f, 3.0f};
    // Both forms are called, so this line alone records two eyes, and equal points show that the
    // short form passes the mono eye on.
    EXPECT_TRUE(camera->WorldToScreenPoint(point).Equals(camera->WorldToScreenPoint(point, MonoOrStereoscopicEye::Mono)));
    // Each coordinate comes back halved, so the result is the native's answer and not the point
    // handed in.
    EXPECT_TRUE(camera->ScreenToWorldPoint(point).Equals(Vector3{0.5f, 1.0f, 1.5f}));
    (void)camera->ScreenPointToRay(point);
    // Two entries come from the first check and one each from the other two calls. The value 2 is
    // the mono eye, as the call that names it shows.
    EXPECT_EQ(DeviceFakes::Get().eyes, (std::vector<int32_t>{2, 2, 2, 2}));
}

TEST_F(CameraApiTest, PickingRaysIgnoreTheScreenPointsDepth)
{
    // The two points differ only in z, 0 against 5, so any difference between the rays would have
    // to come from the depth.
    const auto nearRay = camera->ScreenPointToRay(Vector3{40.0f, 60.0f, 0.0f});
    const auto farRay = camera->ScreenPointToRay(Vector3{40.0f, 60.0f, 5.0f});
    EXPECT_TRUE(nearRay.m_Origin.Equals(farRay.m_Origin));
    EXPECT_TRUE(nearRay.m_Direction.Equals(farRay.m_Direction));
    EXPECT_EQ(DeviceFakes::Get().rayX, 40.0f);
    EXPECT_EQ(DeviceFakes::Get().rayY, 60.0f);
}

TEST_F(CameraApiTest, TheAllCamerasArrayMustHoldEveryCamera)
{
    DeviceFakes::Get().cameraCount = 3;
    // The array must have room for the reported three cameras: length 3 fits and returns 3, length
    // 2 raises.
    EXPECT_EQ(Camera::GetAllCameras(Managed::System::Array<Ref<Camera>>::New(3)), 3);
    EXPECT_EQ(Raised([] { Camera::GetAllCameras(Managed::System::Array<Ref<Camera>>::New(2)); }),
        std::string("ArgumentException: ") + Camera::kArrayTooSmallMessage);
    EXPECT_EQ(Raised([] { Camera::GetAllCameras(nullptr); }), "NullReferenceException: ");
}

TEST_F(CameraApiTest, CommandBufferEventsAreCheckedBeforeTheBuffer)
{
    Ref<CommandBuffer> buffer = zorbel::Allocate<CommandBuffer>();
    // Rows with a bad event and no buffer have two faults, and the expected text shows which check
    // comes first. Events 0 and 24 are accepted while -1 and 25 are refused, which pins both ends
    // of the range.
    const struct
    {
        int32_t evt;
        bool withBuffer;
        const char* raised;
    } cases[] = {
        {25, false, "ArgumentException: Invalid CameraEvent value \"25\".(evt)"},
        {-1, false, "ArgumentException: Invalid CameraEvent value \"-1\".(evt)"},
        {25, true, "ArgumentException: Invalid CameraEvent value \"25\".(evt)"},
        {0, false, "NullReferenceException: buffer is null"},
        {0, true, "nothing"},
        {24, true, "nothing"},
    };
    for (const auto& c : cases)
    {
        const Ref<CommandBuffer> argument = c.withBuffer ? buffer : Ref<CommandBuffer>();
        // Adding and removing share the same checks, so each row is run through both and must give
        // the same text.
        EXPECT_EQ(Raised([&] { camera->AddCommandBuffer(c.evt, argument); }), c.raised) << c.evt;
        EXPECT_EQ(Raised([&] { camera->RemoveCommandBuffer(c.evt, argument); }), c.raised) << c.evt;
    }
    // Only the two rows that raise nothing, events 0 and 24 with a buffer, reach the native, once
    // for each call.
    EXPECT_EQ(DeviceFakes::Get().commandBuffersAdded, 2);
    EXPECT_EQ(DeviceFakes::Get().commandBuffersRemoved, 2);
}

TEST_F(CameraApiTest, RendererEventsReachTheirSubscribersOnly)
{
    // An event without a subscriber must be harmless, so all three are fired before anything is
    // set.
    Camera::FireOnPreCull(camera);  // nobody listens
    Camera::FireOnPreRender(camera);
    Camera::FireOnPostRender(camera);
    static std::vector<std::string> calls;
    calls.clear();
    Camera::onPreCull = Camera::CameraCallback::FromLambda([](Ref<Camera>) { calls.push_back("cull"); });
    // Writes "null" if no camera arrives, so the expected "post" also proves that the event passes
    // its camera on.
    Camera::onPostRender = Camera::CameraCallback::FromLambda([](Ref<Camera> c) { calls.push_back(IsNull(c) ? "null" : "post"); });
    Camera::FireOnPreCull(camera);
    // Nothing listens to this event, so no word may appear between "cull" and "post".
    Camera::FireOnPreRender(camera);
    Camera::FireOnPostRender(camera);
    EXPECT_EQ(calls, (std::vector<std::string>{"cull", "post"}));
}
}  // namespace
