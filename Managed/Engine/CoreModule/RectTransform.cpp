/*
 * Reads and writes the layout values through engine calls, and builds corners, edge insets and
 * axis sizes on them with plain arithmetic. No layout value is cached, so a getter asks the engine
 * again on each call. The shared state is the static handler list: adding and removing replace it
 * through a compare-and-swap loop, and sending loads it once and invokes what it found.
 */
#include "Managed/Engine/CoreModule/RectTransform.h"

#include <atomic>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

namespace {

using Handler = Ref<RectTransform::ReapplyDrivenProperties>;

// Replaces the event's list with change(list) unless another thread changed it meanwhile; then tries again.
template <class F>
void ChangeHandlers(F change) {
    // The field is declared as an ordinary static reference, so code that may race with a change
    // has to reach it through atomic_ref, as here and in SendReapplyDrivenProperties.
    std::atomic_ref<Handler> field(RectTransform::s_ReapplyDrivenProperties);
    Handler seen = field.load();
    Handler wanted;
    // A failed exchange loads the current list into seen, so the next pass applies change to the
    // fresh list and no other thread's handler is lost. The weak form may also fail without a
    // change, which costs one more pass. Since change can run several times, it must do nothing
    // but compute the new list.
    do {
        wanted = change(seen);
    } while (!field.compare_exchange_weak(seen, wanted));
}

// Combine and Remove work on the base Delegate type, so their result has to become the field's own
// handler type before the swap.
Handler AsHandler(Ref<System::Delegate> d) { return Handler::FromObject(d.Object()); }

}  // namespace

// Name and Type are pasted into the engine call's text, so they must match the engine's spelling.
// RECT_GET(Vector2, pivot) defines get_pivot and calls
// OrvanEngine.RectTransform::get_pivot_Injected(OrvanEngine.Vector2&).
#define RECT_GET(Type, Name)                                                                             \
    Type RectTransform::get_##Name() {                                                                   \
        Type value{};                                                                                    \
        ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.RectTransform::get_" #Name "_Injected(OrvanEngine." #Type "&)")(this, &value); \
        return value;                                                                                    \
    }
#define RECT_SET(Type, Name)                                                                            \
    void RectTransform::set_##Name(Type value) {                                                        \
        ZORBEL_ICALL(void(Obj, In), "OrvanEngine.RectTransform::set_" #Name "_Injected(OrvanEngine." #Type "&)")(this, &value); \
    }
// rect gets no setter; the methods below change the rectangle through anchors, sizeDelta and
// position instead.
RECT_GET(Rect, rect)
RECT_GET(Vector2, anchorMin)
RECT_SET(Vector2, anchorMin)
RECT_GET(Vector2, anchorMax)
RECT_SET(Vector2, anchorMax)
RECT_GET(Vector2, anchoredPosition)
RECT_SET(Vector2, anchoredPosition)
RECT_GET(Vector2, sizeDelta)
RECT_SET(Vector2, sizeDelta)
RECT_GET(Vector2, pivot)
RECT_SET(Vector2, pivot)
#undef RECT_GET
#undef RECT_SET

void RectTransform::add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value) {
    ChangeHandlers([&](Handler current) { return AsHandler(System::Delegate::Combine(current, value)); });
}

void RectTransform::remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value) {
    ChangeHandlers([&](Handler current) { return AsHandler(System::Delegate::Remove(current, value)); });
}

void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven) {
    // Works on one snapshot: a handler removed by another thread after this load can still be
    // called once, and one added after it waits for the next send. The list is null while nobody
    // has subscribed.
    Handler handlers = std::atomic_ref<Handler>(s_ReapplyDrivenProperties).load();
    if (!IsNull(handlers)) handlers->Invoke(driven);
}

void RectTransform::GetLocalCorners(Ref<System::Array<Vector3>> fourCornersArray) {
    // The check comes before any write, so a refused array keeps its contents. In a longer array
    // the elements from index 4 on stay as they were.
    if (IsNull(fourCornersArray) || fourCornersArray->Length() < 4) {
        Debug::LogError(System::String::FromUtf8(kLocalCornersError));
        return;
    }
    // A rectangle at x -50, y -25 with width 100 and height 50 gives (-50,-25), (-50,25), (50,25)
    // and (50,-25), all with z 0.
    const Rect r = get_rect();
    const float x = r.get_x();
    const float y = r.get_y();
    const float xMax = x + r.get_width();
    const float yMax = y + r.get_height();
    (*fourCornersArray)[0] = Vector3{x, y, 0.0f};
    (*fourCornersArray)[1] = Vector3{x, yMax, 0.0f};
    (*fourCornersArray)[2] = Vector3{xMax, yMax, 0.0f};
    (*fourCornersArray)[3] = Vector3{xMax, y, 0.0f};
}

