/*
 * Runs the on-screen keyboard and its text input for the engine, through one shared
 * KeyboardDelegate that the free functions at the end forward to. setKeyboardParams loads the text
 * and traits and picks the one-line or multi-line editor, and show() then gives that editor the
 * focus. The input becomes visible only when a keyboard notification brings the keyboard's frame,
 * by way of positionInput and updateInputHidden. Done, cancel and lost focus record a status and
 * schedule a delayed hide, which a prompt show() calls off. Edits pass through shouldChange, which
 * applies the character limit and refuses emoji.
 */
#include "Classes/KeyboardDelegate.h"

#include <algorithm>
#include <any>
#include <utility>

#include "Classes/DeviceSettings.h"
#include "Classes/OrvanAppController.h"
#include "Classes/TouchTable.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Application.h"
#include "Runtime/Core/UnicodeConversion.h"

using host::uikit::Rect;
using host::uikit::TextRange;

namespace
{
// Owned here: made by Initialize or on the first Instance call, deleted by Destroy.
KeyboardDelegate* gInstance = nullptr;
// Kept outside the instance, so the choice can be made before a keyboard exists.
bool gHideInputSetting = false;
// Marks a setting that updateInputHidden has not applied yet.
bool gHideInputChanged = false;

// Seconds between a hide request and the take-down. A show() in that time cancels it, so moving
// from one field to another need not drop the keyboard.
constexpr double kHideDelay = 0.05;
// Room the Done and Cancel items take beside the one-line field.
constexpr double kToolbarButtonsWidth = 174;

host::foundation::RunLoop& KeyboardRunLoop()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    return application ? application->GetRunLoop() : host::foundation::RunLoop::Main();
}

std::u16string KeyboardTextFromUTF8(const char* text)
{
    if (text == nullptr)
        return {};
    // UTF-16 text never has more units than its UTF-8 form has bytes, so a buffer of that size is
    // enough before it is cut to the count written. A two-byte letter becomes one unit, a
    // four-byte emoji two.
    const size_t bytes = std::char_traits<char>::length(text);
    std::u16string units(bytes, u'\0');
    units.resize(ConvertUTF8toUTF16(text, bytes, reinterpret_cast<uint16_t*>(units.data())));
    return units;
}

std::string KeyboardTextToUTF8(const std::u16string& units)
{
    core::string out;
    ConvertUTF16toUTF8(reinterpret_cast<const uint16_t*>(units.data()), units.size(), out);
    return std::string(out.c_str(), out.size());
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Marks that belong to the character before them.
bool IsCombining(char16_t unit)
{
    // The range from 20D0 takes in the keycap mark 20E3, and FE00 to FE0F are the variation
    // selectors, so these stay with the character they modify.
    return (unit >= 0x0300 && unit <= 0x036F) || (unit >= 0x1AB0 && unit <= 0x1AFF) || (unit >= 0x20D0 && unit <= 0x20FF) ||
        (unit >= 0xFE00 && unit <= 0xFE0F) || (unit >= 0xFE20 && unit <= 0xFE2F);
}

// End of the composed character sequence that starts at `start`.
size_t SequenceEnd(const std::u16string& text, size_t start)
{
    // `start` must lie inside the text. The result is always greater than `start`, which the loops
    // that step through text with this function rely on. Half a surrogate pair on its own counts
    // as a sequence of one unit.
    size_t end = start + 1;
    if (IsHighSurrogate(text[start]) && end < text.size() && IsLowSurrogate(text[end]))
        ++end;
    while (end < text.size())
    {
        if (IsCombining(text[end]))
            ++end;
        else if (text[end] == 0x200D && end + 1 < text.size())
            end = SequenceEnd(text, end + 1);
        else
            break;
    }
    return end;
}

// Both ends are included.
struct EmojiRange
{
    char16_t first;
    char16_t last;
};

// Covers only emoji that fit in one UTF-16 unit. Those written as surrogate pairs are tested by
// code point in IsEmojiSequence.
constexpr EmojiRange kEmojiUnits[] = {{0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF},
    {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE},
    {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D},
    {0x2620, 0x2620}, {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A},
    {0x2648, 0x2653}, {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B},
    {0x267F, 0x267F}, {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1},
    {0x26AA, 0x26AB}, {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF},
    {0x26D1, 0x26D1}, {0x26D3, 0x26D4}, {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD},
    {0x2702, 0x2702}, {0x2705, 0x2705}, {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714},
    {0x2716, 0x2716}, {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744},
    {0x2747, 0x2747}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764},
    {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297},
    {0x3299, 0x3299}};

