/*
 * Brackets each native GUI pass and gives controls access to the state they share. BeginGUI
 * records the skin mode and owner, which GetDefaultSkin and EndGUI read later, so it has to run
 * before them. EndGUI finishes layout and temporaries on the normal path, while
 * EndGUIFromException closes the pass and reports whether the exception was an ordinary exit
 * request. Hot control, keyboard control, clipboard and depth live on the native side and are
 * reached by internal calls, whereas per-control state objects are kept in a managed dictionary by
 * control ID. The end of the file describes the classes to the runtime and registers the module's
 * types.
 */
#include "Managed/Engine/IMGUIModule/GUIUtility.h"

#include <cstring>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUIAutoLayout.h"
#include "Managed/Engine/IMGUIModule/GUILayoutEntry.h"
#include "Managed/Engine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/Engine/IMGUIModule/GUIScrollGroup.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Zorbel/Api.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {

constexpr int32_t kLayoutEvent = static_cast<int32_t>(EventType::Layout);

// Needs s_SkinMode to be set already, because GetDefaultSkin passes it to the engine.
void ResetPassState() {
    // The pass starts with the default skin made current. Without one (the engine logs that it is missing) the pass
    // runs with no skin rather than raising in every OnGUI.
    Ref<GUISkin> skin = zorbel::As<GUISkin>(GUIUtility::GetDefaultSkin());
    if (OrvanEngine::Object::EngineObjectIsAlive(skin.Get()))
        GUI::ApplySkin(skin);
    else
        GUI::currentSkin = Ref<GUISkin>();
    // Clears the changed flag, so an edit made in an earlier pass is not reported by this one.
    ZORBEL_ICALL(void(bool), "OrvanEngine.GUI::set_changed(System.Boolean)")(false);
}

// The instance method of that name: the class's own methods of any access, then its bases' non-private ones.
const zorbel::Method* FindInstanceMethod(const zorbel::Class* c, const std::string& name) {
    // True just for the class the search starts from. A private method there is found, but a
    // private method of the same name in a base class is passed over and the search goes on.
    bool own = true;
    for (; c != nullptr; c = zorbel::ClassParent(c), own = false) {
        zorbel::Iter iter = nullptr;
        while (const zorbel::Method* m = zorbel::NextMethod(c, &iter)) {
            const uint32_t flags = zorbel::MethodFlags(m);
            // Names alone are compared, not parameters, so among overloads the first one the
            // runtime lists is taken. A method in a derived class hides its namesakes in the bases
            // because the walk goes upwards.
            if ((flags & zorbel::kStatic) != 0 || name != zorbel::MethodName(m)) continue;
            if (!own && (flags & zorbel::kAccessMask) == zorbel::kPrivate) continue;
            return m;
        }
    }
    return nullptr;
}

}  // namespace

void GUIUtility::BeginGUI(int32_t skinMode, int32_t ownerInstanceID, int32_t layoutType) {
    // Both values are stored before anything else, as the reset below already depends on the skin
    // mode and EndGUI needs the owner.
    s_SkinMode = skinMode;
    s_OwnerInstanceID = ownerInstanceID;
    ResetPassState();
    // A layoutType of 0 means the callback uses no automatic layout, so no layout state is
    // prepared for it.
    if (layoutType != 0) GUILayoutUtility::BeginOwnerLayout(ownerInstanceID);
}

void GUIUtility::EndGUI(int32_t layoutType) {
    // Declared before any step that can raise, so its destructor runs last on each way out: after
    // the temporaries are cleared on the normal path, or while an exception is passing through.
    struct ExitAlways {
        ~ExitAlways() { ZORBEL_ICALL(void(), "OrvanEngine.GUIUtility::Internal_ExitGUI()")(); }
    } exit;
    Ref<Event> current = Event::GetCurrent();
    if (zorbel::IsNull(current)) zorbel::RaiseNullReference();
    const int32_t type = static_cast<int32_t>(current->get_type());
    // Layout passes: 1 in the owner's area, 2 screen-sized.
    if (layoutType != 0 && type == kLayoutEvent) {
        // Sizes are worked out in the layout event alone. With layoutType 1 or 2 and a repaint
        // event, neither pass runs.
        if (layoutType == 2)
            GUILayoutUtility::RunScreenLayoutPass();
        else if (layoutType == 1)
            GUILayoutUtility::RunLayoutPass();
    }
    // These two steps do not depend on layoutType or the event type. Shared temporary contents are
    // dropped here, which is why a control must not hold on to one after the pass.
    GUILayoutUtility::SelectLayoutCache(s_OwnerInstanceID, false);
    GUIContent::ClearTemporaries();
}

bool GUIUtility::EndGUIFromException(Ref<System::Exception> exception) {
    // The native pass is closed before the exception is examined, so it ends for real errors as
    // well as for exit requests.
    ZORBEL_ICALL(void(), "OrvanEngine.GUIUtility::Internal_ExitGUI()")();
    return IsExitRequest(exception);
}