void RectTransform::GetWorldCorners(Ref<System::Array<Vector3>> fourCornersArray) {
    // Repeats the check of GetLocalCorners so that the logged error names this method, and so that
    // the loop below cannot index a null or short array.
    if (IsNull(fourCornersArray) || fourCornersArray->Length() < 4) {
        Debug::LogError(System::String::FromUtf8(kWorldCornersError));
        return;
    }
    // The caller's array doubles as working space: it first receives the local corners, then each
    // is replaced in place by its world position.
    GetLocalCorners(fourCornersArray);
    const Matrix4x4 toWorld = get_transform()->get_localToWorldMatrix();
    for (int32_t i = 0; i < 4; ++i) (*fourCornersArray)[i] = toWorld.MultiplyPoint((*fourCornersArray)[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const int32_t axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    const bool farEdge = edge == RectEdge::Right || edge == RectEdge::Top;
    // Both anchors get this same value on the chosen axis, which makes the anchor span zero. The
    // size on that axis then no longer depends on the parent, so sizeDelta can take size directly.
    const float anchor = farEdge ? 1.0f : 0.0f;

    // Here and below, the whole vector is read, one component replaced and the vector written
    // back, which keeps the other axis unchanged.
    Vector2 anchorMin = get_anchorMin();
    anchorMin[axis] = anchor;
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax[axis] = anchor;
    set_anchorMax(anchorMax);

    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta[axis] = size;
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    const Vector2 pivot = get_pivot();
    // Places the pivot relative to the anchored edge, with the sign flipped at the far edges
    // because inward is negative there. With inset 10, size 100 and pivot 0.5, Left gives 10 + 50
    // = 60 and Right gives -10 - 50 = -60.
    position[axis] = farEdge ? -inset - (1.0f - pivot[axis]) * size : inset + pivot[axis] * size;
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    // The enum value serves directly as the vector index: Horizontal is x, Vertical is y.
    const int32_t index = static_cast<int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    const Vector2 parentSize = GetParentSize();
    const Vector2 anchorMax = get_anchorMax();
    const Vector2 anchorMin = get_anchorMin();
    // Takes off the part of the size that the anchors already span in the parent. For size 500, a
    // parent of 800 and anchors 0.25 to 0.75, the result is 500 - 800 * 0.5 = 100.
    sizeDelta[index] = size - parentSize[index] * (anchorMax[index] - anchorMin[index]);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize() {
    Ref<Transform> parent = GetParent();
    // The exact class comparison is enough because RectTransform is final, and it is what makes
    // the static_cast below valid. A plain Transform parent therefore counts as size zero.
    if (IsNull(parent) || zorbel::ObjectClass(parent.Object()) != &RectTransform::StaticClass() || !parent)
        return Vector2::get_zero();
    const Rect r = static_cast<RectTransform*>(parent.Get())->get_rect();
    return {r.get_width(), r.get_height()};
}

void DrivenRectTracker::Add(Ref<Object>, Ref<RectTransform>, int32_t) {}
void DrivenRectTracker::Clear() {}

ZORBEL_CLASS_BEGIN(RectTransform, "OrvanEngine", "RectTransform", CoreModuleImage)
    ZORBEL_METHOD(get_rect, zorbel::kPublic)
    ZORBEL_METHOD(get_anchorMin, zorbel::kPublic)
    ZORBEL_METHOD(set_anchorMin, zorbel::kPublic)
    ZORBEL_METHOD(get_anchorMax, zorbel::kPublic)
    ZORBEL_METHOD(set_anchorMax, zorbel::kPublic)
    ZORBEL_METHOD(get_anchoredPosition, zorbel::kPublic)
    ZORBEL_METHOD(set_anchoredPosition, zorbel::kPublic)
    ZORBEL_METHOD(get_sizeDelta, zorbel::kPublic)
    ZORBEL_METHOD(set_sizeDelta, zorbel::kPublic)
    ZORBEL_METHOD(get_pivot, zorbel::kPublic)
    ZORBEL_METHOD(set_pivot, zorbel::kPublic)
    ZORBEL_METHOD(add_reapplyDrivenProperties, zorbel::kPublic)
    ZORBEL_METHOD(remove_reapplyDrivenProperties, zorbel::kPublic)
    ZORBEL_METHOD(SendReapplyDrivenProperties, zorbel::kPublic)
    ZORBEL_METHOD(GetLocalCorners, zorbel::kPublic)
    ZORBEL_METHOD(GetWorldCorners, zorbel::kPublic)
    ZORBEL_METHOD(SetInsetAndSizeFromParentEdge, zorbel::kPublic)
    ZORBEL_METHOD(SetSizeWithCurrentAnchors, zorbel::kPublic)
    ZORBEL_METHOD(GetParentSize, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(s_ReapplyDrivenProperties, zorbel::kPrivate)
    ZORBEL_NESTED(ReapplyDrivenProperties)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(RectTransform::ReapplyDrivenProperties, RectTransform, "ReapplyDrivenProperties", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(DrivenRectTracker, "OrvanEngine", "DrivenRectTracker", CoreModuleImage)
    ZORBEL_METHOD(Add, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

// The enum tables stand at global scope like their ZORBEL_ENUM_DECL lines in the header; the using
// directive above lets them name the enums without a qualifier.
ZORBEL_ENUM_BEGIN(RectEdge, "OrvanEngine", "RectEdge", CoreModuleImage)
    ZORBEL_ENUM_VALUE(Left)
    ZORBEL_ENUM_VALUE(Right)
    ZORBEL_ENUM_VALUE(Top)
    ZORBEL_ENUM_VALUE(Bottom)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(RectAxis, "OrvanEngine", "RectAxis", CoreModuleImage)
    ZORBEL_ENUM_VALUE(Horizontal)
    ZORBEL_ENUM_VALUE(Vertical)
ZORBEL_ENUM_END()
