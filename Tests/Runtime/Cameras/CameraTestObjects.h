/*
 * SetUp points a static pointer at the fixture's own targets and swaps two service callbacks for
 * lambdas that read through it; TearDown restores the saved services. MakeCamera records what it
 * creates in `cameras`, which TearDown uses to unregister them. A camera that has to go during a
 * test is destroyed through DestroyCamera, so that no list here keeps a dangling pointer.
 */
#pragma once
// Cameras on real GameObjects and Transforms for the camera tests, a screen of a settable size
// and render-texture targets of settable sizes through the camera services, all removed again
// when the test ends.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace orvan::test
{
struct FakeCameraTargets
{
    int screenWidth = 1000;
    int screenHeight = 500;
    // Instance ID -> {width, height}; scaled sizes are half of them.
    std::map<int32_t, std::pair<int, int>> textures;
    bool scaleHalves = false;
};

// The service lambdas capture nothing and find the running test's targets through this pointer. It
// is returned by reference so that SetUp can set it and TearDown can clear it.
inline FakeCameraTargets*& CurrentCameraTargets()
{
    static FakeCameraTargets* targets = nullptr;
    return targets;
}

class CameraTest : public TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        CurrentCameraTargets() = &targets;
        m_SavedServices = GetCameraServices();
        m_SavedLoop = GetCameraLoopServices();
        GetCameraServices().getScreenSize = [](int& width, int& height) {
            width = CurrentCameraTargets()->screenWidth;
            height = CurrentCameraTargets()->screenHeight;
            return true;
        };
        GetCameraServices().getRenderTextureSize = [](int32_t id, bool scaled, int& width, int& height) {
            FakeCameraTargets& t = *CurrentCameraTargets();
            auto found = t.textures.find(id);
            // An unknown ID reports failure and leaves width and height as the caller had them.
            if (found == t.textures.end())
                return false;
            // Halving needs both a scaled request and scaleHalves; the division is in integers, so
            // 33 becomes 16.
            const int divide = scaled && t.scaleHalves ? 2 : 1;
            width = found->second.first / divide;
            height = found->second.second / divide;
            return true;
        };
    }
    void TearDown() override
    {
        // The cameras leave the registry while their pointers are still valid, before the base
        // class tears down. The fake services stay in place until that is done, and the pointer
        // they dereference is cleared last.
        for (Camera* camera : cameras)
            GetCameraRegistry().Remove(*camera);
        cameras.clear();
        TransformObjectTest::TearDown();
        GetCameraServices() = m_SavedServices;
        GetCameraLoopServices() = m_SavedLoop;
        CurrentCameraTargets() = nullptr;
    }
    // An enabled camera on an active GameObject of its own at `position`.
    Camera* MakeCamera(const char* name, Vector3f position = Vector3f(0, 0, -10), float depth = 0.0f)
    {
        Transform* transform = Root(name);
        transform->SetPosition(position);
        Camera* camera = AddComponent<Camera>(transform->GetGameObject());
        EXPECT_NE(camera, nullptr);
        camera->SetDepth(depth);
        cameras.push_back(camera);
        return camera;
    }
    // Finds the root that carries the camera's GameObject and drops the camera from the registry
    // and from both lists. The camera must be in `cameras`, since the erase needs a found element.
    // If no root matches, nothing happens.
    void DestroyCamera(Camera* camera)
    {
        for (size_t i = 0; i < roots.size(); ++i)
        {
            if (roots[i]->GetGameObjectPtr() == camera->GetGameObjectPtr())
            {
                GetCameraRegistry().Remove(*camera);
                cameras.erase(std::find(cameras.begin(), cameras.end(), camera));
                DestroyTransformTree(roots[i]);
                roots.erase(roots.begin() + long(i));
                return;
            }
        }
    }

    FakeCameraTargets targets;
    std::vector<Camera*> cameras;

private:
    CameraServices m_SavedServices;
    CameraLoopServices m_SavedLoop;
};
}
