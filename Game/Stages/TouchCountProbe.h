// The new-input stage's script: logs the legacy input's touch count ("TouchCountProbe: ...") in the first frame and
// in every frame it changes, so a run shows whether the legacy touch step sees the fingers.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class TouchCountProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TouchCountProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* LogPrefix = "TouchCountProbe: ";
    // -1 before the first frame.
    int32_t lastCount;

    void ctor() { lastCount = -1; MonoBehaviour::ctor(); }
    void Update();
};

void RegisterTouchCountProbe(zorbel::ImageBuilder& b);

}  // namespace Game
