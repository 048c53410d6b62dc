// The text field's settings, content kinds, value assignment, character filter, notifications, layout sizes,
// lifecycle and registration.
#include "Managed/UI/UiInputField.h"

#include <algorithm>
#include <string>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/UI/UiCaseMapping.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiPropertyHelpers.h"
#include "Managed/UI/UiText.h"

namespace Managed::OrvanEngine::UI {

namespace input_field_detail {
// Removed from every assigned value, and the line breaks also from values of one-line fields.
inline constexpr char16_t kRemovedEverywhere = u'\0';
// The number filter compares against this fixed character, so a comma is refused as a decimal
// separator whatever the user's locale.
inline constexpr char16_t kDecimalPoint = u'.';
inline constexpr char16_t kApostrophe = u'\'';
// ASCII ranges alone count here, so accented letters and non-Latin digits are refused by the
// filter that relies on it.
inline bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}
// The at sign and the full stop are left out on purpose: the mail filter handles them in separate
// branches because they carry extra conditions.
inline constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";

}  // namespace input_field_detail

namespace ifd = input_field_detail;

// Sets the defaults before the base constructor runs. The closing overflow call does nothing while
// no text view is set; SetTextView repeats it when one arrives.
void UiInputField::ctor() {
    maskChar = u'*';
    caretTint = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    selectionTint = Color{168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f};
    value = System::String::Empty();
    textBeforeEdit = System::String::Empty();
    blinkRate = 0.85f;
    caretThickness = 1;
    endEditEvent = zorbel::New<InputFieldTextEvent>();
    valueChangedEvent = zorbel::New<InputFieldTextEvent>();
    UiSelectable::ctor();
    ApplyOverflowMode();
}

// --- settings ---------------------------------------------------------------------------------------------------

void UiInputField::BecomeUserDefined() {
    // Writes the field directly instead of going through SetContentKind, so the other settings
    // stay exactly as the caller has just left them.
    if (contentKind != InputContentKind::UserDefined) contentKind = InputContentKind::UserDefined;
}

// Keeps the current preset when it is one of the two given kinds, and otherwise falls back to
// UserDefined.
void UiInputField::BecomeUserDefinedUnless(InputContentKind a, InputContentKind b) {
    if (contentKind != a && contentKind != b) BecomeUserDefined();
}

// A preset overwrites entry kind, keyboard kind and filter, and for most kinds the line mode too.
// The current value is not filtered again; the new rules take effect at the next assignment.
void UiInputField::SetContentKind(InputContentKind v) {
    if (SetIfChanged(contentKind, v)) ApplyContentKind();
}

// PlainText and AutoCorrected survive this change because their presets leave the line mode open.
// MailAddress, for example, demands one line, so switching it to a multi-line mode makes the field
// UserDefined. Line breaks already in the value stay until the next assignment.
void UiInputField::SetLineMode(InputLineMode v) {
    if (!SetIfChanged(lineMode, v)) return;
    BecomeUserDefinedUnless(InputContentKind::PlainText, InputContentKind::AutoCorrected);
    ApplyOverflowMode();
}

// Unlike the line mode, the entry kind is fixed by each preset, so a change here drops whichever
// preset was active.
void UiInputField::SetEntryKind(InputEntryKind v) {
    if (SetIfChanged(entryKind, v)) BecomeUserDefined();
}

void UiInputField::SetKeyboardKind(int32_t v) {
    if (SetIfChanged(keyboardKind, v)) BecomeUserDefined();
}

void UiInputField::SetFilter(CharFilter v) {
    if (SetIfChanged(charFilter, v)) BecomeUserDefined();
}

// Negative limits are stored as 0, which AssignText reads as no limit. A value that is already
// longer is not cut here. When the stored limit stays the same, for example -5 given while it is
// 0, the method returns before the label or keyboard is touched.
void UiInputField::SetMaxChars(int32_t v) {
    if (!SetIfChanged(maxChars, std::max(0, v))) return;
    RefreshLabel();
    // The keyboard hears the value as given, not the raised one.
    if (!zorbel::IsNull(keyboard)) keyboard->set_characterLimit(v);
}

