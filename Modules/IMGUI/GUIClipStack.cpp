/*
 * Keeps nested clip rects and one GUI matrix, and turns the raw pointer into the coordinates of
 * the innermost clip. A pass runs from BeginClipPass, which stores the raw pointer, through
 * balanced pushes and pops to EndClipPass, which hands it back. A successful push, pop or matrix
 * change ends in RecomputeClip, which derives the scale, visible rect, pointer and delta afresh
 * from the records and the raw pointer. On a repaint event it goes on to LoadRepaintState, which
 * sets the viewport and feeds the projection and clip-texture functions.
 */
#include "Modules/IMGUI/GUIClipStack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GUIInputEvent.h"
#include "Runtime/RenderPaths/GUITexture.h"

namespace
{
// The base rect spans -10000 to 30000 on both axes, wide enough to stand for no clipping on an
// ordinary screen.
constexpr float kBaseRectOrigin = -10000.0f;
constexpr float kBaseRectSize = 40000.0f;
constexpr float kMinimumW = 1e-7f;
constexpr float kMinimumVisibleSize = 1e-5f;
constexpr int32_t kScrollWheelEventType = 6;
constexpr int32_t kIgnoredEventType = 11;
constexpr int32_t kClipRepaintEventType = 7;

const Rectf kBaseRect(kBaseRectOrigin, kBaseRectOrigin, kBaseRectSize, kBaseRectSize);

// Point through the matrix with the division by w; (0, 0) when w is about zero.
Vector2f ProjectPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector4f p = matrix.MultiplyVector4(Vector4f(point.x, point.y, 0.0f, 1.0f));
    // Written as a negated test so that a NaN w takes this branch too.
    if (!(std::fabs(p.w) > kMinimumW))
        return Vector2f(0.0f, 0.0f);
    return Vector2f(p.x / p.w, p.y / p.w);
}

// Left and top edges inside, right and bottom outside.
bool RectContains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

bool RectsOverlap(const Rectf& a, const Rectf& b)
{
    // The comparisons are strict, so rects that only touch along an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rectf BoundsOf(const Rectf& a, const Rectf& b)
{
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

Matrix4x4f MatrixProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result.MultiplyInPlace(b);
    return result;
}

// The current display state wins over the one asked for; with neither, a point counts as one
// pixel.
float PixelsPerPointOf(int32_t display)
{
    const GUIDisplayState* state = GetCurrentGUIDisplayState();
    if (state == nullptr)
        state = GetGUIDisplayState(display);
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}

// An active render texture takes precedence over the screen. Without a screen manager the size is
// (0, 0), which LoadRepaintState turns into zero factors instead of dividing by it.
Vector2f TargetSize(int32_t display)
{
    if (const RenderTexture* target = GetActiveRenderTexture())
        return Vector2f(float(target->GetWidth()), float(target->GetHeight()));
    const ScreenManager* screen = GetScreenManagerPointer();
    if (screen == nullptr)
        return Vector2f(0.0f, 0.0f);
    int x = 0, y = 0, width = 0, height = 0;
    screen->GetDisplayRect(display, x, y, width, height);
    return Vector2f(float(width), float(height));
}
}  // namespace

GUIClipRecord DefaultGUIClipRecord()
{
    GUIClipRecord record;
    record.physicalRect = kBaseRect;
    record.requestedRect = kBaseRect;
    // The offset of 10000 cancels the rect's origin of -10000, so local coordinates under this
    // record equal GUI space.
    record.scrollOffset = Vector2f(-kBaseRectOrigin, -kBaseRectOrigin);
    record.accumulatedScrollOffset = Vector2f(0.0f, 0.0f);
    record.accumulatedRenderOffset = Vector2f(0.0f, 0.0f);
    return record;
}

GUIClipStack::GUIClipStack(int32_t displayIndex) : m_DisplayIndex(displayIndex), m_Records(kMemEditorGui)
{
    m_GUIMatrix.SetIdentity();
    m_InverseGUIMatrix.SetIdentity();
    m_Combined.SetIdentity();
    m_InverseCombined.SetIdentity();
}

