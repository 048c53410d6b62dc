// OrvanEngine.SendMouseEvents: once a frame the player loop hit-tests the pointer through every camera (older GUI
// elements, 3D colliders, 2D colliders) and sends the mouse messages to the objects under it and to the object
// pressed. Main thread only; the static state has no lock.
#pragma once
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

class SendMouseEvents final : public System::Object {
    ZORBEL_CLASS(SendMouseEvents, System::Object)
public:
    // One hit: the object and the camera that found it.
    struct HitInfo {
        ZORBEL_STRUCT(HitInfo)
        Ref<GameObject> target;
        Ref<Camera> camera;
        // Both alive.
        bool IsSet() const;
        bool Matches(const HitInfo& other) const;
        void SendMessage(const char* name) const;
    };

    // The slots of the three ways of hitting.
    static constexpr int32_t kGuiSlot = 0;
    static constexpr int32_t kPhysics3DSlot = 1;
    static constexpr int32_t kPhysics2DSlot = 2;
    static constexpr int32_t kSlotCount = 3;

    static constexpr const char* MouseDownMessage = "OnPointerPressed";
    static constexpr const char* MouseUpAsButtonMessage = "OnPointerClicked";
    static constexpr const char* MouseUpMessage = "OnPointerReleased";
    static constexpr const char* MouseDragMessage = "OnPointerDragged";
    static constexpr const char* MouseOverMessage = "OnPointerOver";
    static constexpr const char* MouseExitMessage = "OnPointerExited";
    static constexpr const char* MouseEnterMessage = "OnPointerEntered";

    // The three hit arrays, made once on first use and never replaced.
    static void EnsureHitArrays();
    // The next pass does no hit testing.
    static void SetMouseMoved();
    // A nonzero skip flag passes over cameras that render into a texture.
    static void DoSendMouseEvents(int32_t skipRTCameras);
    static void HitTestLegacyGUI(Ref<Camera> camera, Vector3 mousePosition, HitInfo& hitInfo);
    static void SendSlotMouseEvents(int32_t slot, HitInfo hit);
    // Whether a display-relative position lies on a display of that size; its edges belong to it.
    static bool InsideDisplay(Vector3 position, float width, float height);

    static inline bool s_MouseUsed = false;
    static inline Ref<System::Array<HitInfo>> m_LastHit;
    static inline Ref<System::Array<HitInfo>> m_MouseDownHit;
    static inline Ref<System::Array<HitInfo>> m_CurrentHit;
    static inline Ref<System::Array<Ref<Camera>>> m_Cameras;

private:
    static void HitTestCamera(Ref<Camera> camera, int32_t skipRTCameras, Vector3 mousePosition);
};

}  // namespace Managed::OrvanEngine
