/*
 * Carries out the menu's actions by calling shared singletons and broadcasting events. Proceeding
 * is gated on the session having loaded its levels, with a message shown otherwise.
 * ProceedAlternate leaves a flag that the next ToggleNotice uses up to choose which view follows.
 */
#include "Game/Framework/DebugMenu.h"

#include "Game/Flow/SessionManager.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/CameraController.h"

namespace Game {

namespace {
Ref<Managed::System::String> MenuText(const char* text) { return Managed::System::String::FromUtf8(text); }

// Raises the null-reference error when no instance exists, so callers can use the result directly.
template<class T>
Ref<T> MenuSingleton() {
    Ref<T> found = T::get_Instance();
    if (zorbel::IsNull(found)) zorbel::RaiseNullReference();
    return found;
}

// True once the session has loaded its levels; otherwise the message panel says so.
bool LevelsReadyOrNotice() {
    // A missing session counts as not ready instead of raising, which is why MenuSingleton isn't
    // used here.
    Ref<SessionManager> session = SessionManager::get_Instance();
    if (!zorbel::IsNull(session) && session->IsLoaded()) return true;
    MenuSingleton<MenuEventBinder>()->ShowMessage(MenuText(DebugMenu::NotReadyText), DebugMenu::NotReadyFontSize);
    return false;
}
}  // namespace

void DebugMenu::OpenIntro() {
    if (zorbel::IsNull(introOverlay)) zorbel::RaiseNullReference();
    introOverlay->Open(nullptr);
}

// Singletons are looked up one by one, so if a later one is missing, the earlier changes have
// already been made.
void DebugMenu::ResetView() {
    MenuSingleton<CameraController>()->ResetViewA();
    Ref<GameSettings> settings = MenuSingleton<GameSettings>();
    settings->altIntroTargets = true;
    settings->showIntro = false;
    MenuSingleton<TagRegistry>()->AllowAll();
}

bool DebugMenu::CanProceed() { return LevelsReadyOrNotice(); }

void DebugMenu::TriggerStatic() {
    if (LevelsReadyOrNotice()) EventBroadcaster::Send(MenuText(GameText::MenuProceedEvent));
}

// If the levels aren't ready, the flag keeps its old value.
void DebugMenu::ProceedAlternate() {
    if (!CanProceed()) return;
    // Set before the broadcast, so a receiver that calls ToggleNotice during it already sees the
    // flag.
    alternate = true;
    EventBroadcaster::Send(MenuText(GameText::MenuProceedEvent));
}

// The view is chosen now, not when the delay ends: ViewA if the flag was set, else ViewB, 2
// seconds later. The flag serves one toggle only.
void DebugMenu::ToggleNotice() {
    EventBroadcaster::Send(MenuText(GameText::NoticeBeginEvent));
    if (alternate) {
        alternate = false;
        Invoke(MenuText(NoticeMethodA), NoticeDelay);
    } else {
        Invoke(MenuText(NoticeMethodB), NoticeDelay);
    }
}

// Also reached by name through NoticeMethodA, so a rename has to change that constant too.
void DebugMenu::ViewA() {
    EventBroadcaster::Send(MenuText(MenuViewEventA));
    MenuSingleton<CameraController>()->ResetViewB();
}

void DebugMenu::ViewB() {
    EventBroadcaster::Send(MenuText(MenuViewEventB));
    MenuSingleton<CameraController>()->ResetViewB();
}

ZORBEL_CLASS_BEGIN(DebugMenu, "", "DebugMenu", GameImage)
    ZORBEL_FIELD(introOverlay, zorbel::kPublic)
    ZORBEL_FIELD(alternate, zorbel::kPrivate)
    ZORBEL_METHOD(OpenIntro, zorbel::kPublic)
    ZORBEL_METHOD(ResetView, zorbel::kPublic)
    ZORBEL_METHOD(CanProceed, zorbel::kPublic)
    ZORBEL_METHOD(Proceed, zorbel::kPublic)
    ZORBEL_METHOD(ProceedAlternate, zorbel::kPublic)
    ZORBEL_METHOD(TriggerStatic, zorbel::kPublic)
    ZORBEL_METHOD(ToggleNotice, zorbel::kPublic)
    ZORBEL_METHOD(ViewA, zorbel::kPublic)
    ZORBEL_METHOD(ViewB, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterDebugMenu(zorbel::ImageBuilder& b) { b.Add<DebugMenu>(); }

}  // namespace Game
