// A stage script: logs each UI pointer click that reaches its object ("PointerClickLogger: NAME clicked at frame F"),
// so a run shows what a raycaster sent the click to.
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/UI/UiEventReceivers.h"

namespace Game {

class PointerClickLogger final : public Managed::OrvanEngine::MonoBehaviour, public Managed::OrvanEngine::UI::PointerClickReceiver {
    ZORBEL_CLASS(PointerClickLogger, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "PointerClickLogger: ";

    void HandlePointerClick(zorbel::Ref<Managed::OrvanEngine::UI::PointerEventInfo> eventData) override;
};

void RegisterPointerClickLogger(zorbel::ImageBuilder& b);

}  // namespace Game