bool GUIUtility::EndContainerGUIFromException(Ref<System::Exception>) { return false; }

bool GUIUtility::ProcessEvent(int32_t, intptr_t) { return false; }

bool GUIUtility::IsExitRequest(Ref<System::Exception> exception) {
    // Reflection wraps what a callback raises, possibly more than once. A
    // TargetInvocationException around another one around an ExitGUISignal still counts as an exit
    // request. A wrapper with no inner exception ends the loop with null and gives false.
    while (!zorbel::IsNull(exception) && exception->klass_ == &System::TargetInvocationException::StaticClass())
        exception = exception->get_InnerException();
    return !zorbel::IsNull(exception) && exception->klass_ == &ExitGUISignal::StaticClass();
}

// The shorter overloads end here with hint 0 or an empty rectangle filled in. The rectangle goes
// to the native side by address, as the "_Injected" signature expects.
int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect rect) {
    using Native = int32_t(int32_t, int32_t, native::In);
    return ZORBEL_ICALL(Native, "OrvanEngine.GUIUtility::GetControlID_Injected(System.Int32,OrvanEngine.FocusType,OrvanEngine.Rect&)")(
        hint, static_cast<int32_t>(focus), &rect);
}

// The value is read from the engine each time, with no managed copy that could disagree with it.
int32_t GUIUtility::get_hotControl() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.GUIUtility::Internal_GetHotControl()")(); }
void GUIUtility::set_hotControl(int32_t value) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.GUIUtility::Internal_SetHotControl(System.Int32)")(value);
}
int32_t GUIUtility::get_keyboardControl() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.GUIUtility::Internal_GetKeyboardControl()")();
}
void GUIUtility::set_keyboardControl(int32_t value) {
    ZORBEL_ICALL(void(int32_t), "OrvanEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)")(value);
}
Ref<System::String> GUIUtility::get_systemCopyBuffer() {
    return ZORBEL_ICALL(native::Str(), "OrvanEngine.GUIUtility::get_systemCopyBuffer()")();
}
void GUIUtility::set_systemCopyBuffer(Ref<System::String> value) {
    ZORBEL_ICALL(void(native::Str), "OrvanEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value.Get());
}
float GUIUtility::get_pixelsPerPoint() { return ZORBEL_ICALL(float(), "OrvanEngine.GUIUtility::get_pixelsPerPoint()")(); }
int32_t GUIUtility::get_guiDepth() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.GUIUtility::get_guiDepth()")(); }
// The desktop text field sets this to true while it has the keyboard control.
void GUIUtility::set_textFieldInput(bool value) {
    ZORBEL_ICALL(void(bool), "OrvanEngine.GUIUtility::set_textFieldInput(System.Boolean)")(value);
}

Ref<System::Object> GUIUtility::GetDefaultSkin() {
    // Uses the mode of the latest BeginGUI, or 0 before the first one. The result is typed as a
    // plain object, so callers have to narrow it to a skin themselves.
    return Ref<System::Object>(ZORBEL_ICALL(native::Obj(int32_t), "OrvanEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)")(s_SkinMode));
}

// One object is kept per control ID, whatever its type. If ID 7 holds a TextEditor and another
// type is requested for 7, the editor and its caret are replaced, so a control should keep asking
// for the same type.
Ref<System::Object> GUIUtility::GetControlState(Ref<System::Type> type, int32_t controlID) {
    // The dictionary is made on first use, so no earlier set-up call is needed.
    if (zorbel::IsNull(s_ControlStateCache))
        s_ControlStateCache = zorbel::New<System::Collections::Generic::Dictionary<int32_t, Ref<System::Object>>>();
    Ref<System::Object> stored;
    const zorbel::Class* wanted = zorbel::IsNull(type) ? nullptr : type->class_;
    // The class must match exactly; a stored object of a derived class is not accepted.
    if (s_ControlStateCache->TryGetValue(controlID, stored) && !zorbel::IsNull(stored) && stored->klass_ == wanted)
        return stored;
    Ref<System::Object> made(zorbel::ObjectNew(wanted));
    if (zorbel::IsNull(made)) zorbel::RaiseNullReference();
    zorbel::Object* exception = nullptr;
    // ObjectNew does not run the constructor, so it is run here. Its exception comes back through
    // the out parameter and is raised again as a managed one.
    zorbel::RunDefaultCtor(made.Object(), &exception);
    if (exception != nullptr) zorbel::Raise(static_cast<System::Exception*>(exception));
    // Stored after the constructor has succeeded, so a failed one leaves the previous entry in
    // place and the next call tries again.
    s_ControlStateCache->set_Item(controlID, made);
    return made;
}

void GUIUtility::EnsureInsideGUIPass() {
    // The depth is above 0 while a pass is running, so 0 or less means the caller is outside
    // OnGUI.
    if (get_guiDepth() <= 0)
        zorbel::RaiseArgument("You can only call GUI functions from inside OnGUI.");
}

int32_t GUITargetAttribute::GetGUITargetAttrValue(Ref<System::Type> type, Ref<System::String> methodName) {
    // Each failure gives -1, the same value as the attribute's default mask. With all bits set it
    // selects every display, so a callback without the attribute is not restricted. A mask of 5
    // would select displays 0 and 2.
    if (zorbel::IsNull(type) || zorbel::IsNull(methodName)) return -1;
    const zorbel::Method* method = FindInstanceMethod(type->class_, methodName->ToUtf8());
    if (method == nullptr) return -1;
    for (size_t i = 0; i < zorbel::MethodAttributeCount(method); ++i) {
        if (zorbel::MethodAttributeClass(method, i) != &GUITargetAttribute::StaticClass()) continue;
        // The metadata holds just a description of the attribute; an instance has to be built
        // before its mask can be read.
        auto* attribute = static_cast<GUITargetAttribute*>(zorbel::NewMethodAttribute(method, i));
        return attribute != nullptr ? attribute->targetDisplayMask : -1;
    }
    return -1;
}

ZORBEL_CLASS_BEGIN(ExitGUISignal, "OrvanEngine", "ExitGUISignal", IMGUIModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (System::Exception::*)(), zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUITargetAttribute, "OrvanEngine", "GUITargetAttribute", IMGUIModuleImage)
    ZORBEL_FIELD(targetDisplayMask, zorbel::kAssembly)
    ZORBEL_METHOD(GetGUITargetAttrValue, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUIUtility, "OrvanEngine", "GUIUtility", IMGUIModuleImage)
    ZORBEL_STATIC_FIELD(s_SkinMode, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(s_OwnerInstanceID, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(s_ControlStateCache, zorbel::kPrivate)
    ZORBEL_METHOD(BeginGUI, zorbel::kAssembly)
    ZORBEL_METHOD(EndGUI, zorbel::kAssembly)
    ZORBEL_METHOD(EndGUIFromException, zorbel::kAssembly)
    ZORBEL_METHOD(EndContainerGUIFromException, zorbel::kAssembly)
    ZORBEL_METHOD(ProcessEvent, zorbel::kAssembly)
    ZORBEL_METHOD(MarkGUIChanged, zorbel::kAssembly)
    ZORBEL_METHOD(TakeCapture, zorbel::kAssembly)
    ZORBEL_METHOD(RemoveCapture, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(GetControlID, int32_t (*)(FocusType), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetControlID, int32_t (*)(int32_t, FocusType), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetControlID, int32_t (*)(int32_t, FocusType, Rect), zorbel::kPublic)
    ZORBEL_METHOD(get_hotControl, zorbel::kPublic)
    ZORBEL_METHOD(set_hotControl, zorbel::kPublic)
    ZORBEL_METHOD(get_keyboardControl, zorbel::kPublic)
    ZORBEL_METHOD(set_keyboardControl, zorbel::kPublic)
    ZORBEL_METHOD(get_systemCopyBuffer, zorbel::kPublic)
    ZORBEL_METHOD(set_systemCopyBuffer, zorbel::kPublic)
    ZORBEL_METHOD(get_pixelsPerPoint, zorbel::kPublic)
    ZORBEL_METHOD(get_guiDepth, zorbel::kAssembly)
    ZORBEL_METHOD(set_textFieldInput, zorbel::kAssembly)
    ZORBEL_METHOD(GetDefaultSkin, zorbel::kAssembly)
    ZORBEL_METHOD(GetControlState, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_IMAGE(IMGUIModuleImage, "OrvanEngine.IMGUIModule.dll", "OrvanEngine.IMGUIModule")

void RegisterIMGUIModuleImage(zorbel::ImageBuilder& b) {
    // Lists the module's enums and classes for the image, including those defined in other files.
    // The three classes described above are added here too, since describing a class and adding it
    // to the image are separate steps.
    b.Add<EventType>();
    b.Add<EventModifiers>();
    b.Add<FocusType>();
    b.Add<KeyCode>();
    b.Add<Event>();
    b.Add<GUIUtility>();
    b.Add<GUITargetAttribute>();
    b.Add<ExitGUISignal>();
    b.Add<GUIContent>();
    b.Add<GUIStyleState>();
    b.Add<GUISettings>();
    b.Add<GUIStyle>();
    b.Add<LayoutOption>();
    b.Add<GUILayoutEntry>();
    b.Add<GUILayoutGroup>();
    b.Add<GUIScrollGroup>();
    b.Add<WordWrapEntry>();
    b.Add<GUILayoutUtility>();
    b.Add<GUISkin>();
    b.Add<GUI>();
    b.Add<GUIClip>();
    b.Add<TextEditor>();
    b.Add<GUIAutoLayout>();
}

}  // namespace Managed::OrvanEngine
