/*
 * Thins out the repeating pointer messages with one flag each and formats the log line that all
 * the handlers share.
 */
#include "Game/Stages/MouseMessageLogger.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

// The first drag sets the flag and the release clears it, so a press, three drags and a release
// log one drag line between down and up.
void MouseMessageLogger::OnPointerDragged() {
    if (dragging) return;
    dragging = true;
    Write("drag");
}

// This flag is cleared by the exit message, not by a release, so pressing and releasing over the
// object does not log a second over line.
void MouseMessageLogger::OnPointerOver() {
    if (over) return;
    over = true;
    Write("over");
}

// The frame is the engine's own count, so lines from different objects can be set in order.
void MouseMessageLogger::Write(const char* what) {
    const std::string line = std::string(Prefix) + get_name()->ToUtf8() + " " + what + " at frame " +
                             std::to_string(Managed::OrvanEngine::Time::get_frameCount());
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(line)));
}

ZORBEL_CLASS_BEGIN(MouseMessageLogger, "", "MouseMessageLogger", GameImage)
    ZORBEL_FIELD(over, zorbel::kPrivate)
    ZORBEL_FIELD(dragging, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerPressed, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerClicked, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerReleased, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerDragged, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerOver, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerExited, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerEntered, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterMouseMessageLogger(zorbel::ImageBuilder& b) { b.Add<MouseMessageLogger>(); }

}  // namespace Game
