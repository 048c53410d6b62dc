#pragma once
// The older screen-space GUI: elements (screen text) drawn over a camera's image by the GUI layer
// on the camera's game object, in order of their transforms' local z, and hit-tested by screen
// position. Elements join and leave through their enabled state; the change takes effect at the
// layer's next draw.
#include <cstdint>

#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/Behaviour.h"

class Camera;
struct ShaderPassContext;

class GUIElement : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(GUIElement)
public:
    GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    // Draws the element in the camera's pixel rectangle.
    virtual void DrawInCameraRect(const Rectf& cameraRect, ShaderPassContext& passContext) = 0;
    // The element's rectangle in screen pixels, for hit tests.
    virtual Rectf ComputeScreenRect(const Rectf& cameraRect) = 0;
};

class GUILayer final : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(GUILayer)
public:
    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}

    static void InitializeClass();
    static void CleanupClass();
};

void RenderGUILayer(GUILayer& layer, uint32_t cullingMask, ShaderPassContext& passContext, const Rectf& pixelRect);
// The element under the screen position with the largest local z, or null.
GUIElement* GUILayerHitTest(GUILayer& layer, int x, int y);
// The camera's render step: its game object's enabled GUI layer, if any, draws its elements.
void RenderCameraGUILayer(Camera& camera, ShaderPassContext& passContext);
