/*
 * Finds what lies under the pointer through the cameras and tells those objects about hover,
 * press, drag and release. DoSendMouseEvents runs a pass: it empties the current hits, lets
 * HitTestCamera fill the slots camera by camera, then hands each slot to SendSlotMouseEvents.
 * There the hit is compared with two remembered hits of that slot, the last one hovered and the
 * one pressed, and the differences decide the messages. These static arrays carry the state from
 * one pass to the next.
 */
#include "Managed/Engine/CoreModule/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/GUIElements.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

namespace {
bool MouseEventsAlive(const System::Object* o) { return Object::EngineObjectIsAlive(o); }

// Names are compared by address, not by text, so callers pass the message constants; the seven
// entries match the seven constants of the class. A name that finds the table full gets a new
// string on that call.
Ref<System::String> MouseMessageName(const char* name) {
    // One managed string per literal, made on first use and kept.
    struct Cached {
        const char* name;
        Ref<System::String> text;
    };
    static Cached cache[7];
    for (Cached& entry : cache) {
        if (entry.name == name) return entry.text;
        if (entry.name == nullptr) {
            entry.name = name;
            entry.text = System::String::FromUtf8(name);
            return entry.text;
        }
    }
    return System::String::FromUtf8(name);
}
}  // namespace

bool SendMouseEvents::HitInfo::IsSet() const { return MouseEventsAlive(target.Get()) && MouseEventsAlive(camera.Get()); }

// The camera counts as well: the same object found through another camera is a different hit, so
// it gets an exit and an enter message.
bool SendMouseEvents::HitInfo::Matches(const HitInfo& other) const {
    return OrvanEngine::Object::EngineObjectCompare(Ref<OrvanEngine::Object>(target), Ref<OrvanEngine::Object>(other.target)) &&
           OrvanEngine::Object::EngineObjectCompare(Ref<OrvanEngine::Object>(camera), Ref<OrvanEngine::Object>(other.camera));
}

void SendMouseEvents::HitInfo::SendMessage(const char* name) const {
    target->SendMessage(MouseMessageName(name), nullptr, SendMessageOptions::DontRequireReceiver);
}

void SendMouseEvents::EnsureHitArrays() {
    // m_CurrentHit is assigned last, so finding it set means the other two arrays exist as well.
    if (m_CurrentHit) return;
    m_LastHit = System::Array<HitInfo>::New(kSlotCount);
    m_MouseDownHit = System::Array<HitInfo>::New(kSlotCount);
    m_CurrentHit = System::Array<HitInfo>::New(kSlotCount);
}

void SendMouseEvents::SetMouseMoved() { s_MouseUsed = true; }

void SendMouseEvents::HitTestLegacyGUI(Ref<Camera> camera, Vector3 mousePosition, HitInfo& hitInfo) {
    Ref<GUILayer> layer = camera->GetComponent<GUILayer>();
    // A camera without the layer leaves the slot as an earlier camera set it; one whose layer hits
    // nothing clears it.
    if (!MouseEventsAlive(layer.Get())) return;
    Ref<GUIElement> element = layer->HitTest(mousePosition);
    if (MouseEventsAlive(element.Get())) {
        hitInfo.target = element->get_gameObject();
        hitInfo.camera = camera;
    } else {
        hitInfo.target = nullptr;
        hitInfo.camera = nullptr;
    }
}

bool SendMouseEvents::InsideDisplay(Vector3 position, float width, float height) {
    const float x = position.x / width, y = position.y / height;
    return !(x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f);
}

