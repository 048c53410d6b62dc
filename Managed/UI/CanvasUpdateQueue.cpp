/*
 * Collects elements whose layout or graphics need rebuilding in two shared lists and works through
 * both in one pass before canvases render. The single instance is made on first use, and making it
 * hooks RunQueuedRebuilds to the canvas event. That pass drops null and destroyed elements, sorts
 * the layout list by depth, runs the layout stages, lets the registered clippers clip, then runs
 * the graphic stages. Two flags guard the lists: neither list allows removals through the unqueue
 * calls during its own pass, and the graphic list also refuses additions then.
 */
#include "Managed/UI/CanvasUpdateQueue.h"

#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine::UI {

namespace {

// The element is the only format argument, so the message can use placeholder 0 and no other.
void LogWithElement(const char* format, Ref<RebuildableElement> element) {
    auto args = System::Array<Ref<System::Object>>::New(1);
    (*args)[0] = Ref<System::Object>::FromObject(element.Object());
    Debug::LogError(Ref<System::Object>(FormatComposite(System::String::FromUtf8(format), args)));
}

// Dereferences the element, so null must be ruled out first, as RunStages does with
// IsElementValid.
Ref<OrvanEngine::Object> ContextOf(Ref<RebuildableElement> element) {
    return Ref<OrvanEngine::Object>(element->ElementTransform());
}

}  // namespace

void ClipperSet::ctor() {
    clippers = zorbel::New<IndexedSet<Ref<RectClipper>>>();
    System::Object::ctor();
}
Ref<ClipperSet> ClipperSet::get_Instance() {
    if (zorbel::IsNull(s_Instance)) s_Instance = zorbel::New<ClipperSet>();
    return s_Instance;
}
void ClipperSet::Register(Ref<RectClipper> clipper) {
    // ClipAll calls PerformClip on its entries without a null test, so null is kept out here.
    if (zorbel::IsNull(clipper)) return;
    get_Instance()->clippers->AddUnique(clipper);
}
void ClipperSet::Unregister(Ref<RectClipper> clipper) { get_Instance()->clippers->Remove(clipper); }
void ClipperSet::ClipAll() {
    Ref<IndexedSet<Ref<RectClipper>>> set = get_Instance()->clippers;
    // The count is read on every turn, so the loop follows the set if a PerformClip call changes
    // its size.
    for (int32_t i = 0; i < set->get_Count(); ++i) set->get_Item(i)->PerformClip();
}

void CanvasUpdateQueue::ctor() {
    layoutList = zorbel::New<ElementSet>();
    graphicList = zorbel::New<ElementSet>();
    System::Object::ctor();
}

Ref<CanvasUpdateQueue> CanvasUpdateQueue::get_Instance() {
    if (zorbel::IsNull(s_Instance)) {
        s_Instance = zorbel::New<CanvasUpdateQueue>();
        // The hook is added only when the instance is created, so no pass runs until something
        // first calls get_Instance. s_Instance must be assigned before this line because the
        // callback binds to that object.
        Canvas::add_beforeCanvasRender(
            Canvas::CanvasRenderCallback::Bind<&CanvasUpdateQueue::RunQueuedRebuilds>(s_Instance.Get()));
    }
    return s_Instance;
}

bool CanvasUpdateQueue::QueueLayoutRebuild(Ref<RebuildableElement> element) {
    Ref<CanvasUpdateQueue> queue = get_Instance();
    // There is no inLayoutPass test, unlike the graphic version: a rebuild may queue further
    // layout work while the pass runs. An element added during stage 1 gets stages 1 and 2 of that
    // pass, but not stage 0.
    if (queue->layoutList->Contains(element)) return false;
    return queue->layoutList->AddUnique(element);
}

bool CanvasUpdateQueue::QueueGraphicRebuild(Ref<RebuildableElement> element) {
    Ref<CanvasUpdateQueue> queue = get_Instance();
    // Only the graphic pass refuses requests. One made during the layout stages or clipping is
    // accepted and handled in the same frame, because the graphic stages come later.
    if (queue->inGraphicPass) {
        LogWithElement(UiStrings::kGraphicRebuildDuringGraphicPass, element);
        return false;
    }
    return queue->graphicList->AddUnique(element);
}

// Each half tests its own flag, so a call made during the graphic pass still removes the layout
// entry while the graphic removal is refused and logged.
void CanvasUpdateQueue::UnqueueElement(Ref<RebuildableElement> element) {
    UnqueueLayout(element);
    UnqueueGraphic(element);
}

