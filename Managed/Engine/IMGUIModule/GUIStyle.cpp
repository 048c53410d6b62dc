/*
 * Gives managed code access to GUI styles whose data lives in native records: a style holds the
 * record's pointer, and its properties, measuring and drawing go through internal calls found by
 * signature string. State and offset wrappers point into the style's record and keep a reference
 * to the style, so the record outlives them. GUIContent carries the text, image and tooltip to be
 * measured or drawn, with a few shared instances for short use. The cursor and selection overloads
 * add colours from one shared GUISettings object, which may only be asked for inside a GUI pass.
 */
#include "Managed/Engine/IMGUIModule/GUIStyle.h"

#include <cmath>
#include <utility>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {
using native::In;
using native::Obj;
using native::Out;
using native::Str;

// These numbers are shared with the native side: the state and offset values are passed as indexes
// to GetStyleStatePtr and GetRectOffsetPtr, and kImageOnly is compared with what get_imagePosition
// returns. Changing one here alone would select a different part of the record.
constexpr int32_t kImageOnly = 2;
constexpr int32_t kNormalState = 0;
constexpr int32_t kOnNormalState = 4;
constexpr int32_t kBorderOffset = 0;
constexpr int32_t kMarginOffset = 1;
constexpr int32_t kPaddingOffset = 2;

Obj ContentArg(Ref<GUIContent> content) { return content.Object(); }

// Having no current event counts as not repainting, so callers need no null check of their own.
bool IsRepaint(Ref<Event> current) { return !zorbel::IsNull(current) && current->get_type() == EventType::Repaint; }
}  // namespace

// GUIContent

void GUIContent::ctor() {
    // Text and tooltip start as empty strings, not null. The longer constructors chain down to
    // this one and then overwrite only the fields they were given, so a null passed to them does
    // replace the empty string.
    System::Object::ctor();
    m_Text = System::String::FromUtf8("");
    m_Tooltip = System::String::FromUtf8("");
}

void GUIContent::ctor(Ref<System::String> text) {
    ctor();
    m_Text = text;
}

void GUIContent::ctor(Ref<System::String> text, Ref<Texture> image) {
    ctor(text);
    m_Image = image;
}

void GUIContent::ctor(Ref<System::String> text, Ref<Texture> image, Ref<System::String> tooltip) {
    ctor(text, image);
    m_Tooltip = tooltip;
}

namespace {
// Takes the static slot by reference so that the instance made on first use stays there and is
// reused by later calls.
Ref<GUIContent> Temporary(Ref<GUIContent>& slot) {
    if (zorbel::IsNull(slot)) slot = zorbel::New<GUIContent>();
    return slot;
}
}  // namespace

// Every call returns the same object. After a call with "A" and then one with "B", both results
// read "B", so the result must be used before the next call and not be kept. This avoids
// allocating a content object for each plain text.
Ref<GUIContent> GUIContent::TempWithText(Ref<System::String> text) {
    Ref<GUIContent> content = Temporary(s_Text);
    content->m_Text = text;
    // The tooltip is reset because the previous user of the shared object may have left one
    // behind.
    content->m_Tooltip = System::String::FromUtf8("");
    return content;
}

// Drops the references to texts and textures, so that the shared instances do not keep them alive.
// The texts become null here, unlike the empty string that the constructor sets. An instance that
// does not exist yet is made first.
void GUIContent::ClearTemporaries() {
    Ref<System::String> empty = System::String::Empty();
    Ref<GUIContent> text = Temporary(s_Text);
    text->m_Text = Ref<System::String>();
    text->m_Tooltip = empty;
    Ref<GUIContent> image = Temporary(s_Image);
    image->m_Image = Ref<Texture>();
    image->m_Tooltip = empty;
    Ref<GUIContent> both = Temporary(s_TextImage);
    both->m_Text = Ref<System::String>();
    both->m_Image = Ref<Texture>();
}