void SendMouseEvents::HitTestCamera(Ref<Camera> camera, int32_t skipRTCameras, Vector3 mousePosition) {
    if (!MouseEventsAlive(camera.Get())) return;
    if (skipRTCameras != 0 && MouseEventsAlive(camera->get_targetTexture().Get())) return;
    const int32_t displayIndex = camera->get_targetDisplay();
    const Vector3 eventPosition = Display::RelativeMouseAt(mousePosition);
    Vector3 position = mousePosition;
    // A zero vector is taken as no display-relative position: the raw mouse position stays and the
    // display checks are skipped. Otherwise z holds the index of the display the pointer is on.
    if (eventPosition != Vector3{0.0f, 0.0f, 0.0f}) {
        if (static_cast<int32_t>(eventPosition.z) != displayIndex) return;
        float width = static_cast<float>(Screen::get_width());
        float height = static_cast<float>(Screen::get_height());
        Ref<System::Array<Ref<Display>>> displays = Display::get_displays();
        if (displayIndex > 0 && displayIndex < displays->get_Length()) {
            width = static_cast<float>((*displays)[displayIndex]->get_systemWidth());
            height = static_cast<float>((*displays)[displayIndex]->get_systemHeight());
        }
        if (!InsideDisplay(eventPosition, width, height)) return;
        position = eventPosition;
    }
    const Rect rect = camera->get_pixelRect();
    // Left and bottom edges are inside, right and top are outside: a rect from 0 with width 960
    // takes x 959 but not 960, so cameras side by side do not share a pixel column.
    if (!(position.x >= rect.get_x() && position.x < rect.get_x() + rect.get_width() && position.y >= rect.get_y() &&
          position.y < rect.get_y() + rect.get_height()))
        return;
    HitTestLegacyGUI(camera, position, (*m_CurrentHit)[kGuiSlot]);
    const int32_t eventMask = camera->get_eventMask();
    // The GUI test has already run; an event mask of 0 turns off only the physics tests.
    if (eventMask == 0) return;
    const Ray ray = camera->ScreenPointToRay(position);
    const float directionZ = ray.m_Direction.z;
    // The ray has to span the depth between the clip planes, so a slanted one reaches further:
    // near 1, far 101 and direction z 0.5 give 100 / 0.5 = 200. A z close to 0 has no usable
    // quotient and gets an unlimited ray.
    const float distance = Mathf::Approximately(0.0f, directionZ)
                               ? std::numeric_limits<float>::infinity()
                               : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / directionZ);
    const int32_t layerMask = camera->get_cullingMask() & eventMask;
    const int32_t clearFlags = camera->get_clearFlags();
    // A find replaces what an earlier camera left in the slot. A miss empties the slot only for
    // clear flags 1 and 2; with other values the earlier camera's hit stays.
    const auto take = [&](int32_t slot, Ref<System::Object> found) {
        if (MouseEventsAlive(found.Get())) {
            HitInfo& hit = (*m_CurrentHit)[slot];
            hit.target = zorbel::As<GameObject>(found);
            hit.camera = camera;
        } else if (clearFlags == 1 || clearFlags == 2) {
            (*m_CurrentHit)[slot] = HitInfo{};
        }
    };
    take(kPhysics3DSlot, camera->RaycastTry(ray, distance, layerMask));
    take(kPhysics2DSlot, camera->RaycastTry2D(ray, distance, layerMask));
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipRTCameras) {
    EnsureHitArrays();
    const Vector3 mousePosition = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    // Reused while the count holds, so a pass allocates nothing.
    if (!m_Cameras || m_Cameras->get_Length() != cameraCount) m_Cameras = System::Array<Ref<Camera>>::New(cameraCount);
    Camera::GetAllCameras(m_Cameras);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) (*m_CurrentHit)[slot] = HitInfo{};
    // With the flag set the slots stay empty, so a hovered object gets its exit message in this
    // pass.
    if (!s_MouseUsed)
        for (int32_t i = 0; i < m_Cameras->get_Length(); ++i) HitTestCamera((*m_Cameras)[i], skipRTCameras, mousePosition);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) SendSlotMouseEvents(slot, (*m_CurrentHit)[slot]);
    s_MouseUsed = false;
}

void SendMouseEvents::SendSlotMouseEvents(int32_t slot, HitInfo hit) {
    EnsureHitArrays();
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    HitInfo& down = (*m_MouseDownHit)[slot];
    if (pressed) {
        if (hit.IsSet()) {
            down = hit;
            down.SendMessage(MouseDownMessage);
        }
    } else if (!held) {
        // The pressed object gets the release wherever the pointer is now. The click goes out
        // before it, and only when the pointer is still on that object through the same camera.
        if (down.IsSet()) {
            if (hit.Matches(down)) down.SendMessage(MouseUpAsButtonMessage);
            down.SendMessage(MouseUpMessage);
            down = HitInfo{};
        }
    } else if (down.IsSet()) {
        down.SendMessage(MouseDragMessage);
    }
    HitInfo& last = (*m_LastHit)[slot];
    if (hit.Matches(last)) {
        if (hit.IsSet()) hit.SendMessage(MouseOverMessage);
    } else {
        if (last.IsSet()) last.SendMessage(MouseExitMessage);
        if (hit.IsSet()) {
            hit.SendMessage(MouseEnterMessage);
            hit.SendMessage(MouseOverMessage);
        }
    }
    // Stored even when empty, so the exit message goes out once and not again in the next pass.
    last = hit;
}

ZORBEL_NESTED_STRUCT_BEGIN(SendMouseEvents::HitInfo, SendMouseEvents, "HitInfo", CoreModuleImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(camera, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SendMouseEvents, "OrvanEngine", "SendMouseEvents", CoreModuleImage)
    ZORBEL_STATIC_FIELD(s_MouseUsed, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_LastHit, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_MouseDownHit, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_CurrentHit, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_Cameras, zorbel::kPrivate)
    ZORBEL_NESTED(HitInfo)
    ZORBEL_METHOD(SetMouseMoved, zorbel::kPublic)
    ZORBEL_METHOD(DoSendMouseEvents, zorbel::kPublic)
    ZORBEL_METHOD(HitTestLegacyGUI, zorbel::kPrivate)
    ZORBEL_METHOD(SendSlotMouseEvents, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
