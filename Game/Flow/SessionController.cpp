/*
 * Runs a play session on a clone of the template, so that the layout on the template survives the
 * run. StartSession hides the template and shows the clone; StopSession and EndSession destroy the
 * clone and show the template again. Quitting and entering the editor both end in Finish, which
 * clears the pieces off the template itself. Scripts under the two objects hear of each stage
 * through broadcast messages, and other listeners through EventBroadcaster. The template must be
 * set before any of this runs.
 */
#include "Game/Flow/SessionController.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {

using Managed::OrvanEngine::Screen;

// The two special values of the screen's sleep timeout: -1 keeps the screen on, -2 returns to the
// device's own setting.
constexpr int32_t kNeverSleep = -1;
constexpr int32_t kSystemSleep = -2;

// Every active board piece under the object.
template<class F>
void ForEachActivePiece(Ref<GameObject> holder, F&& action) {
    // The scripts are gathered into an array before any action runs, so an action that destroys
    // its piece does not disturb the walk.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::MonoBehaviour>>> scripts =
        holder->GetComponentsInChildren<Managed::OrvanEngine::MonoBehaviour>(false);
    // Scripts that are not board pieces fail the cast and are skipped.
    for (int32_t i = 0; i < scripts->get_Length(); ++i)
        if (IBoardPiece* piece = dynamic_cast<IBoardPiece*>(scripts[i].Get())) action(piece);
}

void BroadcastOver(Ref<GameObject> target, const char* message) {
    target->BroadcastMessage(Lit(message), nullptr, Managed::OrvanEngine::SendMessageOptions::RequireReceiver);
}

}  // namespace

void SessionController::SendSessionEventA() { EventBroadcaster::Send(Lit(FlowText::SessionEventA)); }

void SessionController::StartSession() {
    // Sent before the clone is made, so changes the template's scripts make in answer can carry
    // over into the copy.
    BroadcastOver(template_, FlowText::SessionStartingMessage);
    // Switching the template off before cloning makes the clone start switched off too. It stays
    // so until SetActive(true) below, after the DisableTap pass.
    template_->SetActive(false);
    copy = zorbel::Cast<GameObject>(Managed::OrvanEngine::Object::Instantiate(template_));
    if (!copy) Managed::OrvanEngine::RaiseOrvanException(FlowText::MissingCopyMessage);
    ForEachActivePiece(copy, [](IBoardPiece* piece) { piece->DisableTap(); });
    copy->SetActive(true);
    copy->get_transform()->set_parent(get_transform());
    BroadcastOver(copy, FlowText::SessionStartedMessage);
    // The method is found by the name in the string, so renaming it means changing FlowText as
    // well. It runs one second later.
    Invoke(Lit(FlowText::SessionStartedMethod), StartedDelay);
    Screen::set_sleepTimeout(kNeverSleep);
}

void SessionController::StopSession() {
    // An active template is the sign that no session is running. Only the sleep setting is
    // restored then, so stopping twice counts one attempt.
    if (template_->get_activeSelf()) {
        Screen::set_sleepTimeout(kSystemSleep);
        return;
    }
    DestroyCopy();
    template_->SetActive(true);
    GameDirector::CountAttempt();
    Screen::set_sleepTimeout(kSystemSleep);
}

void SessionController::ScheduleStep() {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    // Either flag suppresses the step. Otherwise it is due after four seconds; ScheduleShort has
    // no such check.
    if (settings->editorMode || settings->testPlay) return;
    Invoke(Lit(FlowText::StepMethod), StepDelay);
}

void SessionController::ScheduleShort() { Invoke(Lit(FlowText::ShortMethod), ShortDelay); }

void SessionController::SendStartOnce() {
    // Nothing in this class sets the flag back, so a controller sends the start event once and
    // later calls only log an error.
    if (startSent) {
        Managed::OrvanEngine::Debug::LogError(Ref<Managed::System::Object>(Lit(FlowText::StartTwiceMessage)));
        return;
    }
    EventBroadcaster::Send(Lit(FlowText::SessionStartEvent));
    startSent = true;
}

// Unlike StopSession, this does not ask whether a session is running and counts no attempt.
void SessionController::EndSession() {
    DestroyCopy();
    template_->SetActive(true);
    EventBroadcaster::Send(Lit(FlowText::SessionEndEvent));
}

void SessionController::QuitSession() {
    // Listeners hear of the quit while the pieces are still on the template, because Finish
    // removes them next.
    EventBroadcaster::Send(Lit(FlowText::SessionQuitEvent));
    Finish();
}

void SessionController::EndAndQuit() {
    // Has to come first: it switches the template back on, and Finish, through ClearPieces, looks
    // for active pieces only.
    EndSession();
    QuitSession();
}

void SessionController::EndAndClear() {
    EndSession();
    ClearPieces();
}

void SessionController::EnterEditor() {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    settings->EnterEditor();
    // A running session is ended only in variant A; the template is cleared in either case.
    if (settings->variantA) EndSession();
    Finish();
}

void SessionController::Finish() {
    ClearPieces();
    GameSettings::get_Instance()->ClearSetupChosen();
    BroadcastOver(template_, FlowText::SessionFinishedMessage);
}

void SessionController::ClearPieces() {
    // Works on the shared instance, so the level start can call it without holding a controller.
    Ref<SessionController> session = get_Instance();
    if (!session || !session->template_) return;
    ForEachActivePiece(session->template_, [](IBoardPiece* piece) { piece->DestroySelf(); });
}

void SessionController::DestroyCopy() {
    // Does nothing without a copy, so EndSession can be called when no session was started.
    if (copy) Managed::OrvanEngine::Object::Destroy(copy);
}

void SessionController::NotifyCopy() {
    // Needs a session that has been started: a missing copy raises here and is not passed over in
    // silence.
    if (!copy) Managed::OrvanEngine::RaiseOrvanException(FlowText::MissingCopyMessage);
    BroadcastOver(copy, FlowText::CopyNoticeMessage);
    EventBroadcaster::Send(Lit(FlowText::SessionSnapshotEvent));
}

// The first field is registered by hand because template is a C++ keyword: the member carries an
// underscore, the registered name does not.
ZORBEL_CLASS_BEGIN(SessionController, "", "SessionController", GameImage)
    b.template AddField<decltype(Self::template_)>("template", offsetof(Self, template_), zorbel::kPublic);
    ZORBEL_FIELD(copy, zorbel::kPublic)
    ZORBEL_FIELD(startSent, zorbel::kPublic)
    ZORBEL_METHOD(SendSessionEventA, zorbel::kPublic)
    ZORBEL_METHOD(StartSession, zorbel::kPublic)
    ZORBEL_METHOD(StopSession, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleStep, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleShort, zorbel::kPublic)
    ZORBEL_METHOD(SendStartOnce, zorbel::kPublic)
    ZORBEL_METHOD(EndSession, zorbel::kPublic)
    ZORBEL_METHOD(QuitSession, zorbel::kPublic)
    ZORBEL_METHOD(EndAndQuit, zorbel::kPublic)
    ZORBEL_METHOD(EndAndClear, zorbel::kPublic)
    ZORBEL_METHOD(EndSessionMessage, zorbel::kPublic)
    ZORBEL_METHOD(EnterEditor, zorbel::kPublic)
    ZORBEL_METHOD(Finish, zorbel::kPublic)
    ZORBEL_METHOD(ClearPieces, zorbel::kPublic)
    ZORBEL_METHOD(DestroyCopy, zorbel::kPublic)
    ZORBEL_METHOD(NotifyCopy, zorbel::kPublic)
    ZORBEL_METHOD(StepReached, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
