#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraTargets.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
TEST_F(CameraTest, DestroyedTargetResetsEveryCameraOnItWithOneErrorPerEnabledCamera)
{
    targets.textures[4242] = {64, 32};
    targets.textures[77] = {16, 16};
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    Camera* other = MakeCamera("other");
    first->SetTargetTextureID(4242);
    second->SetTargetTextureID(4242);
    other->SetTargetTextureID(77);
    second->SetEnabled(false);
    ASSERT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 2u);

    LogCapture log;
    OnRenderTextureDestroyed(4242);
    EXPECT_EQ(first->GetTargetTextureID(), 0);
    EXPECT_EQ(second->GetTargetTextureID(), 0);
    EXPECT_EQ(other->GetTargetTextureID(), 77);
    ASSERT_EQ(log.Messages(), std::vector<std::string>{"Releasing render texture that is set as Camera.targetTexture!"});
    EXPECT_EQ(log.Entries()[0].instanceID, first->GetInstanceID());
    // The enabled camera moved back to the screen.
    EXPECT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 1u);
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 1u);
    OnRenderTextureDestroyed(0);
    EXPECT_EQ(log.Messages().size(), 1u);
}
} // namespace orvan::test
