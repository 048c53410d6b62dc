// How a root canvas in a screen-space mode fits its rect transform to the screen or to its
// camera's view, and places itself in front of that camera.
#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// Both tolerances are compared with squared lengths: 1e-8 stands for a distance of 1e-4, and 1e-10
// for 1e-5.
constexpr float kAnchoredPositionTolerance = 1e-8f;
constexpr float kCameraMoveTolerance = 1e-10f;

Transform* CameraTransform(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// An exact comparison: q and -q describe the same rotation but count as different, which costs no
// more than one extra SetRotation.
bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}

void DisplayRenderSize(int, float& width, float& height)
{
    // This platform has one display: every index renders at the screen's size.
    width = 0.0f;
    height = 0.0f;
    int w = 0;
    int h = 0;
    if (ScreenManager* screen = GetScreenManagerPointer())
    {
        w = screen->GetWidth();
        h = screen->GetHeight();
    }
    // Without a screen manager (batch runs) the cameras' screen of display 0 answers.
    else if (GetCameraServices().getScreenSize == nullptr || !GetCameraServices().getScreenSize(w, h))
        w = h = 0;
    width = static_cast<float>(w);
    height = static_cast<float>(h);
}

void Canvas::UpdateCanvasRectTransform(bool alignToCamera)
{
    RectTransform* rt = GetCanvasRectTransform();
    if ((m_RenderMode == kCanvasScreenSpaceOverlay || m_RenderMode == kCanvasScreenSpaceCamera) && rt != nullptr && IsRootCanvas())
    {
        rt->SetAnchorMin(Vector2f(0, 0));
        rt->SetAnchorMax(Vector2f(0, 0));
        rt->SetPivot(Vector2f(0.5f, 0.5f));
        const float s = m_ScaleFactorSet != 0 ? m_ScaleFactor : 1.0f;
        float w = 0.0f;
        float h = 0.0f;
        float k = s;
        // The stored mode decided above whether the canvas is fitted, the effective mode decides
        // how. If the two differ, camera stays null and the canvas is sized to the display like an
        // overlay.
        const int32_t mode = GetEffectiveRenderMode();
        Camera* camera = mode == kCanvasScreenSpaceCamera ? GetWorldCamera() : nullptr;
        if (camera == nullptr)
            DisplayRenderSize(m_TargetDisplay, w, h);
        else
        {
            const Rectf pixels = camera->GetPixelRect();
            w = pixels.width;
            h = pixels.height;
            if (pixels.height != 0.0f && !std::isnan(pixels.height))
            {
                const Vector2f frustum = camera->GetFrustumSize(m_PlaneDistance);
                // World units per pixel at the plane distance. With a view 1000 pixels high and a
                // frustum 10 units high, u = 0.01: h is 1000 again, and the scale of s * 0.01
                // makes the rect fill the view.
                const float u = frustum.y / pixels.height;
                // A zero distance (or a degenerate view) has no world size per pixel: sized as the
                // height-0 case rather than dividing by zero.
                if (u != 0.0f && std::isfinite(u))
                {
                    w = frustum.x / u;
                    h = frustum.y / u;
                    k = s * u;
                }
            }
        }
        // The scale factor shrinks the rect and enlarges the scale alike: 1920 pixels with s = 2
        // give a rect 960 units wide, shown at twice the size.
        rt->SetSizeDelta(Vector2f(w / s, h / s));
        if (camera != nullptr)
        {
            const Vector3f scale(k, k, k);
            const Vector3f current = rt->GetLocalScale();
            // Compared first, so an unchanged scale does not touch the transform every frame.
            if (current.x != k || current.y != k || current.z != k)
                rt->SetLocalScale(scale);
            if (alignToCamera)
                AlignToCamera();
        }
        else
        {
            const Vector3f c(w / 2.0f, h / 2.0f, 0.0f);
            Vector3f inParent = c;
            // The screen's centre, (960, 540) for 1920 by 1080, is taken into the parent's space
            // before it is compared with the anchored position, which is relative to the parent.
            if (Transform* parent = rt->GetParent())
                inParent = parent->InverseTransformPoint(c);
            const Vector2f anchored = rt->GetAnchoredPosition();
            const float dx = anchored.x - inParent.x;
            const float dy = anchored.y - inParent.y;
            if (dx * dx + dy * dy > kAnchoredPositionTolerance)
                rt->SetAnchoredPosition(Vector2f(w / 2.0f, h / 2.0f));
            rt->SetPositionAndRotation(c, Quaternionf(0, 0, 0, 1));
            rt->SetLocalScale(Vector3f(k, k, k));
        }
    }
    // Runs for canvases in any mode and with any parent; only the fitting above is conditional.
    for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
        m_NestedCanvases[i]->UpdateCanvasRectTransform(true);
}

void Canvas::AlignToCamera()
{
    if (!IsRootCanvas() || GetEffectiveRenderMode() != kCanvasScreenSpaceCamera)
        return;
    Camera* camera = GetWorldCamera();
    Transform* own = GetCanvasTransform();
    Transform* cameraTransform = camera != nullptr ? CameraTransform(*camera) : nullptr;
    if (own == nullptr || cameraTransform == nullptr)
        return;
    // A camera on the canvas or below it would move along with the canvas, so each placement would
    // shift the target of the next one. Such a canvas stays where it is.
    if (cameraTransform == own || cameraTransform->IsChildOf(*own))
        return;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    // The lens offset is stretched to the plane distance and turned into world axes: an offset of
    // (0, 0, 1), a distance of 100 and an unrotated camera at the origin give (0, 0, 100).
    const Vector3f p = cameraPosition + RotateVectorByQuat(cameraRotation, camera->GetViewSpaceLensOffset() * m_PlaneDistance);
    bool changed = false;
    const Vector3f current = own->GetPosition();
    const Vector3f delta = p - current;
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > kCameraMoveTolerance)
    {
        own->SetPosition(p);
        changed = true;
    }
    if (!SameRotation(own->GetRotation(), cameraRotation))
    {
        own->SetRotation(cameraRotation);
        changed = true;
    }
    // Reached with true only if a setter ran, so a canvas already in place causes no further
    // transform work.
    if (changed)
        if (auto* rt = dynamic_cast<RectTransform*>(own))
            rt->ApplyPendingPositionChanges(false);
}

Matrix4x4f Canvas::GetOverlayProjection() const
{
    float w = 0.0f;
    float h = 0.0f;
    DisplayRenderSize(GetTargetDisplay(), w, h);
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, w, 0.0f, h, -1000.0f, 1000.0f);
    const Matrix4x4f rootToWorld = GetRootLocalToWorld();
    Matrix4x4f result;
    // The projection is the left factor: points go from the root canvas's space to world and then
    // to clip space, where world (w/2, h/2) lands in the middle of the screen.
    MultiplyMatrices4x4_NEON(&ortho, &rootToWorld, &result);
    return result;
}
}
