// One queued layout rebuild of a layout root: requests walk up to the topmost enabled group, tasks equal per root
// merge a frame's requests in the canvas update queue, and the rebuild runs four passes over the root's subtree
// (compute widths bottom-up, apply widths top-down, then the same for heights).
#pragma once
#include <cstdint>

#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/LayoutInterfaces.h"

namespace Managed::OrvanEngine::UI {

class LayoutRebuildTask final : public System::Object, public RebuildableElement {
    ZORBEL_CLASS(LayoutRebuildTask, System::Object)
    using PassAction = void (*)(Component& component);
    Ref<RectTransform> root;
    int32_t cachedHash;

    static inline Ref<ObjectPool<LayoutRebuildTask>> taskPool;
    static inline Ref<RectTransform::ReapplyDrivenProperties> reapplyHandler;
    // Counts every four-pass rebuild, for tests of how requests merge.
    static inline int64_t rebuildCount = 0;

    void ctor() { System::Object::ctor(); }
    static Ref<ObjectPool<LayoutRebuildTask>> TaskPool();
    static void MarkForRebuild(Ref<RectTransform> rect);
    static void MarkRootForRebuild(Ref<RectTransform> root);
    static void RebuildNow(Ref<RectTransform> root);
    static void OnDrivenPropertiesReapplied(Ref<RectTransform> rect) { MarkForRebuild(rect); }
    // Called on the first request: the handler of the rect transforms' reapply event and the hook of the graphics.
    static void EnsureInstalled();

    // The root's instance ID: unique per live object, so distinct roots never merge.
    void BindRoot(Ref<RectTransform> rect);
    void ClearRoot();
    void RebuildForStage(RebuildStage stage) override;
    Ref<Transform> ElementTransform() override { return root; }
    void LayoutPassDone() override;
    void GraphicPassDone() override {}
    bool IsDestroyed() override { return !root; }
    // Equal exactly when bound to the same root.
    bool Equals(Ref<System::Object> other) override;
    int32_t GetHashCode() override { return cachedHash; }
    Ref<System::String> ToString() override;

    static void ComputePass(Ref<RectTransform> rect, PassAction action);
    static void DrivePass(Ref<RectTransform> rect, PassAction action);
    static void StripInactive(Ref<UiList<Ref<Component>>> components);
    // Whether the owner's object carries at least one active-and-enabled behaviour implementing I.
    template<class I>
    static bool HasActive(Ref<Component> owner, Ref<UiList<Ref<Component>>> scratch);
};

void RegisterLayoutRebuildTask(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
