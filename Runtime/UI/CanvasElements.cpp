// How a canvas keeps its element store in step with the transforms below it: collecting renderer
// elements and one slot per nested canvas in hierarchy order, ordering the nested canvases and
// numbering everything with absolute depths.
#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasChangeSystems.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
Canvas* CanvasOf(Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Canvas>() : nullptr;
}
}

// Does nothing unless this canvas's own transform has a change pending. Taking the changes clears
// the pending bits of every changed transform, so all the canvases among them must be refreshed
// here or their moves would be lost.
void Canvas::RefreshCanvasMatrix()
{
    const int system = GetCanvasChangeSystemIDs().canvasTRS;
    Transform* own = GetCanvasTransform();
    if (own == nullptr || !HasPendingChange(*own, system))
        return;
    dynamic_array<Transform*> changed(kMemTempAlloc);
    TakeChangedTransforms(system, changed);
    for (Transform* transform : changed)
        if (Canvas* canvas = CanvasOf(*transform))
            canvas->RefreshRootMatrixAndFlags();
}

void Canvas::ClearElementStore()
{
    // Waits on the batch set before the clear drops the elements and their mesh references.
    WaitCanvasBatches(m_BatchSet);
    m_ElementStore.Clear(false);
}

void Canvas::ClearElementStoreAndFree()
{
    WaitCanvasBatches(m_BatchSet);
    m_ElementStore.Clear(true);
}

void Canvas::RebuildElementsIfNeeded()
{
    dynamic_array<Transform*> changed(kMemTempAlloc);
    TakeChangedTransforms(GetCanvasChangeSystemIDs().canvasSibling, changed);
    // A reordered canvas changes the order in its parent's store, not its own. This runs before
    // the flag test below because this canvas may be one of those parents.
    for (Transform* transform : changed)
        if (Canvas* canvas = CanvasOf(*transform))
            if (Canvas* parent = canvas->GetParentCanvas())
                parent->m_ElementStore.SetFlags(CanvasElementStore::kOrderChanged);
    if (!m_ElementStore.OrderChanged())
        return;
    ClearElementStore();
    // -1 means "not met yet": the walk adds a slot only for a nested canvas that still has it, so
    // this reset must come first.
    for (Canvas* nested : m_NestedCanvases)
        nested->m_NestedOrder = -1.0f;
    float counter = 0.0f;
    if (Transform* own = GetCanvasTransform())
        CollectElements(*own, counter);
    // Sorting waits for the walk because the nested orders it hands out break ties.
    std::sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &NestedCanvasLess);
    int32_t depth = 0;
    // Numbering restarts at 0 from the sorting canvas, not from this one, so depths stay absolute
    // across the nested canvases.
    GetSortingCanvas()->AssignDepths(depth);
    m_ElementStore.ClearFlags(CanvasElementStore::kOrderChanged);
    m_ElementStore.SetFlags(CanvasElementStore::kElementsChanged);
}

// Depth-first in child order: a renderer's main element goes in before its children's elements and
// its pop element after them. Renderer A with a pop and child B gives A, B, A's pop.
void Canvas::CollectElements(Transform& transform, float& counter)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    CanvasRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<CanvasRenderer>() : nullptr;
    bool popAfterChildren = false;
    if (renderer != nullptr && gameObject->IsActiveInHierarchy())
    {
        auto* c = static_cast<Canvas*>(GetComponentInParents(*gameObject, Canvas::GetClassTypeStatic()));
        if (c == this)
        {
            renderer->AttachToCanvas(*this, false);
            popAfterChildren = true;
        }
        else if (c != nullptr)
        {
            // Climbs to the canvas directly below this one. With canvases A > B > C and a renderer
            // in C, collecting A stops at B.
            Canvas* n = c;
            while (n->m_ParentCanvas != nullptr && n->m_ParentCanvas != this)
                n = n->m_ParentCanvas;
            if (n->m_NestedOrder == -1.0f)
            {
                n->RefreshCanvasMatrix();
                CanvasRenderElement element;
                // No handle is registered for this slot; AssignDepths finds nested canvases by the
                // gap that leaves in the handles' element indices.
                element.elementIndex = static_cast<int32_t>(m_ElementStore.elements.size());
                element.isNestedCanvas = 1;
                Matrix4x4f nestedToWorld = IdentityMatrix();
                Rectf rect(0, 0, 0, 0);
                if (RectTransform* rt = n->GetCanvasRectTransform())
                {
                    nestedToWorld = rt->GetLocalToWorldMatrix();
                    rect = rt->GetRect();
                }
                MultiplyMatrices4x4_NEON(&m_ElementStore.rootWorldToLocal, &nestedToWorld, &element.canvasMatrix);
                // Width or height may be negative, so the corners are ordered: x 10 with width -4
                // spans 6 to 10.
                element.localBounds = MinMaxBox(Vector3f(std::min(rect.x, rect.x + rect.width), std::min(rect.y, rect.y + rect.height), 0.0f),
                    Vector3f(std::max(rect.x, rect.x + rect.width), std::max(rect.y, rect.y + rect.height), 0.0f));
                MinMaxBox bounds;
                TransformAABBCorners(element.localBounds, element.canvasMatrix, bounds);
                // With the maxima negated, two rectangles overlap exactly when one's rectLow is at
                // most the other's rectHigh in all four lanes. Bounds (1, 2) to (5, 6) give (1, 2,
                // -5, -6) and (5, 6, -1, -2).
                element.rectLow = Vector4f(bounds.m_Min.x, bounds.m_Min.y, -bounds.m_Max.x, -bounds.m_Max.y);
                element.rectHigh = Vector4f(bounds.m_Max.x, bounds.m_Max.y, -bounds.m_Min.x, -bounds.m_Min.y);
                m_ElementStore.elements.push_back(element);
                n->m_NestedOrder = counter;
                counter += 1.0f;
            }
            // The single slot stands for this whole subtree, so its children are not walked.
            return;
        }
    }
    for (size_t i = 0; i < transform.GetChildren().size(); ++i)
        if (Transform* child = transform.GetChildren()[i])
            CollectElements(*child, counter);
    if (popAfterChildren && renderer->GetHasPopInstruction() && gameObject->IsActiveInHierarchy())
        renderer->AttachToCanvas(*this, true);
}

