// The camera's matrices, aspect, pixel rectangle, validity, physical-camera values, clip planes,
// frustum size and the rendering path it uses.
#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Degrees of a full angle from half its tangent's argument: 2 * atan(x) in degrees.
constexpr float kTwoRadiansToDegrees = 114.59156f;
constexpr float kDegreesToRadians = 0.017453292f;
// sy/2 divided by these gives the focal lengths of a 179 and a 1e-5 degree field of view.
constexpr float kWidestHalfTangent = 114.58831f;
constexpr float kNarrowestHalfTangent = 8.726646e-8f;

// Gives a * b, so with column vectors b applies first: projection times view takes a world point
// through the view.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result.MultiplyInPlace(b);
    return result;
}

// Elements are stored by column, so 8 and 9 are the sideways shift of an off-centre projection and
// 2 and 6 the tilt of an oblique near plane. Either makes this true.
bool HasOffDiagonal3x3(const Matrix4x4f& m)
{
    return m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f || m[9] != 0.0f;
}

float VectorLength3(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}
}

Matrix4x4f Camera::GetWorldToCameraMatrix() const
{
    if (!m_ImplicitWorldToCameraMatrix)
        return m_WorldToCameraMatrix;
    Matrix4x4f view;
    // View space looks down negative z while the transform looks down positive z. For an unrotated
    // camera at the origin, a point at z = 5 gets view z = -5.
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return view;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    Matrix4x4f inverse;
    // Built from position and rotation alone, so the object's scale does not stretch the view.
    inverse.SetTRInverse(position, rotation);
    view.MultiplyInPlace(inverse);
    return view;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    // From here on the view ignores the transform until ResetWorldToCameraMatrix.
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f result;
    // An explicit view matrix can be singular; the result is then the identity.
    if (!GetWorldToCameraMatrix().InvertFull(result))
        result.SetIdentity();
    return result;
}

