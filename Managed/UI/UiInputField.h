// The editable text control: shows its value through a UI text, edits it through the platform's touch keyboard or,
// where text is edited in place, through the immediate-mode GUI's key events, and draws its own caret and selection
// on a caret object beside the text view. Settings, content kinds, assignment and filtering live in UiInputField.cpp;
// focus, keys and caret movement in UiInputFieldEditing.cpp; the label, visible window and caret drawing in
// UiInputFieldDisplay.cpp.
#pragma once
#include <cstdint>
#include <string_view>

#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/TextRenderingModule/TextGenerator.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/LayoutInterfaces.h"
#include "Managed/UI/UiSelectable.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Managed::OrvanEngine::UI {

class MeshBuilder;
class UiGraphic;
class UiInputSource;
class UiText;

enum class InputContentKind : int32_t {
    PlainText = 0,
    AutoCorrected = 1,
    WholeNumber = 2,
    DecimalNumber = 3,
    LettersAndDigits = 4,
    PersonName = 5,
    MailAddress = 6,
    Secret = 7,
    SecretDigits = 8,
    UserDefined = 9,
};
// OneLine and MultiLineEnterSubmits both end editing on the Enter keys; MultiLineEnterBreaks lets
// the key through as a line feed. IsMultiLine tests for anything but OneLine, so a submitting
// field still moves its caret and scrolls by lines.
enum class InputLineMode : int32_t { OneLine = 0, MultiLineEnterSubmits = 1, MultiLineEnterBreaks = 2 };
// HiddenEntry changes the display and the clipboard, not the stored text: the label repeats
// maskChar, copy and cut put an empty string on the clipboard, and value keeps the real
// characters.
enum class InputEntryKind : int32_t { PlainEntry = 0, AutoCorrectEntry = 1, HiddenEntry = 2 };
// Consulted where no validateHook is set; a hook replaces the filter rather than running after it.
enum class CharFilter : int32_t {
    NoFilter = 0,
    IntegerFilter = 1,
    DecimalFilter = 2,
    AlphanumericFilter = 3,
    NameFilter = 4,
    EmailFilter = 5,
};
// What HandleKey reports to ProcessQueuedEvents. EndEditing makes it stop editing and leave the
// rest of the event queue unread.
enum class EditOutcome : int32_t { KeepEditing = 0, EndEditing = 1 };

// (current value, insertion index, added character) -> the character to insert; 0 inserts nothing.
class ValidateInputHook final
    : public System::TypedDelegate<ValidateInputHook, char16_t, Ref<System::String>, int32_t, char16_t> {
    ZORBEL_CLASS(ValidateInputHook, System::MulticastDelegate)
};

class InputFieldTextEvent final : public Events::OrvanEvent1<Ref<System::String>> {
    ZORBEL_CLASS(InputFieldTextEvent, Events::OrvanEvent1<Ref<System::String>>)
    void ctor() { Events::OrvanEvent1<Ref<System::String>>::ctor(); }
};