void CanvasUpdateQueue::UnqueueLayout(Ref<RebuildableElement> element) {
    Ref<CanvasUpdateQueue> queue = get_Instance();
    // RunStages walks the list by index, and a removal in the middle of that walk would move
    // entries under it.
    if (queue->inLayoutPass) {
        LogWithElement(UiStrings::kLayoutRemovalDuringLayoutPass, element);
        return;
    }
    // Membership is not checked, so the element gets this call even if it was never queued. It
    // must not be null.
    element->LayoutPassDone();
    queue->layoutList->Remove(element);
}

void CanvasUpdateQueue::UnqueueGraphic(Ref<RebuildableElement> element) {
    Ref<CanvasUpdateQueue> queue = get_Instance();
    if (queue->inGraphicPass) {
        LogWithElement(UiStrings::kGraphicRemovalDuringGraphicPass, element);
        return;
    }
    element->GraphicPassDone();
    queue->graphicList->Remove(element);
}

bool CanvasUpdateQueue::IsElementValid(Ref<RebuildableElement> element) {
    if (zorbel::IsNull(element)) return false;
    // A reference can be non-null while the engine object behind it is already destroyed, so
    // engine objects need the extra test. Other implementers count as valid once they are
    // non-null.
    if (zorbel::Is<OrvanEngine::Object>(element.Object())) return OrvanEngine::Object::EngineObjectIsAlive(element.Object());
    return true;
}

// A root transform and a null one both give 0; a button inside a panel inside a root canvas gives
// 2.
int32_t CanvasUpdateQueue::CountAncestors(Ref<Transform> transform) {
    if (!transform) return 0;
    int32_t count = 0;
    for (Ref<Transform> parent = transform->get_parent(); parent; parent = parent->get_parent()) ++count;
    return count;
}

// A negative result puts a first: depths 1 and 3 give -2, so parents are laid out before their
// descendants. Both counts are non-negative, so the subtraction cannot overflow.
int32_t CanvasUpdateQueue::CompareLayoutDepth(Ref<RebuildableElement> a, Ref<RebuildableElement> b) {
    return CountAncestors(a->ElementTransform()) - CountAncestors(b->ElementTransform());
}

Rect CanvasUpdateQueue::IntersectRects(Rect a, Rect b) {
    const float xmin = std::max(a.m_XMin, b.m_XMin);
    const float xmax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float ymin = std::max(a.m_YMin, b.m_YMin);
    const float ymax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    // Touching edges count as an overlap of zero size: spans 0 to 10 and 10 to 15 give x 10 and
    // width 0. Spans with a gap give the all-zero rectangle. CombineClipRects reports both as not
    // valid, since it requires a positive width and height.
    if (xmax >= xmin && ymax >= ymin) return Rect{xmin, ymin, xmax - xmin, ymax - ymin};
    return Rect{0.0f, 0.0f, 0.0f, 0.0f};
}

void CanvasUpdateQueue::DropInvalidElements() {
    for (Ref<ElementSet> list : {layoutList, graphicList}) {
        // One loop serves both lists, so identity decides which pass-done call a dropped element
        // receives.
        const bool layout = list.Object() == layoutList.Object();
        // Walking from the end means a removal disturbs only positions that were already visited.
        for (int32_t i = list->get_Count() - 1; i >= 0; --i) {
            Ref<RebuildableElement> element = list->get_Item(i);
            if (zorbel::IsNull(element)) {
                list->RemoveAt(i);
                continue;
            }
            if (!element->IsDestroyed()) continue;
            list->RemoveAt(i);
            if (layout)
                element->LayoutPassDone();
            else
                element->GraphicPassDone();
        }
    }
}

// Both bounds are inclusive. The stage loop is the outer one, so the listed elements go through
// one stage before any of them starts the next.
void CanvasUpdateQueue::RunStages(Ref<ElementSet> list, int32_t first, int32_t last) {
    for (int32_t stage = first; stage <= last; ++stage) {
        // The count is read again each time: elements queued by a rebuild run in this stage too.
        for (int32_t i = 0; i < list->get_Count(); ++i) {
            Ref<RebuildableElement> element = list->get_Item(i);
            // Checked again in each stage, because an earlier rebuild may have destroyed the
            // element after DropInvalidElements ran.
            if (!IsElementValid(element)) continue;
            // The try sits inside the loop so that one element's managed exception is logged and
            // the rest still rebuild. The failing element stays listed and is called again in
            // later stages.
            try {
                element->RebuildForStage(static_cast<RebuildStage>(stage));
            } catch (const zorbel::ManagedException& e) {
                Debug::LogException(Ref<System::Exception>::FromObject(e.Get()), ContextOf(element));
            }
        }
    }
}