// Copies the references, so both contents share one texture, while a later change of a field in
// one does not show in the other. The source is read at once and must not be null.
void GUIContent::ctor(Ref<GUIContent> source) {
    System::Object::ctor();
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

// All callers share this instance, so setting a text or image on it would show up wherever an
// empty content is used.
Ref<GUIContent> GUIContent::get_none() {
    if (zorbel::IsNull(s_None)) s_None = zorbel::New<GUIContent>();
    return s_None;
}

// GUIStyleState

void GUIStyleState::ctor() {
    // Without a source style this state owns the record that Init returns, and Finalize frees it.
    System::Object::ctor();
    m_Ptr.value = ZORBEL_ICALL(intptr_t(), "OrvanEngine.GUIStyleState::Init()")();
}

// Wraps a record that belongs to a style. The reference to the style does two jobs: it keeps the
// record alive while the state is in use, and it tells Finalize not to free the pointer.
void GUIStyleState::ctor(Ref<GUIStyle> style, System::IntPtr source) {
    System::Object::ctor();
    m_SourceStyle = style;
    m_Ptr = source;
}

void GUIStyleState::set_background(Ref<Texture2D> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.GUIStyleState::set_background(OrvanEngine.Texture2D)")(this, value.Get());
}

void GUIStyleState::set_textColor(Color value) {
    // The colour is passed by address, as the native signature with "&" asks. The address is that
    // of the parameter, valid only during the call.
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.GUIStyleState::set_textColor_Injected(OrvanEngine.Color&)")(this, &value);
}

void GUIStyleState::Finalize() {
    // Declared first so that the base finalizer runs when the scope is left, even if the native
    // cleanup raises an exception.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    // A state inside a style's record is the style's to free.
    if (zorbel::IsNull(m_SourceStyle) && m_Ptr.value != 0) ZORBEL_ICALL(void(Obj), "OrvanEngine.GUIStyleState::Cleanup()")(this);
    // Clearing the pointer keeps a second run from freeing the same record again.
    m_Ptr.value = 0;
}

// GUISettings

void GUISettings::ctor() {
    System::Object::ctor();
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // A negative speed means "use the engine's value", which get_cursorFlashSpeed then asks for.
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

float GUISettings::get_cursorFlashSpeed() {
    // Zero counts as a set value and is returned, which CursorColor reads as a cursor that does
    // not flash. The default of -1 falls through to the engine.
    if (m_CursorFlashSpeed >= 0.0f) return m_CursorFlashSpeed;
    return ZORBEL_ICALL(float(), "OrvanEngine.GUISettings::Internal_GetCursorFlashSpeed()")();
}

// GUIStyle

void GUIStyle::ctor() {
    System::Object::ctor();
    // The native side makes the record for this object and returns its address. The style owns it
    // until Finalize.
    m_Ptr.value = ZORBEL_ICALL(intptr_t(Obj), "OrvanEngine.GUIStyle::Internal_Create(OrvanEngine.GUIStyle)")(this);
}

void GUIStyle::Finalize() {
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    // The pointer is taken and the field zeroed in one step before the record is destroyed, so
    // neither a second run nor a failure in the call can lead to a double free.
    const intptr_t ptr = std::exchange(m_Ptr.value, 0);
    if (ptr != 0) ZORBEL_ICALL(void(intptr_t), "OrvanEngine.GUIStyle::Internal_Destroy(System.IntPtr)")(ptr);
}

// None of these properties is cached here: each read or write goes to the native record. The C++
// function type and the signature string must describe the same native method, since the compiler
// cannot check one against the other.
Ref<System::String> GUIStyle::get_name() { return ZORBEL_ICALL(Str(Obj), "OrvanEngine.GUIStyle::get_name()")(this); }
void GUIStyle::set_name(Ref<System::String> value) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.GUIStyle::set_name(System.String)")(this, value.Get());
}
Ref<Font> GUIStyle::get_font() { return native::Result<Font>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.GUIStyle::get_font()")(this)); }
int32_t GUIStyle::get_imagePosition() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.GUIStyle::get_imagePosition()")(this); }
bool GUIStyle::get_wordWrap() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.GUIStyle::get_wordWrap()")(this); }
// A struct result comes back through an out pointer to a local, which starts at zero.
Vector2 GUIStyle::get_contentOffset() {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.GUIStyle::get_contentOffset_Injected(OrvanEngine.Vector2&)")(this, &value);
    return value;
}
void GUIStyle::set_contentOffset(Vector2 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.GUIStyle::set_contentOffset_Injected(OrvanEngine.Vector2&)")(this, &value);
}
void GUIStyle::set_Internal_clipOffset(Vector2 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.GUIStyle::set_Internal_clipOffset_Injected(OrvanEngine.Vector2&)")(this, &value);
}
float GUIStyle::get_fixedWidth() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.GUIStyle::get_fixedWidth()")(this); }
float GUIStyle::get_fixedHeight() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.GUIStyle::get_fixedHeight()")(this); }
bool GUIStyle::get_stretchWidth() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.GUIStyle::get_stretchWidth()")(this); }
void GUIStyle::set_stretchWidth(bool value) { ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.GUIStyle::set_stretchWidth(System.Boolean)")(this, value); }
bool GUIStyle::get_stretchHeight() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.GUIStyle::get_stretchHeight()")(this); }
void GUIStyle::set_stretchHeight(bool value) { ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.GUIStyle::set_stretchHeight(System.Boolean)")(this, value); }

namespace {
// Asks for the address of one state inside the style's record and wraps it with the style as its
// source, so the wrapper does not own it.
Ref<GUIStyleState> StateWrapper(GUIStyle* style, int32_t index) {
    const intptr_t state = ZORBEL_ICALL(intptr_t(Obj, int32_t), "OrvanEngine.GUIStyle::GetStyleStatePtr(System.Int32)")(style, index);
    return zorbel::New<GUIStyleState>(Ref<GUIStyle>(style), System::IntPtr{state});
}
}  // namespace

// The wrapper is made once and kept, so repeated calls return the same object. It points into the
// record itself, so setting a text colour through it changes this style at once; GUISkin colours
// its error style this way.
Ref<GUIStyleState> GUIStyle::get_normal() {
    if (zorbel::IsNull(m_Normal)) m_Normal = StateWrapper(this, kNormalState);
    return m_Normal;
}

Ref<GUIStyleState> GUIStyle::get_onNormal() {
    if (zorbel::IsNull(m_OnNormal)) m_OnNormal = StateWrapper(this, kOnNormalState);
    return m_OnNormal;
}

namespace {
// Works as StateWrapper does, for the border, margin and padding: the style is passed along as the
// owner of the memory behind the offsets.
Ref<RectOffset> OffsetWrapper(GUIStyle* style, int32_t index) {
    const intptr_t offset = ZORBEL_ICALL(intptr_t(Obj, int32_t), "OrvanEngine.GUIStyle::GetRectOffsetPtr(System.Int32)")(style, index);
    return zorbel::New<RectOffset>(Ref<System::Object>(style), System::IntPtr{offset});
}
}  // namespace

// The three offset getters keep their wrapper after the first call, and edits made through it go
// straight to the style's record.
Ref<RectOffset> GUIStyle::get_border() {
    if (zorbel::IsNull(m_Border)) m_Border = OffsetWrapper(this, kBorderOffset);
    return m_Border;
}

Ref<RectOffset> GUIStyle::get_margin() {
    if (zorbel::IsNull(m_Margin)) m_Margin = OffsetWrapper(this, kMarginOffset);
    return m_Margin;
}

Ref<RectOffset> GUIStyle::get_padding() {
    if (zorbel::IsNull(m_Padding)) m_Padding = OffsetWrapper(this, kPaddingOffset);
    return m_Padding;
}

float GUIStyle::get_lineHeight() {
    // This call takes the record's address and not the managed object. A native height of 12.5
    // gives 12 and one of 13.5 gives 14, where std::round would give 13 and 14.
    const float height = ZORBEL_ICALL(float(intptr_t), "OrvanEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)")(m_Ptr.value);
    // The default rounding mode: halves go to the even neighbour.
    return std::nearbyint(height);
}

// A fixed height of 0 means that none is set. All three conditions are needed: with a fixed height
// of 20 the width no longer matters, without wrapping the lines do not change, and an image alone
// has no text to wrap.
bool GUIStyle::get_heightDependsOnWidth() { return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != kImageOnly; }

// Shared by all callers, so it must not be modified for the sake of one control.
Ref<GUIStyle> GUIStyle::get_none() {
    if (zorbel::IsNull(s_None)) s_None = zorbel::New<GUIStyle>();
    return s_None;
}

// The setting is shared by all styles and not tied to one instance. GUISkin calls this when a skin
// becomes current and when the current skin's font changes.
void GUIStyle::SetDefaultFont(Ref<Font> font) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.GUIStyle::SetDefaultFont(OrvanEngine.Font)")(font.Object());
}

void GUIStyle::SetMouseTooltip(Ref<System::String> tooltip, Rect screenRect) {
    ZORBEL_ICALL(void(Str, In), "OrvanEngine.GUIStyle::SetMouseTooltip_Injected(System.String,OrvanEngine.Rect&)")(tooltip.Get(), &screenRect);
}

// The native call takes the four flags in the order hover, active, on, keyboard focus. They are
// all bool, so a swapped pair would compile and draw the wrong state.
void GUIStyle::Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) {
    ZORBEL_ICALL(void(Obj, In, Obj, bool, bool, bool, bool),
        "OrvanEngine.GUIStyle::Internal_Draw_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Boolean,System.Boolean,System.Boolean,System."
        "Boolean)")(this, &position, ContentArg(content), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID) { Draw(position, content, controlID, false); }

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on) {
    // -1 names no control: the flags alone decide.
    if (controlID == -1) {
        // Hover, active and focus are passed as false, so only the caller's on flag can change the
        // look.
        Draw(position, content, false, false, on, false);
        return;
    }
    // For a real control only its number and the on flag are handed over; hover, active and focus
    // are not worked out here.
    ZORBEL_ICALL(void(Obj, In, Obj, int32_t, bool),
        "OrvanEngine.GUIStyle::Internal_Draw2_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Int32,System.Boolean)")(
        this, &position, ContentArg(content), controlID, on);
}

// The check comes first, so a call outside a GUI pass is caught before anything is made. The
// settings are created once with the constructor's defaults and serve all styles; they are a
// different object from a skin's m_Settings.
Ref<GUISettings> GUIStyle::CurrentSettings() {
    GUIUtility::EnsureInsideGUIPass();
    if (zorbel::IsNull(s_Settings)) s_Settings = zorbel::New<GUISettings>();
    return s_Settings;
}

// The cursor shows during the first half of each period. With a period of 1 second, 2.3 seconds
// since the offset leave 0.3 and it is visible, while 2.7 leave 0.7 and it is hidden. A period of
// 0 must be tested first, as it would otherwise be a divisor. A hidden cursor is a fully
// transparent colour, so callers draw it in either case.
Color GUIStyle::CursorColor() {
    Ref<GUISettings> settings = CurrentSettings();
    const float period = settings->get_cursorFlashSpeed();
    const float since = Time::get_realtimeSinceStartup() - ZORBEL_ICALL(float(), "OrvanEngine.GUIStyle::Internal_GetCursorFlashOffset()")();
    const bool visible = period == 0.0f || std::fmod(since, period) / period < 0.5f;
    return visible ? settings->get_cursorColor() : Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void GUIStyle::DrawCursor(Rect position, Ref<GUIContent> content, int32_t, int32_t character) {
    // Leaving early also skips CursorColor, and with it the demand to be inside a GUI pass.
    if (!IsRepaint(Event::GetCurrent())) return;
    Color color = CursorColor();
    ZORBEL_ICALL(void(Obj, In, Obj, int32_t, In),
        "OrvanEngine.GUIStyle::Internal_DrawCursor_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Int32,OrvanEngine.Color&)")(
        this, &position, ContentArg(content), character, &color);
}

// The other selection overloads end here, each filling in some of the arguments: from a control
// number to flags, then from the settings to a selection colour.
void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, bool isActive, bool hasKeyboardFocus, int32_t first, int32_t last,
    bool composition, Color selectionColor) {
    Color cursorColor = CursorColor();
    Ref<Event> current = Event::GetCurrent();
    // Without a current event there is no mouse position, and the text is drawn as not hovered.
    const bool hover = !zorbel::IsNull(current) && position.Contains(current->get_mousePosition());
    // The argument order differs from this method's own: composition goes before first and last.
    // The literal false stands in the place of the on flag.
    ZORBEL_ICALL(void(Obj, In, Obj, bool, bool, bool, bool, bool, int32_t, int32_t, In, In),
        "OrvanEngine.GUIStyle::Internal_DrawWithTextSelection_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Boolean,System.Boolean,"
        "System.Boolean,System.Boolean,System.Boolean,System.Int32,System.Int32,OrvanEngine.Color&,OrvanEngine.Color&)")(
        this, &position, ContentArg(content), hover, isActive, false, hasKeyboardFocus, composition, first, last, &cursorColor, &selectionColor);
}

void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, bool isActive, bool hasKeyboardFocus, int32_t first, int32_t last,
    bool composition) {
    DrawWithTextSelection(position, content, isActive, hasKeyboardFocus, first, last, composition, CurrentSettings()->get_selectionColor());
}

void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t first, int32_t last, bool composition) {
    // Derives the flags from the shared GUI state: the control is active while it is the hot one,
    // and focused while it has the keyboard, unless s_DrawKeyboardFocus is off.
    const bool active = controlID == GUIUtility::get_hotControl();
    const bool focus = controlID == GUIUtility::get_keyboardControl() && s_DrawKeyboardFocus;
    DrawWithTextSelection(position, content, active, focus, first, last, composition);
}

