/*
 * Logs the object's name and the engine's frame count for each pointer click handed to it, without
 * reading the event's data.
 */
#include "Game/Stages/PointerClickLogger.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

void PointerClickLogger::HandlePointerClick(zorbel::Ref<Managed::OrvanEngine::UI::PointerEventInfo>) {
    const std::string line = std::string(Prefix) + get_name()->ToUtf8() + " clicked at frame " +
                             std::to_string(Managed::OrvanEngine::Time::get_frameCount());
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(line)));
}

// The click handler is not registered as a method here; it overrides the receiver interface's
// function, and the class declares that interface in this block.
ZORBEL_CLASS_BEGIN(PointerClickLogger, "", "PointerClickLogger", GameImage)
    ZORBEL_IMPLEMENTS(Managed::OrvanEngine::UI::UiEventReceiver)
    ZORBEL_IMPLEMENTS(Managed::OrvanEngine::UI::PointerClickReceiver)
ZORBEL_CLASS_END()

void RegisterPointerClickLogger(zorbel::ImageBuilder& b) {
    b.Add<PointerClickLogger>();
}

}  // namespace Game