void CanvasUpdateQueue::RunQueuedRebuilds() {
    UISystemProfilerApi::BeginSample(UISampleType::Layout);
    DropInvalidElements();
    {
        inLayoutPass = true;
        // A pass-done operation that raises must not leave the queue refusing work in later frames.
        zorbel::Finally endLayout([this] {
            layoutList->Clear();
            inLayoutPass = false;
        });
        // Sorted once, before the stages; elements queued while they run are not put into depth
        // order.
        layoutList->Sort([](Ref<RebuildableElement> a, Ref<RebuildableElement> b) { return CompareLayoutDepth(a, b) < 0; });
        RunStages(layoutList, static_cast<int32_t>(RebuildStage::LayoutStageEarly), static_cast<int32_t>(RebuildStage::LayoutStageLate));
        for (int32_t i = 0; i < layoutList->get_Count(); ++i) layoutList->get_Item(i)->LayoutPassDone();
    }
    // The layout list is already cleared and its flag lowered when the block above ends. Layout
    // work queued by a clipper or a graphic rebuild therefore waits for the next run.
    ClipperSet::ClipAll();
    {
        inGraphicPass = true;
        zorbel::Finally endGraphic([this] {
            graphicList->Clear();
            inGraphicPass = false;
        });
        // The graphic list is not sorted by depth; elements rebuild in list order.
        RunStages(graphicList, static_cast<int32_t>(RebuildStage::GraphicStageMain), static_cast<int32_t>(RebuildStage::GraphicStageLate));
        for (int32_t i = 0; i < graphicList->get_Count(); ++i) graphicList->get_Item(i)->GraphicPassDone();
    }
    UISystemProfilerApi::EndSample(UISampleType::Layout);
}

ZORBEL_INTERFACE_BEGIN(RebuildableElement, "OrvanEngine.UI", "RebuildableElement", UiPackageImage)
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ElementTransform, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LayoutPassDone, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GraphicPassDone, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsDestroyed, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(RectClipper, "OrvanEngine.UI", "RectClipper", UiPackageImage)
    ZORBEL_METHOD(PerformClip, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ClipperSet, "OrvanEngine.UI", "ClipperSet", UiPackageImage)
    ZORBEL_FIELD(clippers, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Instance, zorbel::kPrivate)
    ZORBEL_METHOD(Register, zorbel::kPublic)
    ZORBEL_METHOD(Unregister, zorbel::kPublic)
    ZORBEL_METHOD(ClipAll, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CanvasUpdateQueue, "OrvanEngine.UI", "CanvasUpdateQueue", UiPackageImage)
    ZORBEL_FIELD(inLayoutPass, zorbel::kPrivate)
    ZORBEL_FIELD(inGraphicPass, zorbel::kPrivate)
    ZORBEL_FIELD(layoutList, zorbel::kPrivate)
    ZORBEL_FIELD(graphicList, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Instance, zorbel::kPrivate)
    ZORBEL_METHOD(QueueLayoutRebuild, zorbel::kPublic)
    ZORBEL_METHOD(TryQueueLayoutRebuild, zorbel::kPublic)
    ZORBEL_METHOD(QueueGraphicRebuild, zorbel::kPublic)
    ZORBEL_METHOD(UnqueueElement, zorbel::kPublic)
    ZORBEL_METHOD(RunQueuedRebuilds, zorbel::kPrivate)
    ZORBEL_METHOD(IsInLayoutPass, zorbel::kPublic)
    ZORBEL_METHOD(IsInGraphicPass, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterCanvasUpdateQueue(zorbel::ImageBuilder& b) {
    b.Add<RebuildStage>();
    b.Add<RebuildableElement>();
    b.Add<RectClipper>();
    b.Add<ClipperSet>();
    b.Add<CanvasUpdateQueue>();
    // Each instantiation of a template is a separate type, so both element types used with
    // IndexedSet are listed.
    b.AddGenericInstance<IndexedSet<Ref<RebuildableElement>>>();
    b.AddGenericInstance<IndexedSet<Ref<RectClipper>>>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::RebuildStage, "OrvanEngine.UI", "RebuildStage", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(LayoutStageEarly)
    ZORBEL_ENUM_VALUE(LayoutStageMain)
    ZORBEL_ENUM_VALUE(LayoutStageLate)
    ZORBEL_ENUM_VALUE(GraphicStageMain)
    ZORBEL_ENUM_VALUE(GraphicStageLate)
ZORBEL_ENUM_END()
