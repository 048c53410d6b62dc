/*
 * Drives the help popup and the idle hint. A page is reached by name through Select or by stepping
 * index through Next and Previous, and both ways end in Apply, which switches between the popup's
 * sprite and an object page. selectedName remembers the choice made by name and decides what Show
 * opens. Apart from that, a coroutine that restarts itself counts idle seconds and lets CheckIdle
 * decide when the hidden groups appear.
 */
#include "Game/Framework/HelpPages.h"

#include "Game/Board/BoardPiece.h"
#include "Game/Board/GridBoard.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Framework/TapBehaviours.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Coroutines.h"

namespace Game {

void ProgressManager::ctor() {
    index = -1;
    SingletonBehaviour<ProgressManager>::ctor();
}

Ref<TapBehaviourC> ProgressManager::PopupTap() { return popup->GetComponent<TapBehaviourC>(); }

// index is looked up again from selectedName, so browsing with Next does not carry over: reopening
// returns to the last page chosen by name. The popup is made active before its tap behaviour is
// asked to open.
void ProgressManager::Show() {
    index = IndexOf(selectedName);
    popup->SetActive(true);
    PopupTap()->Open();
    Select(selectedName);
}

void ProgressManager::Hide() { PopupTap()->Close(); }

void ProgressManager::Toggle() {
    if (popup->get_activeSelf())
        Hide();
    else
        Show();
}

// selectedName must be stored before Show, which reads it to find the page and applies that page
// once more.
void ProgressManager::SelectAndShow(Ref<Managed::System::String> name) {
    selectedName = name;
    Select(name);
    Show();
}

void ProgressManager::SelectAndHide(Ref<Managed::System::String> name) {
    selectedName = name;
    Select(name);
    Hide();
}

void ProgressManager::Select(Ref<Managed::System::String> name) { Apply(FindPage(EnumNames<LevelCategory>::Parse(name))); }

// index may leave the range here; ShowCurrent wraps it when the delay is over.
void ProgressManager::Next() {
    index += 1;
    HideForPageChange();
}

void ProgressManager::Previous() {
    index -= 1;
    HideForPageChange();
}

void ProgressManager::HideForPageChange() {
    popup->GetComponent<ColorFader>()->Stop();
    // Invoked by name, so ShowCurrentMethod and the method table must both match the method's
    // name.
    Invoke(Lit(ShowCurrentMethod), PageChangeDelay);
}

// Wraps at both ends: with five pages, 5 becomes 0 and -1 becomes 4. The pages array needs at
// least one entry, since an empty one has nothing to index.
void ProgressManager::ShowCurrent() {
    const int32_t count = pages->Length();
    if (index > count - 1)
        index = 0;
    else if (index < 0)
        index = count - 1;
    Apply(pages[index]);
    EventBroadcaster::get_Instance()->Broadcast(Lit(PageShownEvent));
}

Ref<Managed::System::String> ProgressManager::CurrentPageName() {
    if (index == -1) return EnumNames<LevelCategory>::NameOf(static_cast<LevelCategory>(0));
    return EnumNames<LevelCategory>::NameOf(pages[index]->kind);
}

int32_t ProgressManager::IndexOf(Ref<Managed::System::String> name) {
    const LevelCategory kind = EnumNames<LevelCategory>::Parse(name);
    for (int32_t i = 0; i < pages->Length(); ++i)
        if (pages[i]->kind == kind) return i;
    return 0;
}

// Takes the first match, as IndexOf does, so both agree when a category occurs twice. They differ
// when there is none: IndexOf falls back to 0, this raises an error.
Ref<ProgressRecord> ProgressManager::FindPage(LevelCategory kind) {
    for (Ref<ProgressRecord> page : *pages)
        if (page->kind == kind) return page;
    Managed::OrvanEngine::RaiseOrvanException(
        (std::string(MissingPageText) + EnumNames<LevelCategory>::NameOf(kind)->ToUtf8()).c_str());
}

void ProgressManager::Apply(Ref<ProgressRecord> page) {
    TagRegistry::DimHolderFaders();
    if (page->isObjectPage) {
        popup->GetComponent<ColorFader>()->Stop();
        // All object pages go off before the wanted one goes on, so two are not left active
        // together. Sprite pages are skipped and need no pageObject.
        for (Ref<ProgressRecord> other : *pages)
            if (other->isObjectPage) other->pageObject->SetActive(false);
        objectPageRoot->SetActive(true);
        page->pageObject->SetActive(true);
    } else {
        objectPageRoot->SetActive(false);
        popup->GetComponent<ColorFader>()->StartFromFirstColour();
        PopupTap()->SetSprite(PopupTap(), page->sprite);
    }
    TagRegistry::StopAllGroups();
    TagRegistry::StartHiddenGroups();
}

void ProgressManager::ResetIdle() {
    idleSeconds = 0;
    idleEnabled = true;
}

void ProgressManager::StartIdleCounter() {
    idleSeconds = 0;
    // Without this guard each restart would add another chain, and idleSeconds would rise by more
    // than one a second.
    if (idleCounterRunning) return;
    idleCounterRunning = true;
    StartCoroutine(Lit(IdleCounterMethod));
}

// One step of the chain: wait a second, count, start again by name. While idleEnabled is off or
// another variant is played, the chain goes on but the count stands still.
zorbel::Enumerator ProgressManager::IdleCounter() {
    Ref<Managed::OrvanEngine::WaitForSeconds> wait = zorbel::New<Managed::OrvanEngine::WaitForSeconds>(1.0f);
    co_yield Ref<Managed::System::Object>(wait);
    if (idleEnabled && GameSettings::IsStandardVariant()) {
        idleSeconds += 1;
        CheckIdle();
    }
    StartCoroutine(Lit(IdleCounterMethod));
}

void ProgressManager::CheckIdle() {
    if (idleSeconds < GameConstants::IdleThreshold) return;
    // Returns without resetting the count, so once the threshold is reached the board is asked
    // again every second and the hint follows soon after it clears.
    if (ModeController::get_Instance()->GetBoard()->AnyEnabledOccupied()) return;
    TagRegistry::ShowHiddenGroupFaders();
    // Starting from zero makes the hint come back after another full idle period.
    idleSeconds = 0;
}

ZORBEL_CLASS_BEGIN(ProgressRecord, "", "ProgressRecord", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(isObjectPage, zorbel::kPublic)
    ZORBEL_FIELD(sprite, zorbel::kPublic)
    ZORBEL_FIELD(pageObject, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ProgressManager, "", "ProgressManager", GameImage)
    ZORBEL_FIELD(popup, zorbel::kPublic)
    ZORBEL_FIELD(pages, zorbel::kPublic)
    ZORBEL_FIELD(objectPageRoot, zorbel::kPublic)
    ZORBEL_FIELD(selectedName, zorbel::kPrivate)
    ZORBEL_FIELD(index, zorbel::kPrivate)
    ZORBEL_FIELD(idleSeconds, zorbel::kPrivate)
    ZORBEL_FIELD(idleEnabled, zorbel::kPrivate)
    ZORBEL_FIELD(idleCounterRunning, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
    ZORBEL_METHOD(Toggle, zorbel::kPublic)
    ZORBEL_METHOD(SelectAndShow, zorbel::kPublic)
    ZORBEL_METHOD(SelectAndHide, zorbel::kPublic)
    ZORBEL_METHOD(Select, zorbel::kPublic)
    ZORBEL_METHOD(Next, zorbel::kPublic)
    ZORBEL_METHOD(Previous, zorbel::kPublic)
    ZORBEL_METHOD(HideForPageChange, zorbel::kPublic)
    ZORBEL_METHOD(ShowCurrent, zorbel::kPublic)
    ZORBEL_METHOD(CurrentPageName, zorbel::kPublic)
    ZORBEL_METHOD(IndexOf, zorbel::kPublic)
    ZORBEL_METHOD(FindPage, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic)
    ZORBEL_METHOD(ResetIdle, zorbel::kPublic)
    ZORBEL_METHOD(StartIdleCounter, zorbel::kPublic)
    ZORBEL_METHOD(RestartIdleCounter, zorbel::kPublic)
    ZORBEL_METHOD(IdleCounter, zorbel::kPrivate)
    ZORBEL_METHOD(CheckIdle, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