void UiInputField::SetMaskChar(char16_t v) {
    if (SetIfChanged(maskChar, v)) RefreshLabel();
}

// The blink is restarted only while the field has focus; otherwise the new rate is just stored.
void UiInputField::SetBlinkRate(float v) {
    if (SetIfChanged(blinkRate, v) && focused) StartBlinking();
}

void UiInputField::SetCaretThickness(int32_t v) {
    if (SetIfChanged(caretThickness, v)) MarkCaretDirty();
}

void UiInputField::SetCaretTint(Color v) {
    if (SetIfChanged(caretTint, v)) MarkCaretDirty();
}

void UiInputField::SetUseCaretTint(bool v) {
    if (useCaretTint == v) return;
    useCaretTint = v;
    MarkCaretDirty();
}

void UiInputField::SetSelectionTint(Color v) {
    if (SetIfChanged(selectionTint, v)) MarkCaretDirty();
}

// Returns early only when the engine comparison finds the views equal and both references also
// agree on being null. Otherwise the order matters: listeners must leave the old view before the
// field is overwritten, since RemoveViewListeners works on the current textView.
void UiInputField::SetTextView(Ref<UiText> view) {
    if (Object::EngineObjectCompare(Ref<Object>(textView.Get()), Ref<Object>(view.Get())) &&
        zorbel::IsNull(textView) == zorbel::IsNull(view))
        return;
    RemoveViewListeners();
    textView = view;
    ApplyOverflowMode();
    AddViewListeners();
}

// The three delegates are bound once and then kept, so RemoveViewListeners can hand back the same
// objects that were added, even after the view has been exchanged.
void UiInputField::AddViewListeners() {
    if (zorbel::IsNull(textView)) return;
    if (zorbel::IsNull(caretDirtyListener)) {
        caretDirtyListener = Events::EventAction<>::Bind<&UiInputField::MarkCaretDirty>(this);
        labelListener = Events::EventAction<>::Bind<&UiInputField::RefreshLabel>(this);
        materialListener = Events::EventAction<>::Bind<&UiInputField::RefreshCaretMaterial>(this);
    }
    // Changed vertices trigger two reactions, the caret redraw and the label refresh, while a
    // changed material concerns just the caret.
    textView->AddVerticesDirtyListener(caretDirtyListener);
    textView->AddVerticesDirtyListener(labelListener);
    textView->AddMaterialDirtyListener(materialListener);
}

// If the first delegate was never bound, nothing was ever added, so there is nothing to take off.
void UiInputField::RemoveViewListeners() {
    if (zorbel::IsNull(textView) || zorbel::IsNull(caretDirtyListener)) return;
    textView->RemoveVerticesDirtyListener(caretDirtyListener);
    textView->RemoveVerticesDirtyListener(labelListener);
    textView->RemoveMaterialDirtyListener(materialListener);
}