Vector3f Camera::GetPosition() const
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::ComputeProjection(Matrix4x4f& out) const
{
    if (m_ProjectionMatrixMode == kProjectionPhysical)
    {
        const float sx = m_SensorSize.x;
        const float sy = m_SensorSize.y;
        const float a = m_Aspect;
        // Camera aspect divided by sensor aspect. A 36 x 24 sensor with aspect 16:9 gives 24 *
        // 1.778 / 36 = 1.185: the view is wider than the sensor, so fill fits horizontally and
        // overscan vertically.
        const float r = sy * a / sx;
        int fit = m_GateFitMode;
        if (r == 1.0f)
            fit = kGateFitNone;
        else if ((fit == kGateFitFill && r > 1.0f) || (fit == kGateFitOverscan && r < 1.0f) || fit == kGateFitHorizontal)
            fit = kGateFitHorizontal;
        else if ((fit == kGateFitFill && r < 1.0f) || (fit == kGateFitOverscan && r > 1.0f))
            fit = kGateFitVertical;
        Vector2f shift = m_LensShift;
        float fov = std::atan(sy / 2.0f / m_FocalLength) * kTwoRadiansToDegrees;
        float aspect = a;
        if (fit == kGateFitHorizontal)
        {
            // The sensor's width is kept and its height follows from the camera aspect. With 36
            // wide, 16:9 and a focal length of 50, the half height is 10.125 and the field of view
            // about 22.9 degrees, against 27 from the full 24.
            fov = std::atan((sx / a) / 2.0f / m_FocalLength) * kTwoRadiansToDegrees;
            shift.y = shift.y * r;
        }
        else if (fit == kGateFitVertical)
            shift.x = shift.x / r;
        else
            aspect = sx / sy;
        out.SetPerspective(fov, aspect, m_NearClip, m_FarClip);
        // Written after SetPerspective, which would overwrite them. The shift is a fraction of the
        // view: 0.5 gives 1.0, half of the clip range from -1 to 1.
        out[8] = 2.0f * shift.x;
        out[9] = 2.0f * shift.y;
        return;
    }
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    else
        out.SetPerspective(GetFieldOfView(), m_Aspect, m_NearClip, m_FarClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix)
    {
        // An explicit matrix is never recomputed, so it survives SetDirty; only the flag is
        // cleared.
        if (m_ProjectionMatrixMode != kProjectionExplicit)
            ComputeProjection(m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ProjectionMatrixMode = kProjectionExplicit;
    m_DirtyProjectionMatrix = false;
    // Zeros here mean the near plane is not tilted, so the matrix also serves as the non-oblique
    // one. An oblique matrix leaves the stored non-oblique matrix alone.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    // Goes back to the plain camera fields from physical mode as well as from an explicit matrix.
    m_ProjectionMatrixMode = kProjectionFromFields;
    SetDirty();
    m_ImplicitNonObliqueProjection = true;
}

const Matrix4x4f& Camera::GetNonObliqueProjectionMatrix() const
{
    // Has a dirty flag of its own, since the two matrices are fetched independently and one being
    // current says nothing about the other.
    if (m_ImplicitNonObliqueProjection && m_DirtyNonObliqueProjection)
    {
        if (m_ProjectionMatrixMode == kProjectionExplicit)
            m_NonObliqueProjectionMatrix = m_ProjectionMatrix;
        else
            ComputeProjection(m_NonObliqueProjectionMatrix);
        m_DirtyNonObliqueProjection = false;
    }
    return m_NonObliqueProjectionMatrix;
}

Matrix4x4f Camera::GetProjectionMatrixWithNear(float nearPlane) const
{
    // Works on a copy, so the cached matrix keeps its own near plane.
    Matrix4x4f result = GetNonObliqueProjectionMatrix();
    result.AdjustDepthRange(nearPlane, GetProjectionFar());
    return result;
}

void Camera::SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix)
{
    m_NonJitteredProjectionMatrix = matrix;
    // Stays in force until ResetMotionVectorMatrices clears it; until then later changes to the
    // projection do not show in the non-jittered matrix.
    m_UseNonJitteredProjection = true;
}

const Matrix4x4f& Camera::GetNonJitteredProjectionMatrix() const
{
    return m_UseNonJitteredProjection ? m_NonJitteredProjectionMatrix : GetProjectionMatrix();
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // Recomputed at every call with no dirty flag, so a moved transform is picked up. The returned
    // reference is to a member that the next call overwrites; copy it to compare two states.
    m_WorldToClipMatrix = Multiply(GetProjectionMatrix(), GetWorldToCameraMatrix());
    return m_WorldToClipMatrix;
}

const Matrix4x4f& Camera::GetCullingMatrix() const
{
    if (m_ImplicitCullingMatrix)
        m_CullingMatrix = GetWorldToClipMatrix();
    return m_CullingMatrix;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_CullingMatrix = matrix;
    m_ImplicitCullingMatrix = false;
}

void Camera::ResetCullingMatrix()
{
    m_ImplicitCullingMatrix = true;
}

Vector3f Camera::GetViewSpaceLensOffset() const
{
    if (m_ProjectionMatrixMode != kProjectionPhysical)
        return Vector3f(0.0f, 0.0f, 1.0f);
    const float halfTangent = std::tan(m_PhysicalFieldOfView * kDegreesToRadians / 2.0f);
    // The shift at view distance 1, from the values UpdatePhysicalProperties cached. With a 90
    // degree field of view, aspect 2 and shift x 0.1 it is 2 * 2 * 0.1 * 1 = 0.4.
    return Vector3f(m_Aspect * 2.0f * m_PhysicalLensShift.x * halfTangent, 2.0f * m_PhysicalLensShift.y * halfTangent, 1.0f);
}

Rectf Camera::GetScreenViewportRect(bool scaled) const
{
    const CameraServices& services = GetCameraServices();
    int width = 0;
    int height = 0;
    const bool target = m_TargetTexture != 0 && services.getRenderTextureSize != nullptr
        && services.getRenderTextureSize(m_TargetTexture, scaled, width, height);
    // If no size can be had, the rectangle comes out empty.
    if (!target && services.getScreenSize != nullptr && !services.getScreenSize(width, height))
        width = height = 0;
    const float tw = float(width);
    const float th = float(height);
    const Rectf& vp = m_NormalizedViewPortRect;
    float x = vp.x * tw;
    float y = vp.y * th;
    float right = x + vp.width * tw;
    float top = y + vp.height * th;
    // The edges are clamped, not the size, so a part hanging outside is cut off: x = -0.25 with
    // width 1 on an 800 pixel target runs from -200 to 600 and becomes 0 to 600.
    x = std::max(x, 0.0f);
    y = std::max(y, 0.0f);
    right = std::min(right, tw);
    top = std::min(top, th);
    return Rectf(x, y, std::max(right - x, 0.0f), std::max(top - y, 0.0f));
}

int Camera::GetPixelWidth() const
{
    const Rectf r = GetScreenViewportRect(false);
    // Rounds both edges and subtracts, so neighbouring viewports neither overlap nor leave a gap.
    // Two halves of 101 pixels meet at 50.5, which rounds to 51, giving 51 and 50; rounding the
    // widths would give 51 twice.
    return int(std::floor(r.x + r.width + 0.5f)) - int(std::floor(r.x + 0.5f));
}

int Camera::GetPixelHeight() const
{
    const Rectf r = GetScreenViewportRect(false);
    return int(std::floor(r.y + r.height + 0.5f)) - int(std::floor(r.y + 0.5f));
}

bool Camera::IsValidToRender() const
{
    const Rectf& vp = m_NormalizedViewPortRect;
    // Written as negated comparisons so that a NaN fails the test too.
    if (!(vp.width > 1e-5f) || !(vp.height > 1e-5f))
        return false;
    if (!(vp.x < 1.0f) || !(vp.x + vp.width > 0.0f) || !(vp.y < 1.0f) || !(vp.y + vp.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    // A perspective projection needs a near plane in front of the camera; the orthographic case
    // above has no such limit.
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

float Camera::GetProjectionNear() const
{
    if (m_ProjectionMatrixMode == kProjectionFromFields)
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (HasOffDiagonal3x3(m))
        return m_NearClip;
    // Reads the near plane out of the matrix as its fourth row plus its third. For near 1 and far
    // 3, elements 10, 11 and 14 are -2, -1 and -3, so this is 3 / 3 = 1.
    return -(m[15] + m[14]) / VectorLength3(m[3] + m[2], m[7] + m[6], m[11] + m[10]);
}

float Camera::GetProjectionFar() const
{
    if (m_ProjectionMatrixMode == kProjectionFromFields)
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (HasOffDiagonal3x3(m))
        return m_FarClip;
    // The fourth row minus the third is the far plane: with the same matrix, 3 / 1 = 3.
    return (m[15] - m[14]) / VectorLength3(m[3] - m[2], m[7] - m[6], m[11] - m[10]);
}

Vector2f Camera::GetFrustumSize(float distance) const
{
    if (m_ProjectionMatrixMode != kProjectionExplicit && m_Orthographic)
        return Vector2f(2.0f * m_OrthographicSize * m_Aspect, 2.0f * m_OrthographicSize);
    if (m_ProjectionMatrixMode == kProjectionPhysical)
    {
        const float height = 2.0f * distance * std::tan(m_PhysicalFieldOfView * kDegreesToRadians / 2.0f);
        // Without a gate fit the projection uses the sensor's own aspect, so the width must as
        // well.
        return Vector2f(height * (m_GateFitMode != kGateFitNone ? m_Aspect : m_SensorSize.x / m_SensorSize.y), height);
    }
    if (m_ProjectionMatrixMode == kProjectionFromFields)
    {
        const float height = 2.0f * distance * std::tan(GetFieldOfView() * kDegreesToRadians / 2.0f);
        return Vector2f(height * m_Aspect, height);
    }
    const Matrix4x4f& m = GetProjectionMatrix();
    if (!HasOffDiagonal3x3(m))
    {
        // Element 5 is the cotangent of half the vertical angle, and element 5 over element 0 is
        // the aspect. With 1 and 0.5 at distance 10 the height is 20 and the width 40.
        const float fov = 2.0f * std::atan(1.0f / m[5]);
        const float height = 2.0f * distance * std::tan(fov / 2.0f);
        return Vector2f(height * m[5] / m[0], height);
    }
    // Skewed projections: the width between the world points of the bottom corners; the height is
    // taken with the same aspect as the pixel rectangle.
    const Rectf rect = GetScreenViewportRect(true);
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, distance));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, distance));
    const float width = Magnitude(right - left);
    return Vector2f(width, rect.width > 0.0f ? width * rect.height / rect.width : 0.0f);
}

