#pragma once
// Reading a running player's canvases in tests: objects of the active scene by name, and where a
// camera-mode canvas must sit for its camera.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"

namespace orvan::test
{
inline GameObject* FindLiveGameObject(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
        if (std::strcmp(static_cast<GameObject*>(object)->GetName(), name) == 0)
            return static_cast<GameObject*>(object);
    return nullptr;
}

template<class T>
T* FindLiveComponent(const char* gameObjectName)
{
    GameObject* gameObject = FindLiveGameObject(gameObjectName);
    return gameObject != nullptr ? gameObject->QueryComponent<T>() : nullptr;
}

// A camera-mode canvas sits its plane distance in front of its camera, turned as the camera, at
// world units per pixel of the view as its scale, its size the view in pixels.
inline void ExpectPlacedInFrontOfCamera(UI::Canvas& canvas, Camera& camera, float planeDistance)
{
    Transform& cameraTransform = *camera.GetGameObject().GetTransformPtr<Transform>();
    UI::RectTransform& rt = *canvas.GetCanvasRectTransform();
    const Vector3f expected = cameraTransform.GetPosition() + RotateVectorByQuat(cameraTransform.GetRotation(), Vector3f(0, 0, planeDistance));
    const Vector3f position = rt.GetPosition();
    EXPECT_NEAR(position.x, expected.x, 1e-4f);
    EXPECT_NEAR(position.y, expected.y, 1e-4f);
    EXPECT_NEAR(position.z, expected.z, 1e-4f);
    const Rectf pixels = camera.GetPixelRect();
    const Vector2f frustum = camera.GetFrustumSize(planeDistance);
    const float u = frustum.y / pixels.height;
    EXPECT_FLOAT_EQ(rt.GetLocalScale().x, u);
    EXPECT_NEAR(rt.GetSizeDelta().x, frustum.x / u, 1e-2f);
    EXPECT_NEAR(rt.GetSizeDelta().y, frustum.y / u, 1e-2f);
}
}
