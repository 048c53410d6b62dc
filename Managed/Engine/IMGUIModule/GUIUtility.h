// OrvanEngine.GUIUtility: where the native GUI pass enters and leaves managed code, and how controls reach the
// native GUI state (control IDs, the hot and keyboard controls, the clipboard, the GUI depth). Beside it the
// exception that ends a GUI pass early as a normal exit and the attribute naming the displays of a GUI callback.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/IMGUIModule/EventTypes.h"
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// Raised by a GUI callback to leave the current pass early; recognised by its exact class.
class ExitGUISignal final : public System::Exception {
    ZORBEL_CLASS(ExitGUISignal, System::Exception)
    using System::Exception::ctor;
};

// On a GUI callback method: the displays it runs on, bit n for display n.
class GUITargetAttribute final : public System::Attribute {
    ZORBEL_CLASS(GUITargetAttribute, System::Attribute)
    void ctor() { targetDisplayMask = -1; }
    void ctor(int32_t mask) { targetDisplayMask = mask; }
    // The mask of the first GUITargetAttribute (exact class) on the instance method of that name, -1 when there is
    // no such method or attribute. Static methods are not searched.
    static int32_t GetGUITargetAttrValue(Ref<System::Type> type, Ref<System::String> methodName);

    int32_t targetDisplayMask;
};

class GUIUtility final : public System::Object {
    ZORBEL_CLASS(GUIUtility, System::Object)

    // The pass, in the native order: BeginGUI, the callback, then EndGUI or EndGUIFromException.
    static void BeginGUI(int32_t skinMode, int32_t ownerInstanceID, int32_t layoutType);
    // Always ends the native pass state, also when a step raises (the exception then propagates).
    static void EndGUI(int32_t layoutType);
    // True when the exception was a normal request to leave the GUI.
    static bool EndGUIFromException(Ref<System::Exception> exception);
    // The player has no hosting environment to hand these to: each does nothing (and answers false).
    static bool EndContainerGUIFromException(Ref<System::Exception> exception);
    static bool ProcessEvent(int32_t instanceID, intptr_t nativeEventAddress);
    static void MarkGUIChanged() {}
    static void TakeCapture() {}
    static void RemoveCapture() {}
    // Unwraps invocation wrappers; exactly ExitGUISignal.
    static bool IsExitRequest(Ref<System::Exception> exception);

    static int32_t GetControlID(FocusType focus) { return GetControlID(0, focus); }
    static int32_t GetControlID(int32_t hint, FocusType focus) { return GetControlID(hint, focus, Rect{}); }
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect rect);
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static Ref<System::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(Ref<System::String> value);
    static float get_pixelsPerPoint();
    static int32_t get_guiDepth();
    static void set_textFieldInput(bool value);
    // The built-in default skin; null (the engine logs it) while it is missing.
    static Ref<System::Object> GetDefaultSkin();
    // The state object of a control: the stored one when its exact type is the one asked for, else a new one that
    // replaces it.
    static Ref<System::Object> GetControlState(Ref<System::Type> type, int32_t controlID);
    // Raises unless a GUI pass is running.
    static void EnsureInsideGUIPass();

    static inline int32_t s_SkinMode;
    static inline int32_t s_OwnerInstanceID;
    static inline Ref<System::Collections::Generic::Dictionary<int32_t, Ref<System::Object>>> s_ControlStateCache;
};

void RegisterIMGUIModuleClasses(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine
