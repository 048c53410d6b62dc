// OrvanEngine.GUILayoutUtility: automatic layout's passes and caches. During the layout event controls declare
// entries into the selected cache's group tree; the layout pass measures and places it; later events of the frame
// read the placed rectangles back. One cache per owner and one per GUI window, kept for the process.
#pragma once
#include <cstdint>

#include "Managed/Engine/IMGUIModule/GUILayoutEntry.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/Type.h"

namespace Managed::OrvanEngine {

class GUIContent;

class GUILayoutUtility final : public System::Object {
    ZORBEL_CLASS(GUILayoutUtility, System::Object)
    using GroupStack = System::Collections::Generic::List<Ref<GUILayoutGroup>>;

    // The group tree of one owner or window: the group receiving entries, the open groups, the window groups.
    class LayoutCache final : public System::Object {
        ZORBEL_CLASS(LayoutCache, System::Object)
        void ctor();
        Ref<GUILayoutGroup> topGroup;
        Ref<GroupStack> groupStack;
        Ref<GUILayoutGroup> windowsGroup;
    };
    using Caches = System::Collections::Generic::Dictionary<int32_t, Ref<LayoutCache>>;

    static Ref<LayoutCache> SelectLayoutCache(int32_t id, bool window);
    static void BeginOwnerLayout(int32_t ownerInstanceID);
    static void BeginWindowLayout(int32_t windowID, Ref<GUIStyle> style, LayoutOptions options);
    static void RunLayoutPass();
    static void RunScreenLayoutPass();
    static void PlaceWindowGroups(Ref<GUILayoutGroup> windowsGroup);
    static void PlaceGroup(Ref<GUILayoutGroup> group);
    static Ref<GUILayoutGroup> OpenGroup(Ref<GUIStyle> style, LayoutOptions options, Ref<System::Type> groupType);
    static void CloseGroup();
    static Rect ReserveRect(Ref<GUIContent> content, Ref<GUIStyle> style);
    static Rect ReserveRect(Ref<GUIContent> content, Ref<GUIStyle> style, LayoutOptions options);
    static Rect ReserveRect(float width, float height, Ref<GUIStyle> style, LayoutOptions options);
    static Ref<GUIStyle> get_spacerStyle();

    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect rect);

    // The working cache, made with the class's other state on first use.
    static Ref<LayoutCache> Working();

    static inline Ref<Caches> ownerCaches;
    static inline Ref<Caches> windowCaches;
    static inline Ref<LayoutCache> workingCache;
    static inline Rect placeholderRect{0.0f, 0.0f, 1.0f, 1.0f};
    static inline Ref<GUIStyle> spacerStyle;

private:
    static Rect ReserveEntry(Ref<GUILayoutEntry> entry);
};

}  // namespace Managed::OrvanEngine
