#pragma once
// The display's GUI clip stack and GUI matrix: nested clip rects (window client areas) in which controls live in local
// coordinates, and an invertible transform between GUI space and the screen. Each GUI event rebuilds the stack from
// empty; every change moves the event's pointer into the top clip's local space, and on repaint loads the matching
// projection, viewport, pixel-snapping transform and clip-texture matrix. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct GUIInputEvent;

struct GUIClipRecord
{
    // After clipping against the parent, in GUI space.
    Rectf physicalRect;
    Rectf requestedRect;
    Vector2f scrollOffset;
    Vector2f accumulatedScrollOffset;
    Vector2f accumulatedRenderOffset;
};

// Stands for the top record while the stack is empty.
GUIClipRecord DefaultGUIClipRecord();

class GUIClipStack
{
public:
    explicit GUIClipStack(int32_t displayIndex = 0);

    void BeginClipPass(GUIInputEvent& event);
    // Logs an imbalance (used and ignored events are exempt) and gives the event back its raw pointer.
    void EndClipPass(GUIInputEvent& event);
    // After an exception left an OnGUI: no balance check, the pointer stays as it is.
    void ClearClipRecords();

    // The scroll offset may grow by the part of the rect that sticks out of the parent on the left or top.
    void PushClip(GUIInputEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset, bool resetOffset);
    void PopClip(GUIInputEvent& event);
    // Refuses (logged) a matrix without an inverse.
    void SetGUIMatrix(GUIInputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetGUIMatrix() const { return m_GUIMatrix; }

    Vector2f ClipToLocal(const Vector2f& point) const;
    float GetClipScale() const { return m_Scale; }
    bool IsPointerInside() const { return m_PointerInside != 0; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    int32_t GetDepth() const { return static_cast<int32_t>(m_Records.size()); }
    const dynamic_array<GUIClipRecord>& GetRecords() const { return m_Records; }
    size_t GetRecordCapacity() const { return m_Records.capacity(); }
    int32_t GetDisplayIndex() const { return m_DisplayIndex; }

private:
    void RecomputeClip(GUIInputEvent& event);
    void LoadRepaintState(const GUIInputEvent& event);

    int32_t m_DisplayIndex;
    dynamic_array<GUIClipRecord> m_Records;
    Matrix4x4f m_GUIMatrix;
    Matrix4x4f m_InverseGUIMatrix;
    // The base (parent) matrix is the identity, so these equal the GUI matrix; kept apart as the clip math reads them.
    Matrix4x4f m_Combined;
    Matrix4x4f m_InverseCombined;
    Vector2f m_RawMousePosition{0.0f, 0.0f};
    Vector2f m_RawPreviousMousePosition{0.0f, 0.0f};
    Rectf m_VisibleRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_Scale = 1.0f;
    // Outside any pass nothing clips, so the pointer counts as inside.
    int32_t m_PointerInside = -1;
};

// The orthographic GUI projection over the model matrix, handed to the device (view = identity) and to the pixel
// snapping of GUI textures.
void LoadGUIProjection(const Matrix4x4f& model, float left, float right, float bottom, float top);
// Maps the rect (snapped to pixels) onto the opaque interior of the clip texture through the built-in
// "orvan_GUIClipTextureMatrix".
void SetGUIClipRect(const Rectf& rect);
