// The play session: the playing field's template object and the pieces placed in it.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"

namespace Game {

class SessionController final : public SingletonBehaviour<SessionController> {
    ZORBEL_CLASS(SessionController, SingletonBehaviour<SessionController>)
    Ref<GameObject> template_;
    Ref<GameObject> copy;
    bool startSent;

    // Destroys every active piece under the template; nothing without a controller or a template.
    static void ClearPieces();
};

}  // namespace Game