// Copies the preset of the current content kind into the separate settings. It writes the fields
// directly because the setters would turn contentKind into UserDefined halfway through.
void UiInputField::ApplyContentKind() {
    auto set = [this](InputLineMode* line, InputEntryKind entry, int32_t keys, CharFilter filter) {
        // A null line pointer means that the preset accepts both one-line and multi-line fields,
        // so the present line mode is kept.
        if (line != nullptr) lineMode = *line;
        entryKind = entry;
        keyboardKind = keys;
        charFilter = filter;
    };
    // The mode is held in a local variable because the lambda takes a pointer, which lets null
    // stand for no change.
    InputLineMode one = InputLineMode::OneLine;
    switch (contentKind) {
        case InputContentKind::PlainText: set(nullptr, InputEntryKind::PlainEntry, 0, CharFilter::NoFilter); break;
        case InputContentKind::AutoCorrected: set(nullptr, InputEntryKind::AutoCorrectEntry, 0, CharFilter::NoFilter); break;
        case InputContentKind::WholeNumber: set(&one, InputEntryKind::PlainEntry, 4, CharFilter::IntegerFilter); break;
        case InputContentKind::DecimalNumber: set(&one, InputEntryKind::PlainEntry, 2, CharFilter::DecimalFilter); break;
        case InputContentKind::LettersAndDigits: set(&one, InputEntryKind::PlainEntry, 1, CharFilter::AlphanumericFilter); break;
        case InputContentKind::PersonName: set(&one, InputEntryKind::PlainEntry, 6, CharFilter::NameFilter); break;
        case InputContentKind::MailAddress: set(&one, InputEntryKind::PlainEntry, 7, CharFilter::EmailFilter); break;
        case InputContentKind::Secret: set(&one, InputEntryKind::HiddenEntry, 0, CharFilter::NoFilter); break;
        case InputContentKind::SecretDigits: set(&one, InputEntryKind::HiddenEntry, 4, CharFilter::IntegerFilter); break;
        // UserDefined arrives here and keeps all four settings as they are.
        default: break;
    }
    ApplyOverflowMode();
}

// Must run after a change of line mode or view, because the wrapping is stored in the text view
// and not in this field. Multi-line text wraps at the view's width; one-line text runs past it.
void UiInputField::ApplyOverflowMode() {
    if (zorbel::IsNull(textView)) return;
    textView->SetWidthMode(IsMultiLine() ? WidthMode::Wrap : WidthMode::Overflow);
}

// --- queries ----------------------------------------------------------------------------------------------------

Color UiInputField::CaretColour() {
    // The field's own tint also serves as the fallback when there is no text view to borrow a
    // colour from.
    if (useCaretTint || zorbel::IsNull(textView)) return caretTint;
    return textView->Tint();
}

namespace input_field_detail {
// These platform numbers decide how the system keyboard and the caret behave in the queries below.
bool IsTouchPlatform(int32_t platform) { return platform == 8 || platform == 11 || platform == 31; }
int32_t Platform() { return static_cast<int32_t>(Application::get_platform()); }
}  // namespace input_field_detail

// The hideSystemInput setting has an effect on touch platforms alone; elsewhere the answer is true
// whatever it holds.
bool UiInputField::HidesSystemInput() { return ifd::IsTouchPlatform(ifd::Platform()) ? hideSystemInput : true; }
// Platform 31 is the exception: it counts as a touch platform, yet selecting the field there does
// not activate it.
bool UiInputField::ActivatesOnSelect() { return ifd::Platform() != 31; }
bool UiInputField::DrawsNoCaretOnPlatform() { return ifd::IsTouchPlatform(ifd::Platform()); }

// Counts UTF-16 units, as the character limit and the caret indices do, so a character stored as a
// surrogate pair counts as two. A null value has length 0.
int32_t UiInputField::ValueLength() { return zorbel::IsNull(value) ? 0 : value->get_Length(); }

// --- assignment and filtering -----------------------------------------------------------------------------------

