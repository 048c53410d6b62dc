/*
 * Runs a single reusable message panel whose buttons carry whatever actions the latest Show gave
 * them. The Show variants funnel into one method that replaces text and listeners, activates the
 * panel and denies input through TagRegistry. A button press closes the panel, which allows input
 * again, then invokes its action and resets the hazard timer.
 */
#include "Game/Framework/MenuEventBinder.h"

#include "Game/Framework/TagRegistry.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MovingHazardManager.h"

namespace Game {

void MenuEventBinder::ctor() {
    primaryAction = zorbel::New<ActionList>();
    secondaryAction = zorbel::New<ActionList>();
    secondaryEnabled = true;
    SingletonBehaviour<MenuEventBinder>::ctor();
}

void MenuEventBinder::Show(Ref<String> text, int32_t fontSize, bool showExtra, Ref<Action> primary, Ref<Action> secondary) {
    panelFader->StartFromFirstColour();
    // Undoes the block that an earlier ShowNotice may have left.
    secondaryEnabled = true;
    messageText->SetText(text);
    // Passing -1 gives size 42; any other value, such as 30, is used as it is.
    messageText->SetFontSize(fontSize == -1 ? DefaultFontSize : fontSize);
    extraButton->SetActive(showExtra);
    // The two lists outlive each message, so without clearing them a press would also run the
    // actions of earlier messages.
    primaryAction->RemoveAllListeners();
    secondaryAction->RemoveAllListeners();
    primaryAction->AddListener(primary);
    secondaryAction->AddListener(secondary);
    panel->SetActive(true);
    TagRegistry::get_Instance()->DenyAll();
}

void MenuEventBinder::ShowNotice(Ref<String> text, int32_t fontSize) {
    Show(text, fontSize, false, CloseAction(), CloseAction());
    // Has to follow Show, which sets the flag to true. The secondary button then does nothing, not
    // even close, and the primary one dismisses the notice.
    secondaryEnabled = false;
}

void MenuEventBinder::Close() {
    // A button whose action is CloseAction gets here twice, once directly and once through Invoke;
    // the second call finds the panel inactive and leaves the input gates alone.
    if (!IsOpen()) return;
    panel->SetActive(false);
    TagRegistry::get_Instance()->AllowAll();
}

void MenuEventBinder::ResetHazardTimer() {
    // Without a hazard manager instance there is no timer to reset, and the call does nothing.
    if (Ref<MovingHazardManager> hazards = MovingHazardManager::get_Instance()) hazards->ResetTimer();
}

void MenuEventBinder::OnPrimaryButton() {
    // Closing comes before the action so that the action can open another message; closing
    // afterwards would hide that new panel and allow input again.
    Close();
    primaryAction->Invoke();
    ResetHazardTimer();
}

void MenuEventBinder::OnSecondaryButton() {
    if (!secondaryEnabled) return;
    Close();
    secondaryAction->Invoke();
    ResetHazardTimer();
}

// Allows input without closing the panel or checking whether it is open.
void MenuEventBinder::ReleaseInputLock() { TagRegistry::get_Instance()->AllowAll(); }

// The overloaded methods are listed with their full signatures, since the name alone would not
// tell which overload is meant.
ZORBEL_CLASS_BEGIN(MenuEventBinder, "", "MenuEventBinder", GameImage)
    ZORBEL_FIELD(panel, zorbel::kPublic)
    ZORBEL_FIELD(messageText, zorbel::kPublic)
    ZORBEL_FIELD(extraButton, zorbel::kPublic)
    ZORBEL_FIELD(panelFader, zorbel::kPublic)
    ZORBEL_FIELD(primaryAction, zorbel::kPublic)
    ZORBEL_FIELD(secondaryAction, zorbel::kPublic)
    ZORBEL_FIELD(secondaryEnabled, zorbel::kPrivate)
    ZORBEL_METHOD(IsOpen, zorbel::kPublic)
    ZORBEL_METHOD(Close, zorbel::kPublic)
    ZORBEL_METHOD(CloseForwarder, zorbel::kPublic)
    ZORBEL_METHOD(OnPrimaryButton, zorbel::kPublic)
    ZORBEL_METHOD(OnSecondaryButton, zorbel::kPublic)
    ZORBEL_METHOD(ReleaseInputLock, zorbel::kPublic)
    ZORBEL_METHOD(Unused, zorbel::kPrivate)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD_SIG(ShowConfirm, void (Self::*)(Ref<String>, Ref<Action>), zorbel::kPublic)
    ZORBEL_METHOD(ShowMessage, zorbel::kPublic)
    ZORBEL_METHOD_SIG(ShowConfirm, void (Self::*)(Ref<String>, int32_t, Ref<Action>), zorbel::kPublic)
    ZORBEL_METHOD(ShowNotice, zorbel::kPublic)
    ZORBEL_METHOD_SIG(ShowWithExtra, void (Self::*)(Ref<String>, Ref<Action>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ShowWithExtra, void (Self::*)(Ref<String>, int32_t, Ref<Action>), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
