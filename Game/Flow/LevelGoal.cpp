/*
 * Completes the level when the right piece touches the goal. ContactBegan filters contacts, saves
 * progress, announces the goal and schedules the end; Finish later logs the summary and sends the
 * closing events. The announcement and the end run independently of each other.
 */
#include "Game/Flow/LevelGoal.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Flow/SaveData.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

void LevelGoal::ContactBegan(Ref<Component> other) {
    if (!other->CompareTag(Lit(GameText::PieceTag))) return;
    Ref<IBoardPiece> piece = FindImplementer<IBoardPiece>(other->get_gameObject());
    // A collider with the piece tag must have a board piece; this raises before reached is set, so
    // the goal stays open.
    if (zorbel::IsNull(piece)) zorbel::RaiseNullReference();
    if (piece->PieceKind() != 5 || reached) return;
    reached = true;
    SaveData::MarkCurrentLevelDone();
    // On the first level the goal event waits for the confirm's callback; on others it is sent at
    // once. The callback is a static method and holds no reference to this goal.
    if (SaveData::IsFirstLevel()) {
        if (Ref<DelayedMover> mover = DelayedMover::Find()) mover->RemoveAttached();
        MenuEventBinder::get_Instance()->ShowConfirm(Lit(FlowText::GoalMessageText), FlowText::GoalMessageFontSize,
            Managed::OrvanEngine::Events::EventAction<>::BindStatic<&LevelGoal::SendGoalReached>());
    } else {
        SendGoalReached();
    }
    // Scheduled on both paths, without waiting for the confirm to be answered.
    Invoke(Lit(FlowText::FinishMethod), FinishDelay);
}

void LevelGoal::Finish() {
    // Read when the delay is over, so the summary and the limit show the progress as it is then,
    // not at contact.
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    LogSummary(progress->textA, progress->attempts, progress->startTime);
    EventBroadcaster::Send(Lit(FlowText::LimitEvent), progress->limit);
    EventBroadcaster::SendOptional(Lit(FlowText::LevelEndEvent));
}

void LevelGoal::SendGoalReached() { EventBroadcaster::Send(Lit(FlowText::GoalReachedEvent)); }

void LevelGoal::LogSummary(Ref<String> textA, int32_t attempts, float startTime) {
    Ref<String> line = Lit(FlowText::SummaryLabel1);
    // The start time is printed before the attempts, the reverse of the parameter order.
    for (Ref<String> part : {textA, Lit(FlowText::SummaryLabel2), TextOf(startTime), Lit(FlowText::SummaryLabel3),
             TextOf(attempts), Lit(FlowText::SummaryLabel4)})
        line = String::Concat(line, part);
    TimestampLogger::Log(line);
}

ZORBEL_CLASS_BEGIN(LevelGoal, "", "LevelGoal", GameImage)
    ZORBEL_FIELD(reached, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(FinishLevel, zorbel::kPrivate)
    ZORBEL_METHOD(Finish, zorbel::kPublic)
    ZORBEL_METHOD(SendGoalReached, zorbel::kPublic)
    ZORBEL_METHOD(LogSummary, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