void UiInputField::AssignText(Ref<System::String> v) {
    // An equal value ends here without an event or a keyboard update. The comparison uses the raw
    // input: giving "ab\n" to a one-line field that holds "ab" gets past it, and listeners are
    // notified although the cleaned value is again "ab".
    if (System::String::Equals(v, value)) return;
    // The fixed literal goes from every value, the line breaks from one-line ones, in one pass.
    const std::u16string_view given = zorbel::IsNull(v) ? std::u16string_view() : v->View();
    // Both carriage return and line feed are dropped from one-line values without a space in their
    // place, so "a\r\nb" becomes "ab".
    const bool oneLine = lineMode == InputLineMode::OneLine;
    std::u16string s;
    s.reserve(given.size());
    for (char16_t c : given)
        if (c != ifd::kRemovedEverywhere && !(oneLine && (c == u'\n' || c == u'\r'))) s.push_back(c);
    // Without a hook or filter the cleaned text is simply cut to the limit: "hello" with a limit
    // of 3 gives "hel". The caret indices are left alone here and clamped further down.
    if (zorbel::IsNull(validateHook) && charFilter == CharFilter::NoFilter) {
        if (maxChars > 0 && static_cast<int32_t>(s.size()) > maxChars) s.resize(static_cast<size_t>(maxChars));
        value = System::String::New(s);
    } else {
        // The value starts empty because the hook is passed the text accepted so far, not the old
        // content.
        value = System::String::Empty();
        // Both indices go to the end of the unfiltered text. This keeps the previous selection
        // from influencing the number filters, which treat an index of 0 as permission for a minus
        // sign. ClampIndicesToValue pulls them back once the final length is known.
        anchorIndex = focusIndex = static_cast<int32_t>(s.size());
        // The limit counts characters read, not characters accepted. With a limit of 3 and the
        // integer filter, "a1b2" is read as "a1b" and yields "1".
        const int32_t count = maxChars > 0 ? std::min(maxChars, static_cast<int32_t>(s.size())) : static_cast<int32_t>(s.size());
        std::u16string built;
        // A hook replaces the built-in filter completely; charFilter is not consulted in this
        // branch.
        if (!zorbel::IsNull(validateHook)) {
            // The hook sees the value as it grows.
            for (int32_t i = 0; i < count; ++i) {
                // The hook may return a different character, which is stored in place of the given
                // one, or 0 to drop it. The position passed is the end of the text built so far.
                const char16_t c = validateHook->Invoke(value, value->get_Length(), s[static_cast<size_t>(i)]);
                if (c == 0) continue;
                built.push_back(c);
                // The value must be renewed after each accepted character, because the next hook
                // call receives it as its text.
                value = System::String::New(built);
            }
        } else {
            // The filter's answers depend only on the text so far, the positions and the enabled state, which the
            // loop does not change: the managed value is made once at the end.
            const bool enabled = get_enabled();
            // Only the number filters read the selection.
            const bool numeric = charFilter == CharFilter::IntegerFilter || charFilter == CharFilter::DecimalFilter;
            // The other filters get the plain indices merely to fill the parameters; they do not
            // look at them.
            const int32_t a = numeric ? AnchorDisplay() : anchorIndex, f = numeric ? FocusDisplay() : focusIndex;
            built.reserve(static_cast<size_t>(count));
            const std::u16string_view source = std::u16string_view(s).substr(0, static_cast<size_t>(count));
            // A disabled field skips the filter, but the limit and the removal of line breaks have
            // already been applied.
            if (!enabled) {
                built.assign(source);
            } else if (charFilter == CharFilter::AlphanumericFilter) {
                // The context-free filter in one tight loop.
                for (char16_t c : source)
                    if (ifd::IsAsciiLetterOrDigit(c)) built.push_back(c);
            } else {
                // Each character is tested as if typed at the end of what has been accepted. "mary
                // ann" under the name filter thus becomes "Mary Ann", since the second "a" is
                // judged with the accepted space before it.
                for (char16_t given : source)
                    if (const char16_t c = FilterCharIn(built, static_cast<int32_t>(built.size()), given, a, f); c != 0)
                        built.push_back(c);
            }
            value = System::String::New(built);
        }
    }
    // The keyboard gets the filtered text, so it does not go on showing characters that were
    // refused.
    if (!zorbel::IsNull(keyboard)) keyboard->set_text(value);
    // The indices are brought into range before the listeners run, so a handler that reads the
    // selection finds positions inside the new value.
    ClampIndicesToValue();
    NotifyValueChanged();
    RefreshLabel();
}

// An anchor past the end moves both indices to the end and so drops the selection; a focus past
// the end moves alone. With length 3, anchor 5 and focus 1 become 3 and 3, while anchor 1 and
// focus 5 become 1 and 3.
void UiInputField::ClampIndicesToValue() {
    const int32_t length = ValueLength();
    if (anchorIndex > length) anchorIndex = focusIndex = length;
    else if (focusIndex > length) focusIndex = length;
}