// Judges a composed sequence by its first character, apart from the keycap case. The range must
// not be empty.
bool IsEmojiSequence(const std::u16string& text, size_t start, size_t end)
{
    const char16_t u = text[start];
    if (IsHighSurrogate(u))
    {
        if (end - start < 2 || !IsLowSurrogate(text[start + 1]))
            return false;
        // Joins the pair into one code point. For D83D DE00: 3D shifted by ten bits is F400, plus
        // 10000 gives 1F400, plus 200 gives 1F600, which lies in the emoji range.
        const char32_t code = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[start + 1]) - 0xDC00);
        return code >= 0x1D000 && code <= 0x1F9FF;
    }
    // A keycap mark right after the first unit makes an emoji of a plain character such as a
    // digit, which the table does not list.
    if (end - start >= 2 && text[start + 1] == 0x20E3)
        return true;
    return std::any_of(std::begin(kEmojiUnits), std::end(kEmojiUnits),
                       [u](const EmojiRange& range) { return u >= range.first && u <= range.last; });
}

// The longest start of `text` of at most `units` UTF-16 units that ends between two composed
// characters, so no pair or mark is cut in half.
std::u16string ComposedPrefix(const std::u16string& text, size_t units)
{
    size_t end = 0;
    while (end < text.size())
    {
        // A sequence is taken whole or not at all. For an "e" followed by a combining accent, a
        // limit of 1 gives an empty prefix and a limit of 2 gives both units.
        const size_t next = SequenceEnd(text, end);
        if (next > units)
            break;
        end = next;
    }
    return text.substr(0, end);
}
}

