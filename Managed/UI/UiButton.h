// The clickable control: fires its click event on a left click or a submit, and on submit flashes the pressed look
// for one fade time of unscaled time before returning to its stored state.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/UiSelectable.h"

namespace Managed::OrvanEngine::UI {

class ButtonClickEvent final : public Events::OrvanEvent {
    ZORBEL_CLASS(ButtonClickEvent, Events::OrvanEvent)
    void ctor() { Events::OrvanEvent::ctor(); }
};

class UiButton;

class SubmitFlash final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable {
    ZORBEL_CLASS(SubmitFlash, System::Object)
    float flashTime;
    float elapsed;
    Ref<UiButton> owner;
    Ref<System::Object> current;
    bool disposing;
    int32_t step;

    void ctor(Ref<UiButton> button) {
        owner = button;
        System::Object::ctor();
    }
    Ref<System::Object> get_Current() override { return current; }
    void Reset() override { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }
    void Dispose() override {
        disposing = true;
        step = -1;
    }
    bool MoveNext() override;
};

class UiButton final : public UiSelectable, public PointerClickReceiver, public SubmitReceiver {
    ZORBEL_CLASS(UiButton, UiSelectable)
    Ref<ButtonClickEvent> clickEvent;

    void ctor();
    Ref<ButtonClickEvent> ClickEvent() { return clickEvent; }
    void SetClickEvent(Ref<ButtonClickEvent> value) { clickEvent = value; }
    void Press();
    void HandlePointerClick(Ref<PointerEventInfo> eventData) override;
    void HandleSubmit(Ref<UiSystemEventData> eventData) override;
};

void RegisterUiButton(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
