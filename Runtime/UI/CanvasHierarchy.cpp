// How a canvas finds the canvas above it and where it is registered: with the canvas manager as a
// root or sorting override, or in its parent's nested list.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasHelpers.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
// A canvas on an active GameObject counts even when it is not in the update lists itself. One
// being destroyed never does, which keeps UpdateParentCanvas from binding to it during teardown.
bool IsUsableParent(const Canvas& canvas)
{
    GameObject* gameObject = canvas.GetGameObjectPtr();
    const bool live = (gameObject != nullptr && gameObject->IsActiveInHierarchy()) || canvas.IsInUpdateLists();
    return live && !canvas.IsBeingDestroyed();
}

// Carries the destroyed canvas into the object scans and the instance IDs of its users back out.
struct DestroyedCanvasUsers
{
    Canvas* destroyed;
    dynamic_array<int32_t> canvases{kMemTempAlloc};
    dynamic_array<int32_t> renderers{kMemTempAlloc};
};
}

// Finds the nearest usable canvas above this one and moves the registration to match. A canvas
// with no parent or with override sorting belongs to the manager, any other to its parent's nested
// list. An unchanged parent returns early and leaves the registrations untouched.
void Canvas::UpdateParentCanvas()
{
    Canvas* found = nullptr;
    Transform* transform = GetCanvasTransform();
    for (Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr;)
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        auto* candidate = gameObject != nullptr ? static_cast<Canvas*>(GetComponentInParents(*gameObject, Canvas::GetClassTypeStatic())) : nullptr;
        if (candidate == nullptr)
            break;
        if (candidate != this && IsUsableParent(*candidate))
        {
            found = candidate;
            break;
        }
        // An unusable candidate is skipped by resuming above its transform, since resuming at or
        // below it would find the same canvas again.
        Transform* candidateTransform = candidate->GetCanvasTransform();
        t = candidateTransform != nullptr ? candidateTransform->GetParent() : nullptr;
    }
    if (found == m_ParentCanvas)
        return;
    if (m_ParentCanvas != nullptr)
    {
        // The old chain is marked while m_ParentCanvas still points at it, because the canvas that
        // loses a child needs new bounds as much as the one that gains it.
        m_HierarchyBoundsDirty = 1;
        m_ParentCanvas->SetHierarchyBoundsDirtyUpwards();
    }
    if (found != nullptr)
        found->SetHierarchyBoundsDirtyUpwards();
    CanvasManager* manager = GetCanvasManagerPtr();
    // Removal has to test the old parent, so it comes before the assignment below.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    else
        RemoveNestedCanvas(*m_ParentCanvas, *this);
    m_ParentCanvas = found;
    if (found == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
        AddNestedCanvas(*found, *this);
}

void Canvas::SetHierarchyBoundsDirtyUpwards()
{
    // Includes this canvas and goes on to the root, without stopping at one that is already dirty.
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_HierarchyBoundsDirty = 1;
}

void Canvas::AddNestedCanvas(Canvas& parent, Canvas& child)
{
    // Adding a child twice leaves one entry, though the order flag is raised each time.
    if (!Contains(parent.m_NestedCanvases, &child))
        parent.m_NestedCanvases.push_back(&child);
    parent.m_ElementStore.SetFlags(CanvasElementStore::kOrderChanged);
}

void Canvas::RemoveNestedCanvas(Canvas& parent, Canvas& child)
{
    EraseFirst(parent.m_NestedCanvases, &child);
    parent.m_ElementStore.SetFlags(CanvasElementStore::kOrderChanged);
    // This also drops the child's entry in the manager, so a caller that wants the child
    // registered there must add it afterwards.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvasEntry(&child);
}

void Canvas::ApplyOverrideSorting()
{
    m_LastOverrideSorting = m_OverrideSorting;
    // A root canvas belongs to the manager with or without the override, so there is nothing to
    // move.
    if (m_ParentCanvas == nullptr)
        return;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_OverrideSorting)
    {
        // Removal comes first because RemoveNestedCanvas also touches the manager's entry for this
        // canvas.
        RemoveNestedCanvas(*m_ParentCanvas, *this);
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
    {
        AddNestedCanvas(*m_ParentCanvas, *this);
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    BroadcastHierarchyChanged();
    RefreshRootMatrixAndFlags();
}

// Nothing may keep pointing at a destroyed canvas, enabled or not: its registrations go, and the
// canvases and renderers bound to it look for another canvas.
void Canvas::ForgetDestroyedCanvas()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        manager->RemoveCanvas(this);
        manager->RemoveCanvasEntry(this);
    }
    if (m_ParentCanvas != nullptr)
        RemoveNestedCanvas(*m_ParentCanvas, *this);
    m_ParentCanvas = nullptr;
    m_NestedCanvases.clear();

    // The scan covers live objects instead of the nested list, because children with override
    // sorting are not in that list yet still point here. IDs are gathered first and resolved again
    // below, so rebinding does not run inside the scan and an object that no longer resolves is
    // skipped.
    DestroyedCanvasUsers users{this};
    ForEachLiveObjectOfType(Canvas::GetClassTypeStatic(), [](Object* object, void* data) {
        auto& u = *static_cast<DestroyedCanvasUsers*>(data);
        if (static_cast<Canvas*>(object)->GetParentCanvas() == u.destroyed)
            u.canvases.push_back(object->GetInstanceID());
    }, &users);
    ForEachLiveObjectOfType(CanvasRenderer::GetClassTypeStatic(), [](Object* object, void* data) {
        auto& u = *static_cast<DestroyedCanvasUsers*>(data);
        if (static_cast<CanvasRenderer*>(object)->GetCanvas() == u.destroyed)
            u.renderers.push_back(object->GetInstanceID());
    }, &users);
    for (int32_t id : users.canvases)
        if (auto* canvas = dynamic_object_cast<Canvas>(InstanceIdToObject(id)))
        {
            // The parent link is dropped first, so the search cannot find the dying canvas again.
            canvas->m_ParentCanvas = nullptr;
            // With its parent now null, UpdateParentCanvas returns early if it finds no other
            // canvas, so the new root must be registered here. If it does find one, it takes this
            // registration out again, unless override sorting keeps the canvas with the manager.
            if (CanvasManager* manager = GetCanvasManagerPtr(); manager != nullptr && canvas->IsInUpdateLists())
                manager->AddCanvas(canvas);
            if (canvas->IsInUpdateLists())
            {
                canvas->UpdateParentCanvas();
                canvas->RefreshRootMatrixAndFlags();
            }
        }
    for (int32_t id : users.renderers)
        if (auto* renderer = dynamic_object_cast<CanvasRenderer>(InstanceIdToObject(id)))
        {
            // The old binding is cleared before the renderer looks for another canvas, so it no
            // longer refers to the dying one.
            renderer->SetCanvas(nullptr);
            renderer->ReparentRenderer();
        }
    // Unbinding the renderers above touched the dirty map once more.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvasEntry(this);
}
}