// Builds both editors and both toolbars once; later calls only switch between them. The callbacks
// and observers capture `this`, so the destructor has to undo the registrations.
KeyboardDelegate::KeyboardDelegate()
{
    // The creators store the pointer only after construction has finished, so the first instance
    // passes this test.
    if (gInstance != nullptr)
        host::foundation::ReportProgrammingError("You can have only one instance of KeyboardDelegate", "-[KeyboardDelegate init]",
                                                 __FILE__, __LINE__);
    // Both are called at the time of use, so a rendering view that is replaced later is picked up.
    renderingView = [] { return ShellRenderingView(); };
    screenDPI = [] { return DeviceScreenDPI(); };

    // The frame is only a starting value; positionInput sets the real one when the keyboard's
    // place is known.
    _textView = std::make_shared<host::uikit::TextView>(Rect{{0, 840}, {480, 30}});
    _textView->fontSize = 18;
    _textView->SetHidden(true);
    _textView->shouldChange = [this](TextRange range, const std::u16string& replacement) {
        return shouldChange(*_textView, range, replacement);
    };
    // The multi-line view carries its Done and Cancel bar as a keyboard accessory, while the
    // one-line field sits inside its bar. The toolbar is made further down, but this runs only
    // once editing begins.
    _textView->shouldBeginEditing = [this] {
        _textView->inputAccessoryView = _viewToolbar;
        return true;
    };

    _textField = std::make_shared<host::uikit::TextField>(Rect{{0, 0}, {120, 30}});
    _textField->roundedBorder = true;
    _textField->fontSize = 20;
    _textField->clearButtonWhileEditing = true;
    _textField->widthConstraint = _textField->Frame().Width();
    _textField->shouldChange = [this](TextRange range, const std::u16string& replacement) {
        return shouldChange(*_textField, range, replacement);
    };
    _textField->shouldReturn = [this] {
        textInputDone();
        return true;
    };

    _viewToolbar = createToolbarWithView(nullptr);
    _fieldToolbar = createToolbarWithView(_textField);
    // From here on `_editView` is never null; the other methods use it without a test.
    _editView = _fieldToolbar;

    host::foundation::NotificationCenter& center = host::foundation::DefaultNotificationCenter();
    _observers.push_back(center.AddObserver(host::uikit::kKeyboardWillShowNotification, nullptr,
                                            [this](const host::foundation::Notification& notification) {
                                                bool found = false;
                                                const Rect rect = keyboardRectInView(notification, found);
                                                std::shared_ptr<host::uikit::View> view = renderingView();
                                                // The input is placed against a keyboard resting on
                                                // the bottom edge of the view: in a view 900 high, a
                                                // keyboard 300 high has its top at 600.
                                                if (found && view)
                                                    positionInput(rect, rect.origin.x, view->Frame().Height() - rect.Height());
                                            }));
    _observers.push_back(center.AddObserver(host::uikit::kKeyboardDidShowNotification, nullptr,
                                            [this](const host::foundation::Notification&) { _active = true; }));
    _observers.push_back(center.AddObserver(host::uikit::kKeyboardWillHideNotification, nullptr,
                                            [this](const host::foundation::Notification&) { systemHideKeyboard(); }));
    _observers.push_back(center.AddObserver(host::uikit::kKeyboardDidChangeFrameNotification, nullptr,
                                            [this](const host::foundation::Notification& notification) {
                                                _active = true;
                                                bool found = false;
                                                const Rect rect = keyboardRectInView(notification, found);
                                                std::shared_ptr<host::uikit::View> view = renderingView();
                                                if (!found || !view)
                                                    return;
                                                // A keyboard whose top is at or below the bottom of
                                                // the view has moved off screen, so it is treated as
                                                // hidden.
                                                if (rect.origin.y >= view->Bounds().Height())
                                                    systemHideKeyboard();
                                                else
                                                    positionInput(rect, rect.origin.x, view->Frame().Height() - rect.Height());
                                            }));
    // Losing focus by itself counts as done. If cancel or lost focus has already set a status,
    // textInputDone leaves that status alone.
    _observers.push_back(center.AddObserver(host::uikit::kTextFieldTextDidEndEditingNotification, nullptr,
                                            [this](const host::foundation::Notification&) { textInputDone(); }));
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Observers and the delayed hide hold a bare `this`, so they must be gone before the object
    // is.
    for (const auto token : _observers)
        host::foundation::DefaultNotificationCenter().RemoveObserver(token);
    KeyboardRunLoop().CancelPerformRequests(this);
}

// Creates the keyboard at a chosen moment instead of on first use. A second call reports an error
// and keeps the existing instance.
void KeyboardDelegate::Initialize()
{
    if (gInstance != nullptr)
    {
        host::foundation::ReportProgrammingError("[KeyboardDelegate Initialize] called after creating keyboard",
                                                 "+[KeyboardDelegate Initialize]", __FILE__, __LINE__);
        return;
    }
    gInstance = new KeyboardDelegate();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (gInstance == nullptr)
        gInstance = new KeyboardDelegate();
    return gInstance;
}

// For callers that must not bring a keyboard into being just by asking about it.
KeyboardDelegate* KeyboardDelegate::Existing()
{
    return gInstance;
}

void KeyboardDelegate::Destroy()
{
    // The pointer is cleared before the delete runs, so anything called from the destructor sees
    // no instance.
    delete std::exchange(gInstance, nullptr);
    gHideInputSetting = false;
    gHideInputChanged = false;
}