char16_t UiInputField::FilterChar(Ref<System::String> textRef, int32_t pos, char16_t ch) {
    // Pinned: a disabled component passes everything through.
    if (charFilter == CharFilter::NoFilter || !get_enabled()) return ch;
    // Here the live selection is used, unlike in AssignText, so a character can be judged by what
    // it would replace.
    return FilterCharIn(zorbel::IsNull(textRef) ? std::u16string_view() : textRef->View(), pos, ch, AnchorDisplay(), FocusDisplay());
}

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. It changes
// no state, which is why AssignText can call it on a buffer that is not yet the field's value.
char16_t UiInputField::FilterCharIn(std::u16string_view text, int32_t pos, char16_t ch, int32_t a, int32_t f) {
    const int32_t length = static_cast<int32_t>(text.size());
    auto at = [&](int32_t i) { return text[static_cast<size_t>(i)]; };
    switch (charFilter) {
        case CharFilter::IntegerFilter:
        case CharFilter::DecimalFilter: {
            // Nothing may go in front of a leading minus. With "-5" and the caret at 0, typing 3
            // is refused because it would give "3-5"; if the selection runs from 0 to 2, the minus
            // is being replaced and the 3 is accepted.
            const bool dashFirst = length > 0 && at(0) == u'-';
            const bool selectionCoversDash = (a == 0 && f > 0) || (f == 0 && a > 0);
            if (pos == 0 && dashFirst && !selectionCoversDash) return 0;
            if (ch >= u'0' && ch <= u'9') return ch;
            // A minus is accepted at the start, or when either end of the selection lies at the
            // start. A second one in front of an existing minus has already been refused above.
            if (ch == u'-' && (pos == 0 || a == 0 || f == 0)) return ch;
            // One decimal point is allowed in the whole text, so "1.5" takes no other. The integer
            // filter lets this test fail and refuses the point.
            if (ch == ifd::kDecimalPoint && charFilter == CharFilter::DecimalFilter &&
                text.find(ifd::kDecimalPoint) == std::u16string_view::npos)
                return ch;
            return 0;
        }
        case CharFilter::AlphanumericFilter:
            return ifd::IsAsciiLetterOrDigit(ch) ? ch : 0;
        case CharFilter::NameFilter: {
            auto isBreak = [](char16_t c) { return c == u' ' || c == ifd::kApostrophe; };
            if (IsUnicodeLetter(ch)) {
                // A lower-case letter is raised at the start or after a space, but not after an
                // apostrophe: "o'neil" becomes "O'neil".
                if (IsUnicodeLower(ch) && (pos == 0 || (pos > 0 && pos - 1 < length && at(pos - 1) == u' ')))
                    return ToUnicodeUpper(ch);
                // A capital inside a word is lowered, while one after a space or apostrophe is
                // kept: "o'NEIL" becomes "O'Neil".
                if (IsUnicodeUpper(ch) && pos > 0) {
                    if (pos - 1 < length && isBreak(at(pos - 1))) return ch;
                    return ToUnicodeLower(ch);
                }
                return ch;
            }
            // Looks at the characters on both sides of the insertion point, so that a space or
            // apostrophe does not end up next to another one. The range checks allow for a
            // position at the end of the text.
            auto neighbourRefuses = [&] {
                return (pos > 0 && pos - 1 < length && isBreak(at(pos - 1))) || (pos >= 0 && pos < length && isBreak(at(pos)));
            };
            if (ch == u' ') return neighbourRefuses() ? 0 : ch;
            if (ch == ifd::kApostrophe) {
                // The whole text is searched because a name may hold a single apostrophe, wherever
                // it stands.
                if (text.find(ifd::kApostrophe) != std::u16string_view::npos) return 0;
                return neighbourRefuses() ? 0 : ch;
            }
            return 0;
        }
        case CharFilter::EmailFilter: {
            if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9')) return ch;
            // This filter judges single characters and does not check that the finished text is a
            // complete address; it merely limits the at sign to one.
            if (ch == u'@') return text.find(u'@') == std::u16string_view::npos ? ch : 0;
            if (ifd::kEmailSpecials.find(ch) != std::u16string_view::npos) return ch;
            if (ch == u'.') {
                // The index is clamped to the text, so at the end it looks at the last character:
                // after "a." another full stop is refused. The empty text is handled first because
                // it has no character to clamp to.
                auto dotAt = [&](int32_t i) {
                    if (length == 0) return false;
                    return at(std::min(std::max(i, 0), length - 1)) == u'.';
                };
                return dotAt(pos) || dotAt(pos + 1) ? 0 : ch;
            }
            return 0;
        }
        // NoFilter would land here and have everything refused, so callers must deal with it
        // before calling.
        default: return 0;
    }
}