void GUIClipStack::BeginClipPass(GUIInputEvent& event)
{
    m_RawMousePosition = event.mousePosition;
    // The delta becomes an earlier position, because RecomputeClip has to take both points through
    // the matrix before it can subtract them. A pointer at (50, 20) with delta (5, 0) came from
    // (45, 20).
    m_RawPreviousMousePosition = event.mousePosition - event.delta;
    // A matrix set during an earlier event must not carry over into this pass.
    m_GUIMatrix.SetIdentity();
    m_InverseGUIMatrix.SetIdentity();
    m_Combined.SetIdentity();
    m_InverseCombined.SetIdentity();
    // The storage stays for the next event.
    m_Records.clear();
    RecomputeClip(event);
}

void GUIClipStack::EndClipPass(GUIInputEvent& event)
{
    // Records left behind by a used or ignored event stay until the next BeginClipPass clears
    // them.
    if (event.type != kIgnoredEventType && event.type != kGUIEventUsed && !m_Records.empty())
    {
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced.");
        m_Records.clear_dealloc();
    }
    m_Scale = 1.0f;
    event.delta = m_RawMousePosition - m_RawPreviousMousePosition;
    event.mousePosition = m_RawMousePosition;
    // Takes back the size that LoadRepaintState set during the pass.
    SetGUIScreenSize(Vector2f(0.0f, 0.0f));
}

void GUIClipStack::ClearClipRecords()
{
    m_Records.clear_dealloc();
}

// Moves the rect from the parent's local space into GUI space, cuts it to the parent and records
// the result. The first clip has no parent and is taken as given.
void GUIClipStack::PushClip(GUIInputEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset, bool)
{
    float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    Vector2f parentScroll(0.0f, 0.0f), parentRender(0.0f, 0.0f);
    if (!m_Records.empty())
    {
        const GUIClipRecord& parent = m_Records.back();
        parentScroll = parent.accumulatedScrollOffset;
        parentRender = parent.accumulatedRenderOffset;
        const Rectf& p = parent.physicalRect;
        const float shiftX = p.x + parent.scrollOffset.x, shiftY = p.y + parent.scrollOffset.y;
        x0 += shiftX;
        x1 += shiftX;
        y0 += shiftY;
        y1 += shiftY;
        // What is cut off on the left goes into the scroll offset, so local 0 stays where the
        // uncut rect began. With a parent at x 100, no parent scroll and a rect at x -30 of width
        // 80, x0 is 70 and x1 is 150; the scroll changes by -30 and the clip becomes 100 to 150.
        if (x0 < p.x)
        {
            scrollOffset.x += x0 - p.x;
            x0 = p.x;
        }
        if (y0 < p.y)
        {
            scrollOffset.y += y0 - p.y;
            y0 = p.y;
        }
        y1 = std::min(y1, p.y + p.height);
        x1 = std::min(x1, p.x + p.width);
        // A rect wholly outside the parent would now end before it starts; this gives it size 0
        // instead of a negative one.
        x1 = std::max(x0, x1);
        y1 = std::max(y0, y1);
    }
    GUIClipRecord record;
    record.physicalRect = Rectf(x0, y0, x1 - x0, y1 - y0);
    record.requestedRect = rect;
    record.scrollOffset = scrollOffset;
    record.accumulatedScrollOffset = parentScroll + scrollOffset;
    record.accumulatedRenderOffset = parentRender + renderOffset;
    m_Records.push_back(record);
    RecomputeClip(event);
}

void GUIClipStack::PopClip(GUIInputEvent& event)
{
    if (m_Records.empty())
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Records.pop_back();
    RecomputeClip(event);
}