// While this flag is set systemHideKeyboard does nothing, so a hide notification sent during
// rotation does not end the input or clear its area. FinishReorientation must follow, or later
// hides would be ignored too.
void KeyboardDelegate::StartReorientation()
{
    if (gInstance && gInstance->_active)
        gInstance->_rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (gInstance)
        gInstance->_rotating = false;
}

// With a view, the bar shows it ahead of Done and Cancel; without one it holds just the two
// buttons.
std::shared_ptr<host::uikit::Toolbar> KeyboardDelegate::createToolbarWithView(const std::shared_ptr<host::uikit::View>& view)
{
    auto toolbar = std::make_shared<host::uikit::Toolbar>(Rect{{0, 840}, {320, 40}});
    TouchRegisterView(toolbar, 0);
    toolbar->SetHidden(false);
    if (view)
    {
        toolbar->items.push_back({host::uikit::BarItem::Kind::CustomView, view, nullptr});
        toolbar->AddSubview(view);
    }
    toolbar->items.push_back({host::uikit::BarItem::Kind::Done, nullptr, [this] { textInputDone(); }});
    toolbar->items.push_back({host::uikit::BarItem::Kind::Cancel, nullptr, [this] { textInputCancel(); }});
    return toolbar;
}

// Not the same as `_editView`, which for one-line input is the toolbar around the field.
host::uikit::TextEditor& KeyboardDelegate::inputEditor() const
{
    if (_multiline)
        return *_textView;
    return *_textField;
}

// Prepares an input session but does not show it; show() does that. The order matters: the old
// session is closed using the old editor choice, and only then are the new text, limit and editor
// put in place.
void KeyboardDelegate::setKeyboardParams(const KeyboardParam& param)
{
    if (!_editView->IsHidden())
    {
        KeyboardRunLoop().CancelPerformRequests(this);
        // A change in one of these takes the old input down at once. It has to happen before
        // `_multiline` and `_editView` change, since hideUIDelayed works on whatever they select.
        if (param.multiline != _cachedKeyboardParam.multiline || param.secure != _cachedKeyboardParam.secure ||
            param.keyboardType != _cachedKeyboardParam.keyboardType ||
            param.autocorrectionType != _cachedKeyboardParam.autocorrectionType || param.appearance != _cachedKeyboardParam.appearance)
            hideUIDelayed();
    }
    _cachedKeyboardParam = param;
    // This only schedules the hide, so a show() that follows promptly cancels it.
    if (_active)
        hide();

    _initialText = KeyboardTextFromUTF8(param.text);
    _characterLimit = param.characterLimit;
    _multiline = param.multiline;

    const int64_t type = param.keyboardType;
    host::uikit::TextInputTraits traits;
    traits.keyboardType = type;
    traits.autocorrection = static_cast<host::uikit::Autocorrection>(param.autocorrectionType);
    traits.secure = param.secure;
    traits.appearance = static_cast<host::uikit::KeyboardAppearance>(param.appearance);
    traits.autocapitalization = (type == 3 || type == 7 || type == 10) ? host::uikit::Autocapitalization::None
                                                                        : host::uikit::Autocapitalization::Sentences;
    if (_multiline)
    {
        _textView->SetText(_initialText);
        // The return key belongs to updateInputHidden, so it is carried over when the other traits
        // are replaced.
        traits.returnKey = _textView->traits.returnKey;
        _textView->traits = traits;
        _editView = _textView;
    }
    else
    {
        _textField->SetText(_initialText);
        traits.returnKey = _textField->traits.returnKey;
        _textField->traits = traits;
        _textField->placeholder = KeyboardTextFromUTF8(param.placeholder);
        _editView = _fieldToolbar;
    }
    // Worked out anew for each session because it depends on the keyboard type cached above.
    shouldHideInput(gHideInputSetting);
    _status = 0;
    // Set before the keyboard has appeared, so KeyboardIsActive already answers true between the
    // request and the first notification.
    _active = true;
}

