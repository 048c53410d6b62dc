/*
 * Runs automatic layout over the events of a GUI pass through one shared working cache. A Begin
 * call points that cache at the tree of an owner or window; in the layout event the tree starts
 * afresh, and OpenGroup, ReserveRect and CloseGroup fill it. A layout pass then measures and
 * places the tree, widths before heights. In later events the same calls walk the placed tree by
 * cursor, so they must come in the order of the layout event.
 */
#include "Managed/Engine/IMGUIModule/GUILayoutUtility.h"

#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIScrollGroup.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Zorbel/Api.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {
using LayoutCache = GUILayoutUtility::LayoutCache;

int32_t CurrentEventType() {
    Ref<Event> current = Event::GetCurrent();
    if (zorbel::IsNull(current)) zorbel::RaiseNullReference();
    return static_cast<int32_t>(current->get_type());
}

bool IsLayoutEvent(int32_t type) { return type == static_cast<int32_t>(EventType::Layout); }
bool IsUsedEvent(int32_t type) { return type == static_cast<int32_t>(EventType::Used); }

// The lower bound is tested first, so 50 within 100 and 80 gives 100.
float ClampSize(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Copies references, not trees: afterwards both caches share the same groups and stack list, while
// assigning topGroup in one leaves the other's as it was.
void CopyInto(LayoutCache& to, LayoutCache& from) {
    to.topGroup = from.topGroup;
    to.groupStack = from.groupStack;
    to.windowsGroup = from.windowsGroup;
}

// A fresh tree for the layout event: root group pushed as the only open group, and an empty windows group.
void StartTree(LayoutCache& cache, LayoutCache& working, Ref<GUILayoutGroup> root) {
    cache.topGroup = working.topGroup = root;
    // Clearing the working stack does for both caches, as SelectLayoutCache has already made them
    // share one list.
    working.groupStack->Clear();
    working.groupStack->Add(working.topGroup);
    cache.windowsGroup = working.windowsGroup = zorbel::New<GUILayoutGroup>();
}

Ref<GUILayoutGroup> MakeGroup(Ref<System::Type> groupType) {
    const zorbel::Class* groupClass = &GUILayoutGroup::StaticClass();
    const zorbel::Class* c = zorbel::IsNull(groupType) ? nullptr : groupType->class_;
    if (c == nullptr || (c != groupClass && !zorbel::IsSubclassOf(c, groupClass, false)))
        zorbel::RaiseArgument("A layout group must be of the type GUILayoutGroup or of a type derived from it.");
    System::Object* made = zorbel::ObjectNew(c);
    if (made == nullptr) zorbel::RaiseArgument("The layout group type cannot be made.");
    // Allocation and construction are separate steps; an exception from the constructor comes back
    // through this pointer and is raised again.
    System::Object* exception = nullptr;
    zorbel::RunDefaultCtor(made, &exception);
    if (exception != nullptr) zorbel::Raise(exception);
    return Ref<GUILayoutGroup>::FromObject(made);
}

// A later option of the same kind wins: MaxWidth 100 followed by MaxWidth 60 gives 60. Null
// options or no match give 0.
float LastValueOf(LayoutOptions options, int32_t kind) {
    float value = 0.0f;
    if (zorbel::IsNull(options)) return value;
    for (int32_t i = 0; i < options->get_Length(); ++i) {
        Ref<LayoutOption> option = options->Data()[i];
        if (option->kind == kind) value = option->FloatValue();
    }
    return value;
}
}  // namespace

void LayoutCache::ctor() {
    System::Object::ctor();
    topGroup = zorbel::New<GUILayoutGroup>();
    groupStack = zorbel::New<GroupStack>();
    groupStack->Add(topGroup);
    windowsGroup = zorbel::New<GUILayoutGroup>();
}

// The three statics are made together and only workingCache is tested, so the dictionaries may be
// read only after a call to this method.
Ref<LayoutCache> GUILayoutUtility::Working() {
    if (zorbel::IsNull(workingCache)) {
        ownerCaches = zorbel::New<Caches>();
        windowCaches = zorbel::New<Caches>();
        workingCache = zorbel::New<LayoutCache>();
    }
    return workingCache;
}

