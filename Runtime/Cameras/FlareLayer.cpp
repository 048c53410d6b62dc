/*
 * Enters the layer's camera in the flare manager and remembers it, so that removal acts on the
 * camera that was registered and not on whichever one the object has now.
 */
#include "Runtime/Cameras/FlareLayer.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Objects/GameObject.h"

ORVAN_IMPLEMENT_CLASS(FlareLayer, nullptr, nullptr, nullptr)

void FlareLayer::AddToManager()
{
    GameObject* object = GetGameObjectPtr();
    Camera* camera = object != nullptr ? object->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    // A replaced camera must leave first, or the manager would keep brightness values for it.
    if (m_RegisteredCamera != nullptr && m_RegisteredCamera != camera)
        GetFlareManager().RemoveCamera(*m_RegisteredCamera);
    GetFlareManager().AddCamera(*camera);
    m_RegisteredCamera = camera;
}

void FlareLayer::RemoveFromManager()
{
    if (m_RegisteredCamera == nullptr)
        return;
    GetFlareManager().RemoveCamera(*m_RegisteredCamera);
    m_RegisteredCamera = nullptr;
}