float Camera::GetFarPlaneWorldWidth() const
{
    // Other modes can use the size formulas; an explicit matrix is measured between the bottom
    // corners on the far plane.
    if (m_ProjectionMatrixMode != kProjectionExplicit)
        return GetFrustumSize(GetProjectionFar()).x;
    const Rectf rect = GetScreenViewportRect(true);
    const float distance = GetProjectionFar();
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, distance));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, distance));
    return Magnitude(right - left);
}

int32_t Camera::CalculateRenderingPath() const
{
    int32_t path = m_RenderingPath;
    // -1 defers to the settings of the active graphics tier, or to path 1 when there are none.
    if (path == -1)
    {
        GraphicsSettings* settings = GetGraphicsSettingsPtr();
        path = settings != nullptr ? settings->GetTierSettings(GetGraphicsCaps().activeTier).renderingPath : 1;
    }
    if (path != 2 && path != 3)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool supported = path == 2 ? caps.supportsLegacyDeferred : caps.supportsDeferred;
    const Matrix4x4f& projection = GetProjectionMatrix();
    // Paths 2 and 3 fall back to 1 without device support, with an orthographic camera or with a
    // tilted near plane. Other paths were returned above unchecked.
    if (!supported || m_Orthographic || projection[2] != 0.0f || projection[6] != 0.0f)
        return 1;
    return path;
}

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
    SetDirty();
    if (m_ProjectionMatrixMode == kProjectionPhysical)
    {
        // In physical mode the focal length drives the projection, so it is derived back from the
        // angle: a 24 high sensor at 90 degrees gives 12 / tan(45) = 12.
        m_FocalLength = m_SensorSize.y / 2.0f / std::tan(m_FieldOfView * kDegreesToRadians / 2.0f);
        UpdatePhysicalProperties();
    }
}