// Owners and windows have separate dictionaries, so owner 5 and window 5 keep separate trees. An
// unknown id gets an empty cache, stored at once.
Ref<LayoutCache> GUILayoutUtility::SelectLayoutCache(int32_t id, bool window) {
    Ref<LayoutCache> working = Working();
    Ref<Caches> caches = window ? windowCaches : ownerCaches;
    Ref<LayoutCache> cache;
    if (!caches->TryGetValue(id, cache)) {
        cache = zorbel::New<LayoutCache>();
        caches->set_Item(id, cache);
    }
    CopyInto(*working.Get(), *cache.Get());
    return cache;
}

// Each layout event gets a new root, which drops the previous entries; other events go on reading
// the tree already placed.
void GUILayoutUtility::BeginOwnerLayout(int32_t ownerInstanceID) {
    Ref<LayoutCache> cache = SelectLayoutCache(ownerInstanceID, false);
    if (IsLayoutEvent(CurrentEventType()))
        StartTree(*cache.Get(), *workingCache.Get(), zorbel::New<GUILayoutGroup>());
    else
        CopyInto(*workingCache.Get(), *cache.Get());
}

void GUILayoutUtility::BeginWindowLayout(int32_t windowID, Ref<GUIStyle> style, LayoutOptions options) {
    Ref<LayoutCache> cache = SelectLayoutCache(windowID, true);
    // Style and options count only in the layout event, when the root is made.
    if (!IsLayoutEvent(CurrentEventType())) {
        CopyInto(*workingCache.Get(), *cache.Get());
        return;
    }
    Ref<GUILayoutGroup> root = zorbel::New<GUILayoutGroup>();
    root->set_style(style);
    root->windowId = windowID;
    if (!zorbel::IsNull(options)) root->ApplyOptions(options);
    StartTree(*cache.Get(), *workingCache.Get(), root);
}

// Lays out the current group, which is the root only if each OpenGroup has had its CloseGroup.
// Heights are measured after widths are placed because wrapped text needs its width to know its
// height.
void GUILayoutUtility::RunLayoutPass() {
    Ref<GUILayoutGroup> top = Working()->topGroup;
    if (top->windowId == -1) {
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        top->MeasureWidth();
        // 1600 pixels at 2 pixels per point are 800 points; a group whose measured maxWidth is 500
        // gets 500.
        top->PlaceHorizontally(0.0f, std::min(static_cast<float>(Screen::get_width()) / pixelsPerPoint, top->maxWidth));
        top->MeasureHeight();
        top->PlaceVertically(0.0f, std::min(static_cast<float>(Screen::get_height()) / pixelsPerPoint, top->maxHeight));
    } else {
        PlaceGroup(top);
    }
    PlaceWindowGroups(workingCache->windowsGroup);
}

// Unlike RunLayoutPass, this gives the top group the whole screen whatever its maximum sizes, and
// does not look at its windowId.
void GUILayoutUtility::RunScreenLayoutPass() {
    Ref<GUILayoutGroup> top = Working()->topGroup;
    if (zorbel::IsNull(top)) {
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8("The GUI layout has no top-level group to lay out.")));
        return;
    }
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    top->MeasureWidth();
    top->PlaceHorizontally(0.0f, static_cast<float>(Screen::get_width()) / pixelsPerPoint);
    top->MeasureHeight();
    top->PlaceVertically(0.0f, static_cast<float>(Screen::get_height()) / pixelsPerPoint);
    PlaceWindowGroups(workingCache->windowsGroup);
}

void GUILayoutUtility::PlaceWindowGroups(Ref<GUILayoutGroup> windowsGroup) {
    for (int32_t i = 0; i < windowsGroup->entries->get_Count(); ++i)
        PlaceGroup(zorbel::Cast<GUILayoutGroup>(windowsGroup->entries->get_Item(i)));
    // Later events read the window groups from the first one again.
    windowsGroup->ResetCursor();
}

