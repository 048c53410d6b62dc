// OrvanEngine.RectTransform: the UI layout transform (anchors, pivot, size, its rectangle and corners), and the
// event through which the UI layout re-applies the values it drives.
#pragma once
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine {

enum class RectEdge : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
enum class RectAxis : int32_t { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Transform {
    ZORBEL_CLASS(RectTransform, Transform)
    class ReapplyDrivenProperties final
        : public System::TypedDelegate<ReapplyDrivenProperties, void, Ref<RectTransform>> {
        ZORBEL_CLASS(ReapplyDrivenProperties, System::MulticastDelegate)
    };

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // Handlers may be added and removed from any thread: each change swaps the whole list in one atomic step.
    static void add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value);
    static void remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value);
    // Called by the engine by name when the layout must re-apply what it drives.
    static void SendReapplyDrivenProperties(Ref<RectTransform> driven);

    // Corners in the rectangle's own space: bottom left, top left, top right, bottom right. Arrays shorter than
    // four are refused with a logged error.
    void GetLocalCorners(Ref<System::Array<Vector3>> fourCornersArray);
    void GetWorldCorners(Ref<System::Array<Vector3>> fourCornersArray);
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
    // An axis other than 0 or 1 raises the vector index's IndexOutOfRangeException.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // The parent rectangle's size when the parent is a live rect transform, else zero.
    Vector2 GetParentSize();

    static inline Ref<ReapplyDrivenProperties> s_ReapplyDrivenProperties;
    static constexpr const char* kLocalCornersError = "Calling GetLocalCorners with an array that is null or has less than 4 elements.";
    static constexpr const char* kWorldCornersError = "Calling GetWorldCorners with an array that is null or has less than 4 elements.";
};

// Which rect-transform properties the UI package drives; the engine keeps no record of it here.
struct DrivenRectTracker {
    ZORBEL_STRUCT(DrivenRectTracker)
    void Add(Ref<Object> driver, Ref<RectTransform> rectTransform, int32_t drivenProperties);
    void Clear();
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::RectEdge)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::RectAxis)