void UiInputField::NotifyValueChanged() {
    using zorbel::operator""_s;
    // The profiler marker is set before the listeners run and is set even when there is no event
    // object.
    UISystemProfilerApi::AddMarker("Text field value changed"_s, Ref<Object>(this));
    if (!zorbel::IsNull(valueChangedEvent)) valueChangedEvent->Invoke(value);
}

void UiInputField::NotifyEditEnded() {
    using zorbel::operator""_s;
    // Works like the change notification, but hands the final value to the end-edit listeners.
    UISystemProfilerApi::AddMarker("Text field edit ended"_s, Ref<Object>(this));
    if (!zorbel::IsNull(endEditEvent)) endEditEvent->Invoke(value);
}

// --- layout sizes -----------------------------------------------------------------------------------------------

float UiInputField::PreferredWidth() {
    if (zorbel::IsNull(textView)) return 0.0f;
    // The size is requested with zero extents, as the width is what is being sought. The
    // generator's result is divided by the pixels per unit to give layout units: 120 at 2 pixels
    // per unit is 60.
    const TextGenerationSettings settings = textView->MakeSettings(Vector2{0.0f, 0.0f});
    return textView->LayoutGenerator()->GetPreferredWidth(value, settings) / textView->PixelsPerUnit();
}

float UiInputField::PreferredHeight() {
    if (zorbel::IsNull(textView)) return 0.0f;
    // Height depends on where lines wrap, so the view's current width goes into the settings; the
    // width must therefore be settled before this result is meaningful.
    const TextGenerationSettings settings = textView->MakeSettings(Vector2{textView->GetRectTransform()->get_rect().get_width(), 0.0f});
    return textView->LayoutGenerator()->GetPreferredHeight(value, settings) / textView->PixelsPerUnit();
}

// --- lifecycle --------------------------------------------------------------------------------------------------

void UiInputField::OnEnable() {
    UiSelectable::OnEnable();
    // Later steps pass the value on as a string object, so a null one is replaced by the empty
    // string first.
    if (zorbel::IsNull(value)) value = System::String::Empty();
    // The visible range starts out as the whole value, and has to be set before the label is
    // refreshed at the end.
    viewStart = 0;
    viewEnd = ValueLength();
    // There may be no caret renderer yet when the field is enabled, in which case its material is
    // left for later.
    if (!zorbel::IsNull(caretRenderer)) RefreshCaretMaterial();
    AddViewListeners();
    RefreshLabel();
}

void UiInputField::OnDisable() {
    // The blink routine is dropped and editing ended while the view's listeners are still
    // attached; the drawing resources are released after that.
    blinkRoutine = nullptr;
    StopEditing();
    RemoveViewListeners();
    // Takes the field out of the canvas queue so that a rebuild already requested does not reach
    // it while it is disabled.
    CanvasUpdateQueue::UnqueueElement(Ref<RebuildableElement>(this));
    if (!zorbel::IsNull(caretRenderer)) caretRenderer->Clear();
    if (!zorbel::IsNull(caretMesh)) {
        Object::DestroyImmediate(Ref<Object>(caretMesh.Get()));
        // The reference is cleared along with the mesh, so code that tests it for null does not
        // take the destroyed mesh for a usable one.
        caretMesh = nullptr;
    }
    // The base class goes last here and first in OnEnable, so the field's own teardown runs before
    // the base is disabled.
    UiSelectable::OnDisable();
}