// Continues one running depth through nested canvases. With renderers at elements 0 and 2 and a
// nested canvas holding three handles at 1, the first renderer gets 0, the nested ones 1 to 3 and
// the second renderer 4. Gaps are filled in the sorted order of m_NestedCanvases.
void Canvas::AssignDepths(int32_t& depth)
{
    const dynamic_array<CanvasElementHandle*>& handles = m_ElementStore.handles;
    size_t n = 0;
    int32_t j = 0;
    for (CanvasElementHandle* h : handles)
    {
        if (h != nullptr)
        {
            while (j < h->elementIndex && n < m_NestedCanvases.size())
            {
                m_NestedCanvases[n++]->AssignDepths(depth);
                ++j;
            }
            h->depth = depth++;
        }
        // A null handle still counts as one element, which keeps later gaps aligned.
        ++j;
    }
    // Nested canvases that found no gap before a handle are numbered last.
    for (; n < m_NestedCanvases.size(); ++n)
        m_NestedCanvases[n]->AssignDepths(depth);
}

bool NestedCanvasLess(const Canvas* a, const Canvas* b)
{
    if (a->GetEffectiveRenderMode() != kCanvasScreenSpaceOverlay && a->GetSortingLayerValue() != b->GetSortingLayerValue())
        return a->GetSortingLayerValue() < b->GetSortingLayerValue();
    const int32_t orderA = a->GetSortingOrder();
    const int32_t orderB = b->GetSortingOrder();
    if (orderA != orderB)
        return orderA < orderB;
    // Canvases the walk never met go last and count as equal to each other, as std::sort requires:
    // 2, -1, 0 sorts to 0, 2, -1.
    if (a->GetNestedOrder() == -1.0f)
        return false;
    return a->GetNestedOrder() < b->GetNestedOrder() || b->GetNestedOrder() == -1.0f;
}

// A clean canvas returns its cached box without looking at the nested ones, so a change in a
// nested canvas's bounds must also dirty its ancestors.
MinMaxBox Canvas::GetHierarchyBounds()
{
    if (m_HierarchyBoundsDirty != 0)
    {
        MinMaxBox bounds = m_BatchSet.bounds;
        for (Canvas* nested : m_NestedCanvases)
        {
            const MinMaxBox inner = nested->GetHierarchyBounds();
            bounds.m_Min = Min(bounds.m_Min, inner.m_Min);
            bounds.m_Max = Max(bounds.m_Max, inner.m_Max);
        }
        m_HierarchyBounds = bounds;
        m_HierarchyBoundsDirty = 0;
    }
    return m_HierarchyBounds;
}

// Recurses to the root, which starts from 1; each nested canvas starts from its parent's result
// and passes the parent's transform as the limit. Nothing is cached, so the cost grows with
// nesting depth.
float Canvas::ComputeCanvasAlpha()
{
    if (m_ParentCanvas == nullptr)
        return ComputeGroupAlpha(GetCanvasTransform(), nullptr, 1.0f);
    return ComputeGroupAlpha(GetCanvasTransform(), m_ParentCanvas->GetCanvasTransform(), m_ParentCanvas->ComputeCanvasAlpha());
}
}
