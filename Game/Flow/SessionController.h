// One play session: a live copy of the playing field's template, the device kept awake while it lives, and the
// session events.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"

namespace Game {

class SessionController final : public SingletonBehaviour<SessionController> {
    ZORBEL_CLASS(SessionController, SingletonBehaviour<SessionController>)
    static constexpr float StartedDelay = 1.0f;
    static constexpr float StepDelay = 4.0f;
    static constexpr float ShortDelay = 0.1f;
    Ref<GameObject> template_;
    Ref<GameObject> copy;
    bool startSent;

    static void SendSessionEventA();
    void StartSession();
    void StopSession();
    void ScheduleStep();
    void ScheduleShort();
    void SendStartOnce();
    void EndSession();
    void QuitSession();
    void EndAndQuit();
    void EndAndClear();
    void EndSessionMessage() { EndSession(); }
    void EnterEditor();
    void Finish();
    // Destroys every active piece under the template; nothing without a controller or a template.
    static void ClearPieces();
    void DestroyCopy();
    void NotifyCopy();
    // What the scheduled step runs.
    void StepReached() { SendSessionEventA(); }
};

}  // namespace Game