void KeyboardDelegate::show()
{
    showUI();
}

void KeyboardDelegate::hide()
{
    hideUI();
}

void KeyboardDelegate::showUI()
{
    // Comes before the early return, so a pending hide cannot close an input that is being kept.
    KeyboardRunLoop().CancelPerformRequests(this);
    host::uikit::TextEditor& editor = inputEditor();
    if (editor.IsFirstResponder())
        return;
    // Added hidden, because its frame is still the old one. It is revealed by updateInputHidden
    // after positionInput has placed it.
    _editView->SetHidden(true);
    if (std::shared_ptr<host::uikit::View> view = renderingView())
        view->AddSubview(_editView);
    editor.BecomeFirstResponder();
}

// Cancelling first keeps at most one hide pending and restarts the delay on each request.
void KeyboardDelegate::hideUI()
{
    host::foundation::RunLoop& loop = KeyboardRunLoop();
    loop.CancelPerformRequests(this);
    loop.PerformAfterDelay(this, kHideDelay, [this] { hideUIDelayed(); });
}

// The actual take-down. Usually reached through the delay, but setKeyboardParams calls it directly
// when the old input has to go at once.
void KeyboardDelegate::hideUIDelayed()
{
    inputEditor().ResignFirstResponder();
    _editView->RemoveFromSuperview();
    _editView->SetHidden(true);
}

void KeyboardDelegate::systemHideKeyboard()
{
    if (_rotating)
        return;
    // For multi-line input the edit view is itself the editor, so the session stays active while
    // it still has focus. For one-line input the edit view is the toolbar, the cast gives null and
    // the session ends.
    host::uikit::TextEditor* editor = dynamic_cast<host::uikit::TextEditor*>(_editView.get());
    _active = editor != nullptr && editor->IsFirstResponder();
    _editView->SetHidden(true);
    _area = {};
}

// Status 0 means still editing, 1 done, 2 cancelled and 3 lost focus. Only a session still at 0
// becomes done, so a late end-of-editing notification cannot overwrite an earlier outcome.
void KeyboardDelegate::textInputDone()
{
    if (_status == 0)
        _status = 1;
    hide();
}

// Cancel wins over whatever status was set before, which makes getText return the initial text.
void KeyboardDelegate::textInputCancel()
{
    _status = 2;
    hide();
}

void KeyboardDelegate::textInputLostFocus()
{
    if (_status == 0)
        _status = 3;
    hide();
}

std::u16string KeyboardDelegate::getText() const
{
    // After a cancel the edits are ignored and the text the session began with is returned.
    return _status == 2 ? _initialText : inputEditor().Text();
}

void KeyboardDelegate::setText(const std::u16string& text)
{
    if (_multiline)
        _textView->SetText(text);
    else
        _textField->SetText(text);
}

TextRange KeyboardDelegate::querySelection() const
{
    return inputEditor().Selection();
}

void KeyboardDelegate::assignSelection(TextRange range)
{
    inputEditor().SetSelection(range);
}

// The smallest rectangle around the keyboard and the visible input. A keyboard at (0, 600) of 400
// by 300 with a bar at (0, 560) of 400 by 40 gives (0, 560) of 400 by 340. With the input hidden,
// the keyboard alone counts.
Rect KeyboardDelegate::queryArea() const
{
    if (_editView->IsHidden())
        return _area;
    const Rect edit = _editView->Frame();
    const double left = std::min(_area.origin.x, edit.origin.x);
    const double top = std::min(_area.origin.y, edit.origin.y);
    const double right = std::max(_area.origin.x + _area.Width(), edit.origin.x + edit.Width());
    const double bottom = std::max(_area.origin.y + _area.Height(), edit.origin.y + edit.Height());
    return {{left, top}, {right - left, bottom - top}};
}

