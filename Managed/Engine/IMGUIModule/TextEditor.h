// OrvanEngine.TextEditor: the editing state behind one text field (caret, selection anchor, view offset, focus) and
// everything that changes it: caret and selection moves over characters, words, lines and visual lines, pointer
// placement and word or paragraph drags, edits, the clipboard, the key bindings, scrolling and the drawing of the
// text with its selection, caret and input-method composition. Indices are UTF-16 units kept on code-point starts.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class Event;
class GUIContent;
class GUIStyle;
class TouchScreenKeyboard;

class TextEditor : public System::Object {
    ZORBEL_CLASS(TextEditor, System::Object)
    enum class DragSnap : uint8_t { Words = 0, Paragraphs = 1 };
    enum class EditOp : int32_t {
        CaretLeft = 0, CaretRight = 1, CaretUp = 2, CaretDown = 3, CaretLineStart = 4, CaretLineEnd = 5, CaretTextStart = 6,
        CaretTextEnd = 7, CaretVisualLineStart = 10, CaretVisualLineEnd = 11, CaretWordBack = 12, CaretWordForward = 13,
        CaretParagraphForward = 14, CaretParagraphBack = 15, CaretNextWordStart = 16, CaretPrevWordEnd = 17, ExtendLeft = 18,
        ExtendRight = 19, ExtendUp = 20, ExtendDown = 21, ExtendTextStart = 22, ExtendTextEnd = 23, ExtendAroundVisualLineStart = 26,
        ExtendAroundVisualLineEnd = 27, ExtendVisualLineStart = 28, ExtendVisualLineEnd = 29, ExtendWordBack = 30, ExtendWordForward = 31,
        ExtendPrevWordEnd = 32, ExtendNextWordStart = 33, ExtendParagraphBack = 34, ExtendParagraphForward = 35, DeleteForward = 36,
        DeleteBackward = 37, DeleteWordBackward = 38, DeleteWordForward = 39, DeleteToLineStart = 40, CutText = 41, CopyText = 42,
        PasteText = 43, SelectEverything = 44, SelectNothing = 45,
    };
    using KeyMap = System::Collections::Generic::Dictionary<Ref<Event>, int32_t>;
    // The same bindings by one integer of event type, key code and flags (flag 32 left out).
    using KeyIndex = System::Collections::Generic::Dictionary<int64_t, int32_t>;

    void ctor();

    Ref<System::String> get_text();
    // Null becomes the empty text; caret and anchor are kept inside it without notifications.
    void set_text(Ref<System::String> value);
    Rect get_fieldRect() { return fieldRect; }
    // A different rectangle scrolls the view again.
    void set_fieldRect(Rect value);
    int32_t get_caretIndex() { return caretIndex; }
    void set_caretIndex(int32_t value);
    int32_t get_anchorIndex() { return anchorIndex; }
    void set_anchorIndex(int32_t value);
    bool HasSelectionRange() { return caretIndex != anchorIndex; }
    void SetDragByWords(bool value);
    void SetDragSnap(DragSnap value) { dragSnap = value; }

    virtual Rect LayoutRect() { return fieldRect; }
    virtual void CheckFocusChange();
    virtual void CaretMoved() {}
    virtual void AnchorMoved() {}
    void RunFocusCheck() { CheckFocusChange(); }
    void GainFocus();
    void LoseFocus();

    // Index rules.
    int32_t ClampIndex(int32_t i);
    bool IsCodePointStart(int32_t i);
    int32_t NextCodePoint(int32_t i);
    int32_t PreviousCodePoint(int32_t i);
    int32_t NormalizeIndex(int32_t i);
    // 3 white space, 0 letters, decimal digits and the apostrophe, 1 anything else.
    int32_t ClassifyChar(int32_t i);