void GUILayoutUtility::PlaceGroup(Ref<GUILayoutGroup> group) {
    if (!group->windowGroup) {
        // The limits are kept aside because measuring may overwrite them, and then bound the
        // measured maximum: kept limits of 100 to 300 and a measured maximum of 450 give a width
        // of 300.
        const float keptMinWidth = group->minWidth;
        const float keptMaxWidth = group->maxWidth;
        group->MeasureWidth();
        group->PlaceHorizontally(group->rect.m_XMin, ClampSize(group->maxWidth, keptMinWidth, keptMaxWidth));
        const float keptMinHeight = group->minHeight;
        const float keptMaxHeight = group->maxHeight;
        group->MeasureHeight();
        group->PlaceVertically(group->rect.m_YMin, ClampSize(group->maxHeight, keptMinHeight, keptMaxHeight));
        return;
    }
    group->MeasureWidth();
    // The window's present size is the proposal and the measured limits correct it: a window 250
    // wide whose content allows 300 to 400 becomes 300. The resulting rectangle is then sent back
    // to the window.
    const Rect window = Internal_GetWindowRect(group->windowId);
    group->PlaceHorizontally(window.m_XMin, ClampSize(window.m_Width, group->minWidth, group->maxWidth));
    group->MeasureHeight();
    group->PlaceVertically(window.m_YMin, ClampSize(window.m_Height, group->minHeight, group->maxHeight));
    Internal_MoveWindow(group->windowId, group->rect);
}

Ref<GUILayoutGroup> GUILayoutUtility::OpenGroup(Ref<GUIStyle> style, LayoutOptions options, Ref<System::Type> groupType) {
    Ref<LayoutCache> working = Working();
    const int32_t type = CurrentEventType();
    Ref<GUILayoutGroup> group;
    // A used event also makes its groups, because it reads no placed entries back but CloseGroup
    // still needs a group to pop.
    if (IsLayoutEvent(type) || IsUsedEvent(type)) {
        group = MakeGroup(groupType);
        group->set_style(style);
        if (!zorbel::IsNull(options)) group->ApplyOptions(options);
        working->topGroup->AddEntry(group);
    } else {
        group = zorbel::As<GUILayoutGroup>(working->topGroup->NextEntry());
        if (zorbel::IsNull(group)) {
            const std::string message = "The GUI layout groups of this event (type " + std::to_string(type) +
                                        ") differ from those declared in the layout event";
            zorbel::RaiseArgument(message.c_str());
        }
        // The group may have been walked in an earlier event, so its children are read from the
        // first again.
        group->ResetCursor();
    }
    working->groupStack->Add(group);
    // Only the working cache moves to the new group; the stored cache keeps the root, from which
    // the next Begin call starts.
    working->topGroup = group;
    return group;
}

void GUILayoutUtility::CloseGroup() {
    Ref<LayoutCache> working = Working();
    Ref<GroupStack> stack = working->groupStack;
    if (stack->get_Count() == 0) {
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8("A GUI layout group was ended that was never begun.")));
        return;
    }
    stack->RemoveAt(stack->get_Count() - 1);
    // With the root and group A on the stack, closing A makes the root current. Closing the root
    // leaves a new group that is on no stack, so that topGroup is not null.
    working->topGroup = stack->get_Count() > 0 ? zorbel::Cast<GUILayoutGroup>(stack->get_Item(stack->get_Count() - 1))
                                               : zorbel::New<GUILayoutGroup>();
}

Rect GUILayoutUtility::ReserveRect(Ref<GUIContent> content, Ref<GUIStyle> style) { return ReserveRect(content, style, LayoutOptions()); }

Rect GUILayoutUtility::ReserveRect(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options) {
    GUIUtility::EnsureInsideGUIPass();
    const int32_t type = CurrentEventType();
    if (IsUsedEvent(type)) return placeholderRect;
    if (!IsLayoutEvent(type)) return Working()->topGroup->NextEntry()->rect;
    // This height is unknown until the width is placed, so the entry measures its text itself
    // during the layout pass.
    if (style->get_heightDependsOnWidth()) return ReserveEntry(zorbel::New<WordWrapEntry>(style, content, options));
    // The last maximum of each direction limits the text's measure; 0 is no limit.
    const Vector2 limits{LastValueOf(options, LayoutOption::MaxWidth), LastValueOf(options, LayoutOption::MaxHeight)};
    const Vector2 size = style->CalcSizeWithConstraints(content, limits);
    // Minimum and maximum start equal, which holds the entry to its measured size unless the style
    // or options change them.
    return ReserveEntry(zorbel::New<GUILayoutEntry>(size.x, size.x, size.y, size.y, style, options));
}