// `found` separates a notification without a usable frame from one whose frame is really empty.
Rect KeyboardDelegate::keyboardRectInView(const host::foundation::Notification& notification, bool& found) const
{
    found = false;
    const auto entry = notification.userInfo.find(host::uikit::kKeyboardFrameEndUserInfoKey);
    if (entry == notification.userInfo.end())
        return {};
    // The pointer form of any_cast gives null for a value of another type instead of throwing.
    const Rect* rect = std::any_cast<Rect>(&entry->second);
    if (rect == nullptr)
        return {};
    found = true;
    Rect inView = *rect;
    if (std::shared_ptr<host::uikit::View> view = renderingView())
    {
        // Moves the frame from the coordinates it was reported in to those of the view, by taking
        // off the view's origin.
        inView.origin.x -= view->Frame().origin.x;
        inView.origin.y -= view->Frame().origin.y;
    }
    return inView;
}

// `y` is the top edge of the keyboard, and the input is placed directly above it. A one-line bar
// with y = 600 covers 560 to 600.
void KeyboardDelegate::positionInput(const Rect& keyboard, double x, double y)
{
    std::shared_ptr<host::uikit::View> view = renderingView();
    const host::uikit::EdgeInsets insets = view ? view->SafeAreaInsets() : host::uikit::EdgeInsets{};
    const double width = keyboard.Width() - insets.left - insets.right;
    if (_multiline)
    {
        const double height = screenDPI() > 300 ? 75 : 100;
        _editView->SetFrame({{insets.left, y - height}, {width, height}});
    }
    else
    {
        // The bar spans the whole keyboard, but the field inside leaves room for the safe area and
        // the buttons: a keyboard 400 wide without insets gives a field of 400 - 174 = 226.
        _editView->SetFrame({{0, y - 40}, {keyboard.Width(), 40}});
        const Rect field = _textField->Frame();
        _textField->widthConstraint = 0;
        _textField->SetFrame({field.origin, {width - kToolbarButtonsWidth, field.Height()}});
        // Set to the same width as the frame, so the two agree after the change.
        _textField->widthConstraint = width - kToolbarButtonsWidth;
    }
    _area = {{x, y}, keyboard.size};
    updateInputHidden();
}

void KeyboardDelegate::updateInputHidden()
{
    // A change made through KeyboardSetInputHidden is applied once, here, and the mark is then
    // cleared.
    if (gHideInputChanged)
    {
        shouldHideInput(gHideInputSetting);
        gHideInputChanged = false;
    }
    // With the input hidden its Done button is out of sight too, so the return key takes over that
    // label.
    _textField->traits.returnKey = _inputHidden ? host::uikit::ReturnKey::Done : host::uikit::ReturnKey::Default;
    _editView->SetHidden(_inputHidden);
    inputEditor().SetHidden(_inputHidden);
}

// Only decides; updateInputHidden applies the result to the views. Types outside 0 to 10, and
// types 4, 5, 6 and 8, keep their input visible even when hiding is asked for.
void KeyboardDelegate::shouldHideInput(bool hide)
{
    const int64_t type = _cachedKeyboardParam.keyboardType;
    _inputHidden = hide && type >= 0 && type <= 10 && type != 4 && type != 5 && type != 6 && type != 8;
}

// Steps by composed sequence, so marks and joined parts are judged together with the character
// they belong to.
bool KeyboardDelegate::ContainsEmoji(const std::u16string& replacement)
{
    for (size_t start = 0; start < replacement.size();)
    {
        const size_t end = SequenceEnd(replacement, start);
        if (IsEmojiSequence(replacement, start, end))
            return true;
        start = end;
    }
    return false;
}