void GUIClipStack::SetGUIMatrix(GUIInputEvent& event, const Matrix4x4f& matrix)
{
    // The inverse goes into a local first, so a refused matrix leaves the old matrix and its
    // inverse in place as a pair.
    Matrix4x4f inverse;
    if (!matrix.InvertFull(inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_GUIMatrix = matrix;
    m_InverseGUIMatrix = inverse;
    RecomputeClip(event);
}

// Undoes the GUI matrix first, since the records lie in the space before it, then the top clip's
// scroll and origin. With an identity matrix, clip origin 100 and scroll -30, x 150 becomes 150 +
// 30 - 100 = 80.
Vector2f GUIClipStack::ClipToLocal(const Vector2f& point) const
{
    Vector2f local = ProjectPoint(m_InverseCombined, point);
    if (!m_Records.empty())
    {
        const GUIClipRecord& top = m_Records.back();
        local = local - top.scrollOffset;
        local = local - Vector2f(top.physicalRect.x, top.physicalRect.y);
    }
    return local;
}

// Has to run after a change to the records or the matrix, as the derived members and the event's
// pointer are stale until then. It starts from the raw pointer, so repeated runs do not add up.
void GUIClipStack::RecomputeClip(GUIInputEvent& event)
{
    // The base matrix is the identity: nothing pushes parent records.
    m_Combined = m_GUIMatrix;
    if (!m_Combined.InvertFull(m_InverseCombined))
        m_InverseCombined.SetIdentity();
    const Vector3f axisX = m_Combined.GetAxisX(), axisY = m_Combined.GetAxisY();
    // The mean length of the two transformed axes: axes scaled by 2 and 4 give 3.
    m_Scale = (std::sqrt(axisX.x * axisX.x + axisX.y * axisX.y + axisX.z * axisX.z) + std::sqrt(axisY.x * axisY.x + axisY.y * axisY.y + axisY.z * axisY.z)) * 0.5f;

    // The inverse matrix may rotate the base rect, so two opposite corners would not be enough to
    // find its bounds.
    const Vector2f corners[4] = {Vector2f(kBaseRect.x, kBaseRect.y), Vector2f(kBaseRect.x + kBaseRect.width, kBaseRect.y),
        Vector2f(kBaseRect.x, kBaseRect.y + kBaseRect.height), Vector2f(kBaseRect.x + kBaseRect.width, kBaseRect.y + kBaseRect.height)};
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Vector2f& corner : corners)
    {
        const Vector3f p = m_InverseCombined.MultiplyPoint3(Vector3f(corner.x, corner.y, 0.0f));
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const Rectf bounds(minX, minY, maxX - minX, maxY - minY);
    if (m_Records.empty())
    {
        m_VisibleRect = bounds;
    }
    else
    {
        const GUIClipRecord& top = m_Records.back();
        // In local space the clip begins at minus its scroll offset: a scroll of -30 means the
        // first 30 local units are cut off.
        const Rectf start(-top.scrollOffset.x, -top.scrollOffset.y, top.physicalRect.width, top.physicalRect.height);
        if (!(start.width > kMinimumVisibleSize) || !(bounds.width > kMinimumVisibleSize) || !(bounds.height > kMinimumVisibleSize) ||
            !(top.physicalRect.height > kMinimumVisibleSize))
        {
            m_VisibleRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        else
        {
            // The bounds get the same shift that ClipToLocal applies, so both rects are in one
            // space before they are intersected.
            const Rectf local(bounds.x - (top.physicalRect.x + top.scrollOffset.x), bounds.y - (top.physicalRect.y + top.scrollOffset.y), bounds.width,
                bounds.height);
            const float x = std::max(start.x, local.x), y = std::max(start.y, local.y);
            const float right = std::min(start.x + start.width, local.x + local.width);
            const float bottom = std::min(start.y + start.height, local.y + local.height);
            m_VisibleRect = Rectf(x, y, right - x, bottom - y);
        }
    }

    event.mousePosition = ClipToLocal(m_RawMousePosition);
    // With a clip on the stack the test uses the point before the local shift, because
    // physicalRect is in GUI space.
    bool inside;
    if (!m_Records.empty())
        inside = RectContains(m_Records.back().physicalRect, ProjectPoint(m_InverseCombined, m_RawMousePosition));
    else if (RectsOverlap(m_VisibleRect, kBaseRect))
        inside = RectContains(BoundsOf(m_VisibleRect, kBaseRect), event.mousePosition);
    else
        inside = RectContains(m_VisibleRect, event.mousePosition);
    m_PointerInside = inside ? -1 : 0;
    // For a scroll wheel event the delta is not a pointer movement, so it stays as it arrived.
    if (event.type != kScrollWheelEventType)
        event.delta = event.mousePosition - ClipToLocal(m_RawPreviousMousePosition);

    if (event.type == kClipRepaintEventType)
        LoadRepaintState(event);
}

// Builds a projection that places the top clip within the whole target. With an identity matrix,
// no offsets, one pixel per point, a clip at x 100 of width 250 and a target 1000 wide, the factor
// is 0.25 and the shift 25; in a range of 0 to 250 that is a tenth, which is pixel 100.
void GUIClipStack::LoadRepaintState(const GUIInputEvent& event)
{
    const GUIClipRecord top = m_Records.empty() ? DefaultGUIClipRecord() : m_Records.back();
    const float w = std::max(top.physicalRect.width, 0.0f), h = std::max(top.physicalRect.height, 0.0f);
    const Vector2f origin(top.physicalRect.x - top.accumulatedRenderOffset.x, top.physicalRect.y - top.accumulatedRenderOffset.y);
    const Vector2f target = TargetSize(event.displayIndex);
    SetGUIScreenSize(target);
    const Vector3f s(target.x != 0.0f ? w / target.x : 0.0f, target.y != 0.0f ? h / target.y : 0.0f, 1.0f);
    const Vector2f t = ProjectPoint(m_Combined, origin);
    Matrix4x4f q;
    q.SetTranslate(Vector3f(t.x * s.x, t.y * s.y, 0.0f));
    q.Scale(s);

    if (GfxDevice* device = GetGfxDeviceInstancePointer())
    {
        RectInt viewport;
        viewport.width = int32_t(target.x);
        viewport.height = int32_t(target.y);
        device->SetViewportRect(viewport);
    }
    const Vector2f scroll = ProjectPoint(m_Combined, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    const Vector2f u(scroll.x * s.x, scroll.y * s.y);
    const float ppp = PixelsPerPointOf(m_DisplayIndex);
    // Bottom is passed larger than top, so y grows downwards.
    LoadGUIProjection(MatrixProduct(q, m_Combined), u.x, u.x + top.physicalRect.width / ppp, u.y + top.physicalRect.height / ppp, u.y);
    SetGUIClipRect(m_VisibleRect);
}

void LoadGUIProjection(const Matrix4x4f& model, float left, float right, float bottom, float top)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    const Matrix4x4f projection = MatrixProduct(ortho, model);
    Matrix4x4f inverse;
    if (!projection.InvertFull(inverse))
        inverse.SetIdentity();
    SetGUITransform(projection, inverse);
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
    {
        // The model matrix is already part of the projection, so another view than the identity
        // would transform the GUI a second time.
        Matrix4x4f identity;
        identity.SetIdentity();
        device->LoadProjectionMatrix(projection);
        device->LoadViewMatrix(identity);
    }
}

void SetGUIClipRect(const Rectf& rect)
{
    Rectf pixels;
    const Rectf snapped = SnapGUIRect(rect, pixels);
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Matrix4x4f clip;
    clip.SetIdentity();
    // Maps the rect to 0.0625 up to 0.9375 of the texture. For x 100 and width 350 the scale is
    // 0.0025 and the offset 0.0625 - 0.25 = -0.1875, so 100 gives 0.0625 and 450 gives 0.9375.
    clip.Get(0, 0) = snapped.width > 0.0f ? 0.875f / snapped.width : kInfinity;
    clip.Get(1, 1) = snapped.height > 0.0f ? 0.875f / snapped.height : kInfinity;
    clip.Get(0, 3) = 0.0625f - snapped.x * clip.Get(0, 0);
    clip.Get(1, 3) = 0.0625f - snapped.y * clip.Get(1, 1);
    clip.Get(2, 2) = 0.0f;
    clip.Get(2, 3) = 1.0f;
    clip.Get(3, 3) = 1.0f;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    // The name is looked up on the first call that has a device; the result is kept, a failed
    // lookup included.
    static const int32_t index = [] {
        int32_t found = -1;
        return FindBuiltinMatrix("orvan_GUIClipTextureMatrix", &found) ? found : -1;
    }();
    if (index < 0 || index >= BuiltinShaderParams::kMatrixCount)
        return;
    BuiltinShaderParams& params = device->GetBuiltinParams();
    params.matrices[index] = clip;
    params.changed = 1;
}
