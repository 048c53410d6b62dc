/*
 * Turns layout change requests into rebuilds of rect transform subtrees. MarkForRebuild climbs to
 * the rect that has to be rebuilt, and MarkRootForRebuild binds a pooled task to it and offers it
 * to the canvas update queue. A queued task does its work in RebuildForStage and goes back to the
 * pool in LayoutPassDone, while RebuildNow runs the same passes at once without the queue. The
 * pool and the reapply handler are static and shared by all requests, and a task must be bound
 * with BindRoot before it is queued or run.
 */
#include "Managed/UI/LayoutRebuildTask.h"

#include "Managed/UI/LayoutRebuildHook.h"

namespace Managed::OrvanEngine::UI {

namespace rebuild_task_detail {
constexpr const char* kTaskLabel = "(Layout Rebuild for) ";

// The passes only list components implementing the interface; the reference's cached cross cast spares a
// class-graph walk per component and pass.
void ComputeHorizontalOf(Component& c) { Ref<LayoutSizeSource>::FromObject(&c)->ComputeHorizontalInputs(); }
void ApplyHorizontalOf(Component& c) { Ref<LayoutDriver>::FromObject(&c)->ApplyHorizontal(); }
void ComputeVerticalOf(Component& c) { Ref<LayoutSizeSource>::FromObject(&c)->ComputeVerticalInputs(); }
void ApplyVerticalOf(Component& c) { Ref<LayoutDriver>::FromObject(&c)->ApplyVertical(); }

// The rect is tested first, so a null one is never asked for its game object.
bool IsLiveObject(Ref<RectTransform> rect) { return rect && rect->get_gameObject(); }

Ref<RectTransform> ParentRect(Ref<RectTransform> rect) { return AsLiveRect(rect->get_parent()); }
}  // namespace rebuild_task_detail

namespace rtd = rebuild_task_detail;

// The stored handler doubles as the installed flag: the event is subscribed on the first request
// and later calls return at once.
void LayoutRebuildTask::EnsureInstalled() {
    if (!zorbel::IsNull(reapplyHandler)) return;
    reapplyHandler = RectTransform::ReapplyDrivenProperties::BindStatic<&LayoutRebuildTask::OnDrivenPropertiesReapplied>();
    RectTransform::add_reapplyDrivenProperties(reapplyHandler);
}

// Created on first use. A task taken from here carries no usable binding, so both callers of Get
// call BindRoot straight afterwards.
Ref<ObjectPool<LayoutRebuildTask>> LayoutRebuildTask::TaskPool() {
    if (zorbel::IsNull(taskPool)) {
        Ref<System::Action<Ref<LayoutRebuildTask>>> clear =
            System::Action<Ref<LayoutRebuildTask>>::FromLambda([](Ref<LayoutRebuildTask> task) { task->ClearRoot(); });
        taskPool = zorbel::New<ObjectPool<LayoutRebuildTask>>(nullptr, clear);
    }
    return taskPool;
}

template<class I>
bool LayoutRebuildTask::HasActive(Ref<Component> owner, Ref<UiList<Ref<Component>>> scratch) {
    CollectComponentsOf<I>(owner, scratch);
    bool found = false;
    for (int32_t i = 0; i < scratch->get_Count() && !found; ++i) {
        found = ImplementsLayoutInterface<Behaviour>(scratch->get_Item(i).Object()) &&
                static_cast<Behaviour*>(scratch->get_Item(i).Get())->get_isActiveAndEnabled();
    }
    scratch->Clear();
    return found;
}

void LayoutRebuildTask::MarkForRebuild(Ref<RectTransform> rect) {
    EnsureInstalled();
    if (!rtd::IsLiveObject(rect)) return;
    Ref<UiList<Ref<Component>>> scratch = ListPool<Ref<Component>>::Get();
    Ref<RectTransform> layoutRoot = rect;
    // Climbs only through an unbroken chain of parents with an active group. With the rect under
    // A, A under B and B under C, where A and B have active groups and C has none, layoutRoot ends
    // as B, even if another group sits above C.
    for (Ref<RectTransform> parent = rtd::ParentRect(rect); rtd::IsLiveObject(parent); parent = rtd::ParentRect(parent)) {
        if (!HasActive<LayoutGroupDriver>(parent, scratch)) break;
        layoutRoot = parent;
    }
    // If the walk moved, a group above has to react to the change. If it did not, the rect is
    // worth a rebuild only when it carries an active driver of its own; otherwise the request is
    // dropped.
    const bool queue = layoutRoot.Object() != rect.Object() || HasActive<LayoutDriver>(rect, scratch);
    ListPool<Ref<Component>>::Release(scratch);
    if (queue) MarkRootForRebuild(layoutRoot);
}

// Ownership of the task depends on the queue's answer: once accepted, the task stays out of the
// pool until LayoutPassDone; when refused, nobody else will return it, so it is released here.
void LayoutRebuildTask::MarkRootForRebuild(Ref<RectTransform> layoutRoot) {
    if (!layoutRoot) return;
    Ref<LayoutRebuildTask> task = TaskPool()->Get();
    task->BindRoot(layoutRoot);
    if (!CanvasUpdateQueue::TryQueueLayoutRebuild(task)) TaskPool()->Release(task);
}

// Synchronous path: the task never enters the queue, so it is released here and LayoutPassDone is
// not involved. A null root is tolerated, as BindRoot stores hash 0 and the passes return at once.
void LayoutRebuildTask::RebuildNow(Ref<RectTransform> layoutRoot) {
    Ref<LayoutRebuildTask> task = TaskPool()->Get();
    task->BindRoot(layoutRoot);
    task->RebuildForStage(RebuildStage::LayoutStageMain);
    TaskPool()->Release(task);
}

// The hash is taken once and kept, so GetHashCode stays the same while the task is queued, even if
// the root is destroyed in the meantime. Root and hash must change together, because Equals
// compares both.
void LayoutRebuildTask::BindRoot(Ref<RectTransform> rect) {
    root = rect;
    cachedHash = rect ? rect->GetInstanceID() : 0;
}

void LayoutRebuildTask::ClearRoot() {
    root = nullptr;
    cachedHash = 0;
}

bool LayoutRebuildTask::Equals(Ref<System::Object> other) {
    Ref<LayoutRebuildTask> task = zorbel::As<LayoutRebuildTask>(other);
    return !zorbel::IsNull(task) && task->cachedHash == cachedHash && task->root.Object() == root.Object();
}

Ref<System::String> LayoutRebuildTask::ToString() {
    std::string text = rtd::kTaskLabel;
    if (!zorbel::IsNull(root)) text += root->ToString()->ToUtf8();
    return System::String::FromUtf8(text);
}

// The task may be handed to another request from here on, so it must not be used afterwards.
// GraphicPassDone does nothing, which keeps this the single release of a queued task.
void LayoutRebuildTask::LayoutPassDone() { TaskPool()->Release(this); }

void LayoutRebuildTask::RebuildForStage(RebuildStage stage) {
    if (stage != RebuildStage::LayoutStageMain) return;
    ++rebuildCount;
    // The order matters: widths are applied before heights are computed, so that a height that
    // depends on the width, such as that of wrapped text, sees the final one. Each apply pass
    // relies on the inputs its compute pass has just gathered.
    ComputePass(root, &rtd::ComputeHorizontalOf);
    DrivePass(root, &rtd::ApplyHorizontalOf);
    ComputePass(root, &rtd::ComputeVerticalOf);
    DrivePass(root, &rtd::ApplyVerticalOf);
}

// Runs from the back because RemoveAt shifts later items down. Removing index 1 of three moves
// item 2 to index 1, and that item has already been checked.
void LayoutRebuildTask::StripInactive(Ref<UiList<Ref<Component>>> components) {
    for (int32_t i = components->get_Count() - 1; i >= 0; --i)
        if (!TakesPartInLayout(components->get_Item(i))) components->RemoveAt(i);
}

void LayoutRebuildTask::ComputePass(Ref<RectTransform> rect, PassAction action) {
    if (!rect) return;
    Ref<UiList<Ref<Component>>> sources = ListPool<Ref<Component>>::Get();
    CollectComponentsOf<LayoutSizeSource>(rect, sources);
    StripInactive(sources);
    // A rect without usable size sources is still descended into if it carries a group, since its
    // children's sizes may matter. The group list is not stripped of inactive components, so a
    // disabled group also keeps the descent going. With neither, the whole subtree is skipped.
    if (sources->get_Count() == 0) {
        Ref<UiList<Ref<Component>>> groups = ListPool<Ref<Component>>::Get();
        CollectComponentsOf<LayoutGroupDriver>(rect, groups);
        const bool anyGroup = groups->get_Count() > 0;
        ListPool<Ref<Component>>::Release(groups);
        if (!anyGroup) {
            ListPool<Ref<Component>>::Release(sources);
            return;
        }
    }
    const int32_t childCount = rect->get_childCount();
    // Children go first, so a group that sums up its children's sizes finds them already computed.
    // The sources list stays in use across the recursion, which is why each level takes its own
    // from the pool.
    for (int32_t i = 0; i < childCount; ++i) ComputePass(AsLiveRect(rect->GetChild(i)), action);
    for (int32_t i = 0; i < sources->get_Count(); ++i) action(*sources->get_Item(i).Get());
    ListPool<Ref<Component>>::Release(sources);
}

void LayoutRebuildTask::DrivePass(Ref<RectTransform> rect, PassAction action) {
    if (!rect) return;
    Ref<UiList<Ref<Component>>> drivers = ListPool<Ref<Component>>::Get();
    CollectComponentsOf<LayoutDriver>(rect, drivers);
    StripInactive(drivers);
    if (drivers->get_Count() > 0) {
        // Drivers that size their own rect run before the others, so that those arranging the
        // children work with the rect's final size.
        for (int32_t i = 0; i < drivers->get_Count(); ++i)
            if (ImplementsLayoutInterface<SelfLayoutDriver>(drivers->get_Item(i).Object())) action(*drivers->get_Item(i).Get());
        for (int32_t i = 0; i < drivers->get_Count(); ++i)
            if (!ImplementsLayoutInterface<SelfLayoutDriver>(drivers->get_Item(i).Object())) action(*drivers->get_Item(i).Get());
        // Children follow their parent because their rects may just have been set by it. A rect
        // without participating drivers ends the descent, and nothing below it is driven in this
        // pass.
        const int32_t childCount = rect->get_childCount();
        for (int32_t i = 0; i < childCount; ++i) DrivePass(AsLiveRect(rect->GetChild(i)), action);
    }
    ListPool<Ref<Component>>::Release(drivers);
}

namespace rebuild_task_detail {
// The graphics' layout requests reach the rebuild through the foundation's hook.
struct HookInstaller {
    // Set during static initialisation, by the constructor of kInstallHook, so the hook is in
    // place without any task having been created. The reapply event, by contrast, waits for
    // EnsureInstalled.
    HookInstaller() { LayoutRebuildHook::handler = &LayoutRebuildTask::MarkForRebuild; }
};
const HookInstaller kInstallHook;
}  // namespace rebuild_task_detail

ZORBEL_CLASS_BEGIN(LayoutRebuildTask, "OrvanEngine.UI", "LayoutRebuildTask", UiPackageImage)
    ZORBEL_IMPLEMENTS(RebuildableElement)
    ZORBEL_FIELD(root, zorbel::kPrivate)
    ZORBEL_FIELD(cachedHash, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(taskPool, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(reapplyHandler, zorbel::kPrivate)
    ZORBEL_METHOD(MarkForRebuild, zorbel::kPublic)
    ZORBEL_METHOD(RebuildNow, zorbel::kPublic)
    ZORBEL_METHOD(OnDrivenPropertiesReapplied, zorbel::kPrivate)
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ElementTransform, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LayoutPassDone, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GraphicPassDone, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsDestroyed, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Equals, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetHashCode, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterLayoutRebuildTask(zorbel::ImageBuilder& b) {
    b.Add<LayoutRebuildTask>();
    b.AddGenericInstance<ObjectPool<LayoutRebuildTask>>();
}

}  // namespace Managed::OrvanEngine::UI
