/*
 * Turns a left click or a submit into the button's click event. Both handlers go through Press,
 * which ignores the request when the button is inactive or not interactable. A submit also shows
 * the pressed look and starts SubmitFlash, an enumerator that waits frame by frame until the fade
 * time has passed and then restores the look.
 */
#include "Managed/UI/UiButton.h"

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/UIModule/UIModule.h"

namespace Managed::OrvanEngine::UI {

namespace button_detail {
inline constexpr const char* kButtonClickMarker = "Button click";
}

// step is 0 before the first call, 1 while waiting, and -1 while running, finished or disposed. It
// is set to -1 up front, so a call after the end returns false.
bool SubmitFlash::MoveNext() {
    const int32_t s = step;
    step = -1;
    if (s == 0) {
        flashTime = owner->StateColours().fadeTime;
        elapsed = 0.0f;
    } else if (s != 1) {
        return false;
    }
    if (elapsed < flashTime) {
        // With a fade time of 0.1 and frames of 0.04, elapsed becomes 0.04, 0.08 and 0.12 over
        // three yields, and the fourth call falls through to the end.
        elapsed += Time::get_unscaledDeltaTime();
        current = nullptr;
        if (!disposing) step = 1;
        return true;
    }
    // The state is read now rather than at the start, so a change made during the flash is what
    // gets shown.
    owner->EnterVisualState(owner->VisualState(), false);
    return false;
}

void UiButton::ctor() {
    clickEvent = zorbel::New<ButtonClickEvent>();
    UiSelectable::ctor();
}

void UiButton::Press() {
    if (!IsActive() || !IsInteractive()) return;
    UISystemProfilerApi::AddMarker(System::String::FromUtf8(button_detail::kButtonClickMarker), Ref<Object>(this));
    clickEvent->Invoke();
}

void UiButton::HandlePointerClick(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left) return;
    Press();
}

void UiButton::HandleSubmit(Ref<UiSystemEventData>) {
    Press();
    // Asked again because the click listeners that just ran may have disabled the button; then no
    // flash is started.
    if (!IsActive() || !IsInteractive()) return;
    EnterVisualState(UiVisualState::Pressed, false);
    StartCoroutine(Ref<System::Collections::IEnumerator>(zorbel::New<SubmitFlash>(Ref<UiButton>(this)).Get()));
}

ZORBEL_CLASS_BEGIN(ButtonClickEvent, "OrvanEngine.UI", "ButtonClickEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SubmitFlash, "OrvanEngine.UI", "SubmitFlash", UiPackageImage)
    ZORBEL_IMPLEMENTS(System::Collections::IEnumerator)
    ZORBEL_IMPLEMENTS(System::IDisposable)
    ZORBEL_FIELD(flashTime, zorbel::kPrivate)
    ZORBEL_FIELD(elapsed, zorbel::kPrivate)
    ZORBEL_FIELD(owner, zorbel::kPrivate)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_FIELD(disposing, zorbel::kPrivate)
    ZORBEL_FIELD(step, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiButton, "OrvanEngine.UI", "UiButton", UiPackageImage)
    ZORBEL_IMPLEMENTS(PointerClickReceiver)
    ZORBEL_IMPLEMENTS(SubmitReceiver)
    ZORBEL_FIELD(clickEvent, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("onClick")
    ZORBEL_METHOD(Press, zorbel::kPublic)
    ZORBEL_METHOD(HandlePointerClick, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSubmit, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiButton(zorbel::ImageBuilder& b) {
    b.Add<ButtonClickEvent>();
    b.Add<SubmitFlash>();
    b.Add<UiButton>();
}

}  // namespace Managed::OrvanEngine::UI
