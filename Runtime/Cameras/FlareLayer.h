#pragma once
// The component that lets its camera draw lens flares: while it is enabled on an active camera
// object, the camera takes part in the flare manager.
#include "Runtime/Objects/Behaviour.h"

class FlareLayer : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(FlareLayer)
public:
    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void EnterUpdateLists() override { AddToManager(); }
    void LeaveUpdateLists() override { RemoveFromManager(); }

    void AddToManager();
    void RemoveFromManager();

private:
    // The camera registered, kept so that it leaves even after the camera component went first.
    class Camera* m_RegisteredCamera = nullptr;
};
