/*
 * Polls the touch count once a frame and logs it only when it differs from the last one seen,
 * which lastCount carries between frames.
 */
#include "Game/Stages/TouchCountProbe.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Input.h"

namespace Game {

void TouchCountProbe::Update() {
    const int32_t count = Managed::OrvanEngine::Input::get_touchCount();
    // The starting value of -1 matches no real count, so the first frame logs even with 0 touches.
    if (count == lastCount) return;
    lastCount = count;
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(
        std::string(LogPrefix) + "frame " + std::to_string(Managed::OrvanEngine::Time::get_frameCount()) + " touches " +
        std::to_string(count)));
}

// The constructor's -1 is what makes the first comparison differ.
ZORBEL_CLASS_BEGIN(TouchCountProbe, "", "TouchCountProbe", GameImage)
    ZORBEL_FIELD(lastCount, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterTouchCountProbe(zorbel::ImageBuilder& b) { b.Add<TouchCountProbe>(); }

}  // namespace Game