// --- registration -----------------------------------------------------------------------------------------------

ZORBEL_CLASS_BEGIN(ValidateInputHook, "OrvanEngine.UI", "ValidateInputHook", UiPackageImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(InputFieldTextEvent, "OrvanEngine.UI", "InputFieldTextEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
// The serializable flag belongs with the two event fields of UiInputField, which are of this type
// and are marked SerializeField.
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiInputField, "OrvanEngine.UI", "UiInputField", UiPackageImage)
    ZORBEL_IMPLEMENTS(DragBeginReceiver)
    ZORBEL_IMPLEMENTS(DragReceiver)
    ZORBEL_IMPLEMENTS(DragEndReceiver)
    ZORBEL_IMPLEMENTS(PointerClickReceiver)
    ZORBEL_IMPLEMENTS(SubmitReceiver)
    ZORBEL_IMPLEMENTS(SelectedUpdateReceiver)
    ZORBEL_IMPLEMENTS(RebuildableElement)
    ZORBEL_IMPLEMENTS(LayoutSizeSource)
    ZORBEL_FIELD(keyboard, zorbel::kPrivate)
    ZORBEL_FIELD(textView, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("text")
    ZORBEL_FIELD(placeholder, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(contentKind, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(entryKind, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("inputType")
    ZORBEL_FIELD(maskChar, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("asteriskChar")
    ZORBEL_FIELD(keyboardKind, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("keyboardType")
    ZORBEL_FIELD(lineMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(hideSystemInput, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("hideMobileInput")
    ZORBEL_FIELD(charFilter, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("validation")
    ZORBEL_FIELD(maxChars, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("characterLimit")
    ZORBEL_FIELD(endEditEvent, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("m_EndEdit")
    FORMERLY_SERIALIZED_AS("m_OnSubmit")
    FORMERLY_SERIALIZED_AS("onSubmit")
    ZORBEL_FIELD(valueChangedEvent, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("m_OnValueChange")
    FORMERLY_SERIALIZED_AS("onValueChange")
    ZORBEL_FIELD(validateHook, zorbel::kPrivate)
    FORMERLY_SERIALIZED_AS("onValidateInput")
    ZORBEL_FIELD(caretTint, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(useCaretTint, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(selectionTint, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("selectionColor")
    ZORBEL_FIELD(value, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("mValue")
    ZORBEL_FIELD(blinkRate, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(caretThickness, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(isReadOnly, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(anchorIndex, zorbel::kPrivate)
    ZORBEL_FIELD(focusIndex, zorbel::kPrivate)
    ZORBEL_FIELD(caretRect, zorbel::kPrivate)
    ZORBEL_FIELD(caretQuad, zorbel::kPrivate)
    ZORBEL_FIELD(inputGenerator, zorbel::kPrivate)
    ZORBEL_FIELD(caretRenderer, zorbel::kPrivate)
    ZORBEL_FIELD(suppressLabelRefresh, zorbel::kPrivate)
    ZORBEL_FIELD(caretMesh, zorbel::kPrivate)
    ZORBEL_FIELD(focused, zorbel::kPrivate)
    ZORBEL_FIELD(activatePending, zorbel::kPrivate)
    ZORBEL_FIELD(dragActive, zorbel::kPrivate)
    ZORBEL_FIELD(dragOutside, zorbel::kPrivate)
    ZORBEL_FIELD(caretShown, zorbel::kPrivate)
    ZORBEL_FIELD(blinkRoutine, zorbel::kPrivate)
    ZORBEL_FIELD(blinkStart, zorbel::kPrivate)
    ZORBEL_FIELD(viewStart, zorbel::kPrivate)
    ZORBEL_FIELD(viewEnd, zorbel::kPrivate)
    ZORBEL_FIELD(dragRoutine, zorbel::kPrivate)
    ZORBEL_FIELD(textBeforeEdit, zorbel::kPrivate)
    ZORBEL_FIELD(cancelled, zorbel::kPrivate)
    ZORBEL_FIELD(focusLook, zorbel::kPrivate)
    ZORBEL_FIELD(dragWait, zorbel::kPrivate)
    ZORBEL_FIELD(eventScratch, zorbel::kPrivate)
    ZORBEL_FIELD(caretDirtyListener, zorbel::kPrivate)
    ZORBEL_FIELD(labelListener, zorbel::kPrivate)
    ZORBEL_FIELD(materialListener, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(wordSeparators, zorbel::kPrivate)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
    ZORBEL_METHOD(MarkCaretDirty, zorbel::kPublic)
    ZORBEL_METHOD(RefreshLabel, zorbel::kPublic)
    ZORBEL_METHOD(RefreshCaretMaterial, zorbel::kPublic)
    ZORBEL_METHOD(AppendText, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(AppendChar, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSelect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDeselect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerClick, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSubmit, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragBegin, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDrag, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragEnd, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSelectedUpdate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LateUpdate, zorbel::kFamily)
ZORBEL_CLASS_END()

void RegisterUiInputField(zorbel::ImageBuilder& b) {
    // The enums, the hook and the event are added ahead of UiInputField, whose fields use them.
    b.Add<InputContentKind>();
    b.Add<InputLineMode>();
    b.Add<InputEntryKind>();
    b.Add<CharFilter>();
    b.Add<EditOutcome>();
    b.Add<ValidateInputHook>();
    b.Add<InputFieldTextEvent>();
    b.Add<UiInputField>();
}

}  // namespace Managed::OrvanEngine::UI

// The enum descriptions stand outside the namespace, which is why their types are written with
// full names. A new enumerator needs a line in its block as well as in the enum itself to be
// listed here.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::InputContentKind, "OrvanEngine.UI", "InputContentKind", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(PlainText)
    ZORBEL_ENUM_VALUE(AutoCorrected)
    ZORBEL_ENUM_VALUE(WholeNumber)
    ZORBEL_ENUM_VALUE(DecimalNumber)
    ZORBEL_ENUM_VALUE(LettersAndDigits)
    ZORBEL_ENUM_VALUE(PersonName)
    ZORBEL_ENUM_VALUE(MailAddress)
    ZORBEL_ENUM_VALUE(Secret)
    ZORBEL_ENUM_VALUE(SecretDigits)
    ZORBEL_ENUM_VALUE(UserDefined)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::InputLineMode, "OrvanEngine.UI", "InputLineMode", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(OneLine)
    ZORBEL_ENUM_VALUE(MultiLineEnterSubmits)
    ZORBEL_ENUM_VALUE(MultiLineEnterBreaks)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::InputEntryKind, "OrvanEngine.UI", "InputEntryKind", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(PlainEntry)
    ZORBEL_ENUM_VALUE(AutoCorrectEntry)
    ZORBEL_ENUM_VALUE(HiddenEntry)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::CharFilter, "OrvanEngine.UI", "CharFilter", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(NoFilter)
    ZORBEL_ENUM_VALUE(IntegerFilter)
    ZORBEL_ENUM_VALUE(DecimalFilter)
    ZORBEL_ENUM_VALUE(AlphanumericFilter)
    ZORBEL_ENUM_VALUE(NameFilter)
    ZORBEL_ENUM_VALUE(EmailFilter)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::EditOutcome, "OrvanEngine.UI", "EditOutcome", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(KeepEditing)
    ZORBEL_ENUM_VALUE(EndEditing)
ZORBEL_ENUM_END()
