/*
 * Turns one back request into at most one reaction, chosen by the active variant.
 */
#include "Game/Mechanics/BackAction.h"

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"

namespace Game {

void BackAction::Run() {
    if (GameSettings::IsVariantA()) {
        // Changed before the event goes out, so its handlers find the new setting.
        GameSettings::SetVariantExtra();
        EventBroadcaster::Send(Lit(GameText::SessionEndEvent));
        return;
    }
    // The third variant wins over the second: with both active the level is shown, and only the
    // second alone reaches the lines below.
    if (!GameSettings::IsVariantB() || GameSettings::IsVariantC()) {
        if (GameSettings::IsVariantC()) GameDirector::ShowLevelStatic();
        return;
    }
    MenuEventBinder::get_Instance()->Close();
    EventBroadcaster::Send(Lit(GameText::BackEvent));
}

ZORBEL_CLASS_BEGIN(BackAction, "", "BackAction", GameImage)
    ZORBEL_METHOD(Run, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterBackAction(zorbel::ImageBuilder& b) { b.Add<BackAction>(); }

}  // namespace Game