void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t first, int32_t last) {
    DrawWithTextSelection(position, content, controlID, first, last, false);
}

// Goes from a character index to a point, and GetCursorStringIndex goes from a point back to an
// index. Both need the same rectangle and content that the text is drawn with, because the layout
// depends on them.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t index) {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, In, Obj, int32_t, Out),
        "OrvanEngine.GUIStyle::Internal_GetCursorPixelPosition_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Int32,OrvanEngine."
        "Vector2&)")(this, &position, ContentArg(content), index, &value);
    return value;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, Ref<GUIContent> content, Vector2 point) {
    return ZORBEL_ICALL(int32_t(Obj, In, Obj, In),
        "OrvanEngine.GUIStyle::Internal_GetCursorStringIndex_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,OrvanEngine.Vector2&)")(
        this, &position, ContentArg(content), &point);
}

Vector2 GUIStyle::CalcSize(Ref<GUIContent> content) {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, Obj, Out), "OrvanEngine.GUIStyle::Internal_CalcSize_Injected(OrvanEngine.GUIContent,OrvanEngine.Vector2&)")(
        this, ContentArg(content), &value);
    return value;
}

Vector2 GUIStyle::CalcSizeWithConstraints(Ref<GUIContent> content, Vector2 constraints) {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, Obj, In, Out),
        "OrvanEngine.GUIStyle::Internal_CalcSizeWithConstraints_Injected(OrvanEngine.GUIContent,OrvanEngine.Vector2&,OrvanEngine.Vector2&)")(
        this, ContentArg(content), &constraints, &value);
    return value;
}

