/*
 * Takes the running level's name from its progress controller when a level starts, finds that
 * level's marker on the map and puts the marker's number into the label.
 */
#include "Game/Stages/LevelNumberFeed.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/GameImage.h"

namespace Game {

void LevelNumberFeed::OnLevelStarted() {
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    Ref<SessionManager> map = SessionManager::get_Instance();
    // With no running level, map or label at hand the event is ignored.
    if (zorbel::IsNull(progress) || zorbel::IsNull(map) || zorbel::IsNull(label)) return;
    Ref<ILevelMarker> marker = map->FindLevel(progress->get_levelName());
    // A negative number counts as having none, while 0 is still shown.
    if (zorbel::IsNull(marker) || marker->MarkerNumber() < 0) return;
    label->value = marker->MarkerNumber();
    label->Show();
}

ZORBEL_CLASS_BEGIN(LevelNumberFeed, "", "LevelNumberFeed", GameImage)
    ZORBEL_FIELD(label, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(OnLevelStarted, FlowText::LevelStartedEvent, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterLevelNumberFeed(zorbel::ImageBuilder& b) { b.Add<LevelNumberFeed>(); }

}  // namespace Game