void Camera::SetFocalLength(float value)
{
    const float halfHeight = m_SensorSize.y / 2.0f;
    // The limits scale with the sensor height and keep the derived angle within 1e-5 to 179
    // degrees.
    m_FocalLength = std::clamp(value, halfHeight / kWidestHalfTangent, halfHeight / kNarrowestHalfTangent);
    if (m_ProjectionMatrixMode == kProjectionPhysical)
    {
        m_FieldOfView = std::atan(halfHeight / m_FocalLength) * kTwoRadiansToDegrees;
        SetDirty();
        UpdatePhysicalProperties();
    }
}

void Camera::SetSensorSize(const Vector2f& size)
{
    m_SensorSize = size;
    SetDirty();
    if (m_ProjectionMatrixMode == kProjectionPhysical)
        SetFocalLength(m_FocalLength);
}

void Camera::SetLensShift(const Vector2f& shift)
{
    m_LensShift = shift;
    SetDirty();
    if (m_ProjectionMatrixMode == kProjectionPhysical)
        UpdatePhysicalProperties();
}

void Camera::SetGateFitMode(int32_t mode)
{
    m_GateFitMode = mode;
    SetDirty();
    if (m_ProjectionMatrixMode == kProjectionPhysical)
        UpdatePhysicalProperties();
}

void Camera::SetUsePhysicalProperties(bool physical)
{
    // Either choice drops an explicit matrix. Turning physical on replaces the field of view with
    // the one from the focal length; turning it off keeps that angle.
    m_ProjectionMatrixMode = physical ? kProjectionPhysical : kProjectionFromFields;
    SetDirty();
    if (physical)
        SetFocalLength(m_FocalLength);
}

// Caches the angle and shift that GetFrustumSize and GetViewSpaceLensOffset read. They depend on
// sensor, focal length, lens shift, gate fit and aspect, so run it after those are stored, as the
// setters above do in physical mode.
void Camera::UpdatePhysicalProperties()
{
    const float sx = m_SensorSize.x;
    const float sy = m_SensorSize.y;
    const float a = m_Aspect;
    const float r = sy * a / sx;
    const int g = m_GateFitMode;
    m_PhysicalLensShift = m_LensShift;
    if ((g == kGateFitFill && r > 1.0f) || g == kGateFitHorizontal || (g == kGateFitOverscan && r < 1.0f))
    {
        m_PhysicalFieldOfView = std::atan((sx / a) / 2.0f / m_FocalLength) * kTwoRadiansToDegrees;
        m_PhysicalLensShift.y = r * m_LensShift.y;
    }
    else
    {
        m_PhysicalLensShift.x = m_LensShift.x / r;
        m_PhysicalFieldOfView = std::atan(sy / 2.0f / m_FocalLength) * kTwoRadiansToDegrees;
    }
}

Matrix4x4f Camera::GetDeviceViewProjection() const
{
    // A copy, because the device conversion changes it in place and the cached projection must
    // stay in the camera's own convention.
    Matrix4x4f projection = GetProjectionMatrix();
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ConvertProjectionForApi(projection, GetGraphicsCaps().glConventions, device->IsProjectionFlipped());
    return Multiply(projection, GetWorldToCameraMatrix());
}

void Camera::ResetMotionVectorMatrices()
{
    const Matrix4x4f viewProjection = GetDeviceViewProjection();
    // Both get the same matrix, so the first comparison after a reset shows no camera motion.
    m_PreviousViewProjMatrix = viewProjection;
    m_LastViewProjMatrix = viewProjection;
    m_UseNonJitteredProjection = false;
}