// Needs the final width, so a layout has to settle widths before it asks for heights wherever
// get_heightDependsOnWidth is true.
float GUIStyle::CalcHeight(Ref<GUIContent> content, float width) {
    return ZORBEL_ICALL(float(Obj, Obj, float), "OrvanEngine.GUIStyle::Internal_CalcHeight(OrvanEngine.GUIContent,System.Single)")(
        this, ContentArg(content), width);
}

// The native call packs both widths into one vector, the minimum in x and the maximum in y: (40,
// 120) gives a minWidth of 40 and a maxWidth of 120.
void GUIStyle::CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth) {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, Obj, Out), "OrvanEngine.GUIStyle::Internal_CalcMinMaxWidth_Injected(OrvanEngine.GUIContent,OrvanEngine.Vector2&)")(
        this, ContentArg(content), &value);
    minWidth = value.x;
    maxWidth = value.y;
}

// Slot 2 of a skin prints as GUIStyle 'button' once the skin has named its styles. Concat treats a
// null name as empty.
Ref<System::String> GUIStyle::ToString() {
    return System::String::Concat(System::String::FromUtf8("GUIStyle '"), System::String::Concat(get_name(), System::String::FromUtf8("'")));
}

// Constructors are registered with an explicit signature because the name ctor is overloaded, and
// the name alone would not say which one is meant.
ZORBEL_CLASS_BEGIN(GUIContent, "OrvanEngine", "GUIContent", IMGUIModuleImage)
    ZORBEL_FIELD(m_Text, zorbel::kPrivate)
    ZORBEL_FIELD(m_Image, zorbel::kPrivate)
    ZORBEL_FIELD(m_Tooltip, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_None, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Text, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Image, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_TextImage, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>, Ref<Texture>, Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD(get_tooltip, zorbel::kPublic)
    ZORBEL_METHOD(set_tooltip, zorbel::kPublic)
    ZORBEL_METHOD(set_image, zorbel::kPublic)
    ZORBEL_METHOD(TempWithText, zorbel::kAssembly)
    ZORBEL_METHOD(ClearTemporaries, zorbel::kAssembly)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<GUIContent>), zorbel::kPublic)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
    ZORBEL_METHOD(get_none, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUIStyleState, "OrvanEngine", "GUIStyleState", IMGUIModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_FIELD(m_SourceStyle, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(set_background, zorbel::kPublic)
    ZORBEL_METHOD(set_textColor, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUISettings, "OrvanEngine", "GUISettings", IMGUIModuleImage)
    ZORBEL_FIELD(m_DoubleClickSelectsWord, zorbel::kPrivate)
    ZORBEL_FIELD(m_TripleClickSelectsLine, zorbel::kPrivate)
    ZORBEL_FIELD(m_CursorColor, zorbel::kPrivate)
    ZORBEL_FIELD(m_CursorFlashSpeed, zorbel::kPrivate)
    ZORBEL_FIELD(m_SelectionColor, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(get_cursorFlashSpeed, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUIStyle, "OrvanEngine", "GUIStyle", IMGUIModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_FIELD(m_Normal, zorbel::kPrivate)
    ZORBEL_FIELD(m_OnNormal, zorbel::kPrivate)
    ZORBEL_FIELD(m_Padding, zorbel::kPrivate)
    ZORBEL_FIELD(m_Margin, zorbel::kPrivate)
    ZORBEL_FIELD(m_Border, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_DrawKeyboardFocus, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(s_None, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_Settings, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(get_name, zorbel::kPublic)
    ZORBEL_METHOD(set_name, zorbel::kPublic)
    ZORBEL_METHOD(get_normal, zorbel::kPublic)
    ZORBEL_METHOD(get_onNormal, zorbel::kPublic)
    ZORBEL_METHOD(get_padding, zorbel::kPublic)
    ZORBEL_METHOD(get_margin, zorbel::kPublic)
    ZORBEL_METHOD(get_border, zorbel::kPublic)
    ZORBEL_METHOD(get_lineHeight, zorbel::kPublic)
    ZORBEL_METHOD(CalcSize, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
