// The UI package's own texts: diagnostics, object names and labels, in one place so tests read them from here.
#pragma once


namespace Managed::OrvanEngine::UI::UiStrings {
inline constexpr const char* kPoolDoubleRelease = "Internal error. Trying to release an object that is already released to the pool.";
inline constexpr const char* kIndexedSetNoInsert = "Random Access is not supported. Use Add or AddUnique instead.";
inline constexpr const char* kIndexedSetNoEnumeration = "Enumerating an indexed set is not supported; index it instead.";
// This message and the two after it take one format argument, for {0}.
inline constexpr const char* kGraphicRebuildDuringGraphicPass = "Trying to add {0} for graphic rebuild while we are already inside a graphic rebuild loop. This is not supported.";
inline constexpr const char* kLayoutRemovalDuringLayoutPass = "Trying to remove {0} from rebuild list while we are already inside a rebuild loop. This is not supported.";
inline constexpr const char* kGraphicRemovalDuringGraphicPass = "Trying to remove {0} from the graphic rebuild list while we are already inside a graphic rebuild loop. This is not supported.";
inline constexpr const char* kTweenRunnerWithoutContainer = "Coroutine container not configured... did you forget to call Init?";
inline constexpr const char* kWorkerMeshName = "Shared UI Mesh";
// The limit is written into the text, so it has to be edited by hand if the limit itself changes.
inline constexpr const char* kMeshTooManyVertices = "Mesh can not have more than 65000 vertices";
// Takes twelve arguments, {0} to {11}, in exactly this order. A line added in the middle shifts
// the numbers of those after it, and the argument list has to follow.
inline constexpr const char* kRaycastResultText = "Name: {0}\neventCamera: {1}\ndistance: {2}\nindex: {3}\ndepth: {4}\nworldNormal: {5}\nworldPosition: {6}\nscreenPosition: {7}\nmodule.sortOrderPriority: {8}\nmodule.renderOrderPriority: {9}\nsortingLayer: {10}\nsortingOrder: {11}";
// Takes ten arguments, {0} to {9}. The last two stand on lines of their own below their headings,
// which leaves room for texts of several lines.
inline constexpr const char* kPointerEventText = "<b>Position</b>: {0}\n<b>delta</b>: {1}\n<b>eligibleForClick</b>: {2}\n<b>pointerEnter</b>: {3}\n<b>pointerPress</b>: {4}\n<b>lastPointerPress</b>: {5}\n<b>pointerDrag</b>: {6}\n<b>Use Drag Threshold</b>: {7}\n<b>Current Raycast:</b>\n{8}\n<b>Press Raycast:</b>\n{9}";
// These four, like the axis and button names further down, are identifiers rather than messages:
// with another spelling they no longer match what is set up under the old one.
inline constexpr const char* kNormalTrigger = "Normal";
inline constexpr const char* kHighlightedTrigger = "Highlighted";
inline constexpr const char* kPressedTrigger = "Pressed";
inline constexpr const char* kDisabledTrigger = "Disabled";
// The object's name goes between prefix and suffix, and the spaces at the joints belong to the
// constants: "Menu" gives "Attempting to select Menu while already selecting an object."
inline constexpr const char* kReentrantSelectionPrefix = "Attempting to select ";
inline constexpr const char* kReentrantSelectionSuffix = " while already selecting an object.";
inline constexpr const char* kSelectedLabel = "Selected:";
inline constexpr const char* kNoActiveModule = "No module";
// The bold tag is closed inside the label, so a value appended after it appears in normal weight.
// The trailing space is the separator.
inline constexpr const char* kPointerModuleLabel = "<b>Pointer Input Module of type: </b>";
inline constexpr const char* kPointerLabel = "<B>Pointer:</b> ";
inline constexpr const char* kHorizontalAxis = "Horizontal";
inline constexpr const char* kVerticalAxis = "Vertical";
inline constexpr const char* kSubmitButton = "Submit";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kTouchOnlyMouseLabel = "Input: Mouse";
inline constexpr const char* kTouchOnlyTouchLabel = "Input: Touch";
}  // namespace Managed::OrvanEngine::UI::UiStrings