Rect GUILayoutUtility::ReserveRect(float width, float height, Ref<GUIStyle> style, LayoutOptions options) {
    const int32_t type = CurrentEventType();
    if (IsUsedEvent(type)) return placeholderRect;
    if (!IsLayoutEvent(type)) return Working()->topGroup->NextEntry()->rect;
    return ReserveEntry(zorbel::New<GUILayoutEntry>(width, width, height, height, style, options));
}

// The real position is known only after the layout pass, so the caller gets the placeholder and
// must not take it for the control's place.
Rect GUILayoutUtility::ReserveEntry(Ref<GUILayoutEntry> entry) {
    Working()->topGroup->AddEntry(entry);
    return placeholderRect;
}

Ref<GUIStyle> GUILayoutUtility::get_spacerStyle() {
    if (zorbel::IsNull(spacerStyle)) spacerStyle = zorbel::New<GUIStyle>();
    // Set on each call, not only at creation, because the style object is shared and a holder may
    // have changed it.
    spacerStyle->set_stretchWidth(false);
    return spacerStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID) {
    Rect rect{};
    ZORBEL_ICALL(void(int32_t, native::Out), "OrvanEngine.GUILayoutUtility::Internal_GetWindowRect_Injected(System.Int32,OrvanEngine.Rect&)")(
        windowID, &rect);
    return rect;
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect rect) {
    ZORBEL_ICALL(void(int32_t, native::In), "OrvanEngine.GUILayoutUtility::Internal_MoveWindow_Injected(System.Int32,OrvanEngine.Rect&)")(
        windowID, &rect);
}

// ReserveRect has three overloads, so each is registered with its signature to tell which one is
// meant.
ZORBEL_CLASS_BEGIN(GUILayoutUtility, "OrvanEngine", "GUILayoutUtility", IMGUIModuleImage)
    ZORBEL_STATIC_FIELD(ownerCaches, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(windowCaches, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(workingCache, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(placeholderRect, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(spacerStyle, zorbel::kPrivate)
    ZORBEL_NESTED(LayoutCache)
    ZORBEL_METHOD(SelectLayoutCache, zorbel::kAssembly)
    ZORBEL_METHOD(BeginOwnerLayout, zorbel::kAssembly)
    ZORBEL_METHOD(BeginWindowLayout, zorbel::kAssembly)
    ZORBEL_METHOD(RunLayoutPass, zorbel::kAssembly)
    ZORBEL_METHOD(RunScreenLayoutPass, zorbel::kAssembly)
    ZORBEL_METHOD(PlaceWindowGroups, zorbel::kAssembly)
    ZORBEL_METHOD(PlaceGroup, zorbel::kAssembly)
    ZORBEL_METHOD(OpenGroup, zorbel::kAssembly)
    ZORBEL_METHOD(CloseGroup, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(ReserveRect, Rect (*)(Ref<GUIContent>, Ref<GUIStyle>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ReserveRect, Rect (*)(Ref<GUIContent>, Ref<GUIStyle>, LayoutOptions), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ReserveRect, Rect (*)(float, float, Ref<GUIStyle>, LayoutOptions), zorbel::kPublic)
    ZORBEL_METHOD(get_spacerStyle, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(GUILayoutUtility::LayoutCache, GUILayoutUtility, "LayoutCache", IMGUIModuleImage)
    ZORBEL_FIELD(topGroup, zorbel::kAssembly)
    ZORBEL_FIELD(groupStack, zorbel::kAssembly)
    ZORBEL_FIELD(windowsGroup, zorbel::kAssembly)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