// Editing begins in two steps: RequestEditing or HandleSubmit sets activatePending, and the next
// LateUpdate calls StartEditing. From then on SyncTouchKeyboard or ProcessQueuedEvents changes
// value, anchorIndex and focusIndex, RefreshLabel turns them into shown text and a visible window,
// and MarkCaretDirty queues the rebuild that draws the caret mesh. StopEditing closes the session
// and, if cancelled is set, puts textBeforeEdit back. Positions are UTF-16 indices into the whole
// text, while the text view holds just the window from viewStart to viewEnd.
class UiInputField : public UiSelectable, public DragBeginReceiver, public DragReceiver, public DragEndReceiver,
                           public PointerClickReceiver, public SubmitReceiver, public SelectedUpdateReceiver,
                           public RebuildableElement, public LayoutSizeSource {
    ZORBEL_CLASS(UiInputField, UiSelectable)
    Ref<TouchScreenKeyboard> keyboard;
    Ref<UiText> textView;
    Ref<UiGraphic> placeholder;
    InputContentKind contentKind;
    InputEntryKind entryKind;
    // Repeated once per character of the text, so that the masked and the real text share the same
    // indices.
    char16_t maskChar;
    int32_t keyboardKind;
    InputLineMode lineMode;
    bool hideSystemInput;
    CharFilter charFilter;
    // Zero or less means no limit. Typing checks it after the selection has been removed; text
    // from the touch keyboard is cut off at this length.
    int32_t maxChars;
    Ref<InputFieldTextEvent> endEditEvent;
    Ref<InputFieldTextEvent> valueChangedEvent;
    Ref<ValidateInputHook> validateHook;
    Color caretTint;
    bool useCaretTint;
    Color selectionTint;
    // The full, unmasked text, without the input method's composition, which is added for display
    // only. Writing this field directly notifies nobody and moves neither index, so code that
    // writes it must see to both.
    Ref<System::String> value;
    // Blink cycles per second; zero or less keeps the caret lit without a coroutine.
    float blinkRate;
    // In the text rectangle's local units: unlike the caret's position and height, it is not
    // divided by the pixels per unit.
    int32_t caretThickness;
    bool isReadOnly;
    // The end of the selection that stays put while Shift or a drag moves focusIndex. Both are
    // stored without the composition length, and equal values mean a bare caret. In "hello", 1 and
    // 4 select "ell", and so do 4 and 1, so code that needs the left end takes the smaller of the
    // two.
    int32_t anchorIndex;
    int32_t focusIndex;
    Ref<RectTransform> caretRect;
    Ref<System::Array<UIVertex>> caretQuad;
    // Lays out the whole display text, so its indices count from the start of the text. The text
    // view's DrawGenerator knows only the visible window, and its indices need viewStart added.
    Ref<TextGenerator> inputGenerator;
    Ref<CanvasRenderer> caretRenderer;
    bool suppressLabelRefresh;
    Ref<Mesh> caretMesh;
    bool focused;
    // Set by a request and cleared in LateUpdate, so several requests within a frame start one
    // session.
    bool activatePending;
    bool dragActive;
    // Whether the pointer was outside the text rectangle at the last drag event. DragScrollRoutine
    // runs for as long as both this and dragActive hold.
    bool dragOutside;
    bool caretShown;
    // Non-null while the blink coroutine runs, which keeps StartBlinking from starting a second
    // one.
    Ref<System::Collections::IEnumerator> blinkRoutine;
    float blinkStart;
    // First character of the display text that is copied into the text view; viewEnd is one past
    // the last. While the field has no focus, RefreshLabel resets the pair to cover the whole
    // value.
    int32_t viewStart;
    int32_t viewEnd;
    Ref<System::Collections::IEnumerator> dragRoutine;
    // Snapshot taken by StartEditing and assigned back by StopEditing when the session was
    // cancelled.
    Ref<System::String> textBeforeEdit;
    // Set by Escape in place, or when the touch keyboard reports status 2. StopEditing leaves it
    // set, so it can still be read after the session; StartEditing resets it.
    bool cancelled;
    // Once a press has been shown, this holds the control in its highlighted look until
    // StopEditing clears it.
    bool focusLook;
    Ref<WaitForRealSeconds> dragWait;
    Ref<Event> eventScratch;
    // The three text-view listeners, made once so that they can be removed again.
    Ref<Events::EventAction<>> caretDirtyListener;
    Ref<Events::EventAction<>> labelListener;
    Ref<Events::EventAction<>> materialListener;

    // In-place typing stops once the value has this many characters.
    static constexpr int32_t kInPlaceCharLimit = 16382;
    static constexpr int32_t kCaretHideFlags = 52;
    // Seconds between two steps of drag scrolling: about ten lines a second in a multi-line field,
    // and about twenty characters a second with the one-line value.
    static constexpr float kDragScrollSecondsMultiLine = 0.1f;
    static constexpr float kDragScrollSecondsOneLine = 0.05f;
    static constexpr const char* kSelectAllCommand = "SelectAll";
    static constexpr const char* kCaretNameSuffix = " Caret";
    static inline Ref<System::Array<char16_t>> wordSeparators;

    void ctor();

    // Settings.
    InputContentKind ContentKind() { return contentKind; }
    void SetContentKind(InputContentKind v);
    InputLineMode LineMode() { return lineMode; }
    void SetLineMode(InputLineMode v);
    InputEntryKind EntryKind() { return entryKind; }
    void SetEntryKind(InputEntryKind v);
    int32_t KeyboardKind() { return keyboardKind; }
    void SetKeyboardKind(int32_t v);
    CharFilter Filter() { return charFilter; }
    void SetFilter(CharFilter v);
    int32_t MaxChars() { return maxChars; }
    void SetMaxChars(int32_t v);
    char16_t MaskChar() { return maskChar; }
    void SetMaskChar(char16_t v);
    float BlinkRate() { return blinkRate; }
    void SetBlinkRate(float v);
    int32_t CaretThickness() { return caretThickness; }
    void SetCaretThickness(int32_t v);
    Color CaretTint() { return caretTint; }
    void SetCaretTint(Color v);
    bool UseCaretTint() { return useCaretTint; }
    void SetUseCaretTint(bool v);
    Color SelectionTint() { return selectionTint; }
    void SetSelectionTint(Color v);
    Ref<UiText> TextView() { return textView; }
    void SetTextView(Ref<UiText> view);
    Ref<UiGraphic> Placeholder() { return placeholder; }
    void SetPlaceholder(Ref<UiGraphic> v) { placeholder = v; }
    Ref<InputFieldTextEvent> EndEditEvent() { return endEditEvent; }
    void SetEndEditEvent(Ref<InputFieldTextEvent> v) { endEditEvent = v; }
    Ref<InputFieldTextEvent> ValueChangedEvent() { return valueChangedEvent; }
    void SetValueChangedEvent(Ref<InputFieldTextEvent> v) { valueChangedEvent = v; }
    Ref<ValidateInputHook> ValidateHook() { return validateHook; }
    void SetValidateHook(Ref<ValidateInputHook> v) { validateHook = v; }
    bool HideSystemInput() { return hideSystemInput; }
    void SetHideSystemInput(bool v) { hideSystemInput = v; }
    bool IsReadOnly() { return isReadOnly; }
    void SetIsReadOnly(bool v) { isReadOnly = v; }
    Ref<System::String> Value() { return value; }
    void SetValue(Ref<System::String> v) { AssignText(v); }
    Ref<System::String> get_text() { return value; }
    void set_text(Ref<System::String> v) { AssignText(v); }

    // Queries.
    bool Focused() { return focused; }
    bool Cancelled() { return cancelled; }
    bool IsMultiLine() { return lineMode != InputLineMode::OneLine; }
    Color CaretColour();
    bool HidesSystemInput();
    static bool ActivatesOnSelect();
    // Chooses the editing path. AppendText and AppendChar do their work only when this is true;
    // with a touch keyboard supported they return without a change.
    bool EditsInPlace() { return !TouchKeyboardSupported(); }
    // The platform's answer; a field used where text is edited in place answers false.
    virtual bool TouchKeyboardSupported() { return TouchScreenKeyboard::get_isSupported(); }
    static bool DrawsNoCaretOnPlatform();

    // Value and filtering.
    void AssignText(Ref<System::String> v);
    char16_t FilterChar(Ref<System::String> text, int32_t pos, char16_t ch);
    // The filter rule of an enabled field with a filter, given the selection's display ends.
    char16_t FilterCharIn(std::u16string_view text, int32_t pos, char16_t ch, int32_t anchorDisplay, int32_t focusDisplay);
    void NotifyValueChanged();
    void NotifyEditEnded();
    void ApplyContentKind();
    void ApplyOverflowMode();

    // Positions.
    Ref<System::String> CompositionString();
    int32_t CompositionLength();
    // Display positions count the composition as already inserted: with anchorIndex 3 and a
    // composition of two characters this is 5. Without a composition they equal the raw indices.
    int32_t AnchorDisplay() { return anchorIndex + CompositionLength(); }
    int32_t FocusDisplay() { return focusIndex + CompositionLength(); }
    void SetAnchorRaw(int32_t i);
    void SetFocusRaw(int32_t i);
    bool HasSelection() { return AnchorDisplay() != FocusDisplay(); }
    int32_t CaretPosition() { return FocusDisplay(); }
    void SetCaretPosition(int32_t p);
    int32_t SelectionAnchor() { return AnchorDisplay(); }
    void SetSelectionAnchor(int32_t p);
    int32_t SelectionFocus() { return FocusDisplay(); }
    void SetSelectionFocus(int32_t p);
    int32_t ValueLength();

    // Editing.
    void RequestEditing();
    void StartEditing();
    void StopEditing();
    void LateUpdate();
    void SyncTouchKeyboard();
    void ProcessQueuedEvents(Ref<UiSystemEventData> eventData);
    EditOutcome HandleKey(Ref<Event> e);
    bool AcceptsChar(char16_t c);
    virtual void AppendText(Ref<System::String> s);
    virtual void AppendChar(char16_t c);
    void InsertChar(char16_t c);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    Ref<System::String> SelectedText();
    void MoveCaretLeft(bool shift, bool ctrl);
    void MoveCaretRight(bool shift, bool ctrl);
    // On the first line of a multi-line field, toFirst sends the caret to index 0; without it the
    // caret stays. A one-line field goes to the start either way.
    void MoveCaretUp(bool shift, bool toFirst);
    void MoveCaretDown(bool shift, bool toLast);
    void MoveToStart(bool shift);
    void MoveToEnd(bool shift);
    void SelectEverything();
    int32_t NextWordStart();
    int32_t PreviousWordStart();
    int32_t CharAboveIndex(int32_t i, bool toFirst);
    int32_t CharBelowIndex(int32_t i, bool toLast);
    void CaretFromKeyboard();
    bool IsSelectionInView();
    bool CanDrag(Ref<PointerEventInfo> e);
    Vector2 DragLocalPoint(Ref<PointerEventInfo> e);
    // Takes a point in the text view's local space and gives an index within the visible text;
    // callers add viewStart to get a position in the whole text.
    int32_t CharIndexAt(Vector2 local);
    int32_t LineAt(Vector2 local);
    Vector2 ScreenPointToTextLocal(Vector2 p);
    zorbel::Enumerator DragScrollRoutine(Ref<PointerEventInfo> e);
    Ref<UiInputSource> ActiveInputSource();

    // Display.
    void RefreshLabel();
    void ForceRefresh() { RefreshLabel(); }
    void MarkCaretDirty();
    void RefreshCaretMaterial();
    void ShowCaret();
    void StartBlinking();
    zorbel::Enumerator BlinkRoutine();
    void FitViewToCaret(int32_t p);
    void RebuildCaretMesh();
    void FollowTextRect();
    void FillCaretMesh(Ref<Mesh> mesh);
    void AddCaretQuad(Ref<MeshBuilder> builder, Vector2 offset);
    void AddSelectionRects(Ref<MeshBuilder> builder, Vector2 offset);
    void MakeCaretObject();

    // Receivers and messages.
    void HandleSelect(Ref<UiSystemEventData> e) override;
    void HandleDeselect(Ref<UiSystemEventData> e) override;
    void HandlePointerClick(Ref<PointerEventInfo> e) override;
    void HandlePointerDown(Ref<PointerEventInfo> e) override;
    void HandleSubmit(Ref<UiSystemEventData> e) override;
    void HandleDragBegin(Ref<PointerEventInfo> e) override;
    void HandleDrag(Ref<PointerEventInfo> e) override;
    void HandleDragEnd(Ref<PointerEventInfo> e) override;
    void HandleSelectedUpdate(Ref<UiSystemEventData> e) override { ProcessQueuedEvents(e); }
    void EnterVisualState(UiVisualState state, bool instant) override;
    void OnEnable() override;
    void OnDisable() override;

    void RebuildForStage(RebuildStage stage) override;
    void LayoutPassDone() override {}
    void GraphicPassDone() override {}
    Ref<Transform> ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UiSelectable::IsDestroyed(); }

    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    float MinWidth() override { return 0.0f; }
    float PreferredWidth() override;
    float FlexibleWidth() override { return -1.0f; }
    float MinHeight() override { return 0.0f; }
    float PreferredHeight() override;
    float FlexibleHeight() override { return -1.0f; }
    int32_t Priority() override { return 1; }

private:
    void BecomeUserDefined();
    void BecomeUserDefinedUnless(InputContentKind a, InputContentKind b);
    void AddViewListeners();
    void RemoveViewListeners();
    void ClampIndicesToValue();
    // Creates the generator on first use, so the result is not null. It holds a layout only after
    // RefreshLabel has populated it with non-empty text.
    Ref<TextGenerator> InputGenerator();
};

void RegisterUiInputField(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::InputContentKind)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::InputLineMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::InputEntryKind)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::CharFilter)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::EditOutcome)
