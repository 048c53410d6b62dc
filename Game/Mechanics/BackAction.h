// The game's back handling, for the back key and the back buttons: the first variant ends the session, the third
// shows the current level again, the second closes the message panel and sends the back event; any other does
// nothing.
#pragma once
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Game {

class BackAction final : public Managed::System::Object {
    ZORBEL_CLASS(BackAction, Managed::System::Object)
    static void Run();
};

void RegisterBackAction(zorbel::ImageBuilder& b);

}  // namespace Game
