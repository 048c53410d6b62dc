#pragma once
// Camera tests of lens flares: the flare occlusion hooks start empty and are put back as they were, an
// orthographic camera, and point flares placed by hand.
#include <cstdint>

#include "Runtime/Cameras/FlareManager.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"

namespace orvan::test
{
class FlareTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        m_SavedOcclusion = GetFlareOcclusionServices();
        GetFlareOcclusionServices() = FlareOcclusionServices{};
    }
    void TearDown() override
    {
        GetFlareOcclusionServices() = m_SavedOcclusion;
        CameraTest::TearDown();
    }
    // An orthographic camera at the origin looking along +z, 20 x 10 units wide on the 2:1 screen.
    Camera* MakeOrthoCamera()
    {
        Camera* camera = MakeCamera("Flare Camera", Vector3f(0, 0, 0));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        camera->SetFar(100.0f);
        return camera;
    }
    // A point flare entry at `position` followed by no transform.
    int32_t AddPointFlare(FlareManager& manager, const Vector3f& position, float fadeSpeed = 3.0f)
    {
        const int32_t handle = manager.AddFlare(FlareManager::kOwnerLight);
        manager.UpdateFlare(handle, 7, nullptr, false, ColorRGBAf(1, 1, 1, 1), 1, 0, 1.0f, fadeSpeed);
        manager.GetEntry(handle)->position = position;
        return handle;
    }

private:
    FlareOcclusionServices m_SavedOcclusion;
};
}  // namespace orvan::test