// Returning true lets the editor make the edit itself; false refuses it. An edit that is too long
// takes a third way: the part that fits is put in here, and the editor is told to do nothing more.
bool KeyboardDelegate::shouldChange(host::uikit::TextEditor& editor, TextRange range, const std::u16string& replacement)
{
    const int64_t length = static_cast<int64_t>(editor.Text().size());
    // Also keeps the replace further down from being called with a position past the end of the
    // text, which would throw.
    if (range.location < 0 || range.length < 0 || range.location + range.length > length)
        return false;
    const int64_t kept = length - range.length;
    const int64_t newLength = kept + static_cast<int64_t>(replacement.size());
    // A limit of 0 means none. Edits that shorten the text pass even above the limit, so with a
    // limit of 5, text of 8 units can still be deleted down to 7. Example of a cut: limit 10, text
    // 8, 2 selected and 6 inserted gives kept 6 and a new length of 12, so at most 4 units go in.
    if (_characterLimit != 0 && newLength > _characterLimit && newLength >= length)
    {
        // What fits goes in by setting the text; it is cut between composed characters and held to
        // the same emoji rule as a typed edit.
        const std::u16string part =
            kept < _characterLimit ? ComposedPrefix(replacement, static_cast<size_t>(_characterLimit - kept)) : std::u16string();
        if (ContainsEmoji(part))
            return false;
        std::u16string text = editor.Text();
        text.replace(static_cast<size_t>(range.location), static_cast<size_t>(range.length), part);
        editor.SetText(std::move(text));
        return false;
    }
    return !ContainsEmoji(replacement);
}

// Sets up the session, making the keyboard if needed, but does not show it; KeyboardShow comes
// next. The type and appearance are turned into the plain integers that KeyboardParam carries, and
// type 8 is passed on as 0.
void KeyboardShowWithParams(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                            const char* text, const char* placeholder, int characterLimit)
{
    KeyboardParam param;
    param.text = text;
    param.placeholder = placeholder;
    param.keyboardType = keyboardType == 8 ? 0 : keyboardType;
    param.autocorrectionType = static_cast<int64_t>(autocorrection ? host::uikit::Autocorrection::Default : host::uikit::Autocorrection::No);
    param.appearance = static_cast<int64_t>(alert ? host::uikit::KeyboardAppearance::Alert : host::uikit::KeyboardAppearance::Default);
    param.multiline = multiline;
    param.secure = secure;
    param.characterLimit = characterLimit;
    KeyboardDelegate::Instance()->setKeyboardParams(param);
}

// Does nothing until a keyboard exists, so the parameters have to be given first.
void KeyboardShow()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->show();
}

void KeyboardLoseFocus()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->textInputLostFocus();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance()->setText(KeyboardTextFromUTF8(text));
}

std::string KeyboardGetText()
{
    return KeyboardTextToUTF8(KeyboardDelegate::Instance()->getText());
}

bool KeyboardIsActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->active();
}

int KeyboardGetStatus()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    // Without a keyboard the answer is the same as for a cancelled input, so a caller waiting for
    // the end does not wait forever.
    return keyboard ? keyboard->status() : 2;
}

// The setting is always stored. An active keyboard takes it at once; otherwise it is applied when
// the next session is set up and placed.
void KeyboardSetInputHidden(bool hidden)
{
    gHideInputSetting = hidden;
    gHideInputChanged = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard && keyboard->active())
        keyboard->updateInputHidden();
}

void KeyboardSetCharacterLimit(int limit)
{
    // Holds for the current session; the next KeyboardShowWithParams brings its own limit.
    KeyboardDelegate::Instance()->setCharacterLimit(limit);
}

// Positions count UTF-16 units, not characters or UTF-8 bytes. Either pointer may be null, and
// without a keyboard a default range is reported.
void KeyboardGetSelection(int* location, int* length)
{
    TextRange range;
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        range = keyboard->querySelection();
    if (location)
        *location = static_cast<int>(range.location);
    if (length)
        *length = static_cast<int>(range.length);
}

void KeyboardSetSelection(int location, int length)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->assignSelection({location, length});
}