    // Searches.
    int32_t LineEndFrom(int32_t i);
    // direction 0 forward, 1 backward.
    int32_t FindRunEnd(int32_t i, int32_t direction);
    int32_t WordForwardEnd(int32_t i);
    int32_t WordBackStart(int32_t i);
    int32_t PrevWordEndFrom(int32_t i);
    int32_t NextWordStartFrom(int32_t i);
    int32_t VisualLineStart(int32_t i);
    int32_t VisualLineEnd(int32_t i);
    void RefreshCaretPixelPos();

    // Caret and selection moves, one per edit operation of the same name.
    void CaretLeft();
    void CaretRight();
    void CaretUp();
    void CaretDown();
    void CaretLineStart();
    void CaretLineEnd();
    void CaretTextStart();
    void CaretTextEnd();
    void CaretVisualLineStart();
    void CaretVisualLineEnd();
    void CaretWordBack();
    void CaretWordForward();
    void CaretParagraphForward();
    void CaretParagraphBack();
    void CaretNextWordStart();
    void CaretPrevWordEnd();
    void ExtendLeft();
    void ExtendRight();
    void ExtendUp();
    void ExtendDown();
    void ExtendTextStart();
    void ExtendTextEnd();
    void ExtendAroundVisualLineStart();
    void ExtendAroundVisualLineEnd();
    void ExtendVisualLineStart();
    void ExtendVisualLineEnd();
    void ExtendWordBack();
    void ExtendWordForward();
    void ExtendPrevWordEnd();
    void ExtendNextWordStart();
    void ExtendParagraphBack();
    void ExtendParagraphForward();
    void SelectEverything();
    void SelectNothing();

    // Pointer placement: with modifier flag 1 held only the anchor moves.
    void PlaceCaretAt(Vector2 point);
    void DragCaretTo(Vector2 point);
    void SelectWordAtCaret();
    void SelectParagraphAtCaret();

    // Edits; each answers whether the text changed.
    bool RemoveSelection();
    void ReplaceSelectionWith(Ref<System::String> text);
    void InsertChar(char16_t character);
    bool DeleteForward();
    bool DeleteBackward();
    bool DeleteWordBackward();
    bool DeleteWordForward();
    bool DeleteToLineStart();
    void CopyText();
    bool CutText();
    bool PasteText();
    static Ref<System::String> FlattenLineBreaks(Ref<System::String> text);

    // True only for the edits that report a text change (36 to 41 and 43) when they changed it.
    bool RunEditOp(int32_t op);
    // True when the event is bound; modifier flag 32 is ignored for the lookup and left as it was.
    bool ApplyKeyEvent(Ref<Event> e);
    static Ref<KeyMap> EditKeyMap();

    void UpdateViewOffset();
    void UpdateViewOffsetUnlessDrawing(Ref<Event> e);
    void DrawCaret(Ref<System::String> shownText);

    Ref<TouchScreenKeyboard> touchKeyboard;
    int32_t ownerControlID;
    Ref<GUIStyle> editorStyle;
    bool allowsLineBreaks;
    bool masksText;
    bool focused;
    Vector2 viewOffset;
    Ref<GUIContent> editedContent;
    Rect fieldRect;
    int32_t caretIndex;
    int32_t anchorIndex;
    bool revealCaret;
    Vector2 caretPixelPos;
    bool dragByWords;
    int32_t dragOriginIndex;
    DragSnap dragSnap;
    bool wordJustSelected;

    static inline Ref<KeyMap> s_EditKeyMap;
    static inline Ref<KeyIndex> s_EditKeyIndex;
    // How often the key map was built (once per process).
    static inline int32_t s_KeyMapBuilds = 0;

private:
    int32_t Length();
    char16_t At(int32_t i);
    // The last line feed at or before i, -1 when none.
    int32_t LastLineFeedAtOrBefore(int32_t i);
    // The text with [from, to) removed.
    void RemoveRange(int32_t from, int32_t to);
    void SetBoth(int32_t i);
};

}  // namespace Managed::OrvanEngine
