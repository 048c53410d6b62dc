// The new-input stage's XR probe: logs ("XRInputProbe: ...") the joystick names, the "Horizontal" axis and joystick
// button 2 whenever one of them changes, and every tracking event as it comes.
#pragma once
#include <cstdint>
#include <string>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/XRModule/InputTracking.h"

namespace Game {

class XRInputProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(XRInputProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "XRInputProbe: ";
    // Key code of "joystick button 2": the primary button of a controller in the first hand.
    static constexpr int32_t ButtonKey = 332;

    void Awake();
    void OnDestroy();
    void Update();

private:
    using NodeEvent = Managed::OrvanEngine::XR::InputTracking::NodeEvent;
    static void OnTrackingEvent(const char* what, Managed::OrvanEngine::XR::XRNodeState state);

    zorbel::Ref<Managed::System::String> lastState;
    zorbel::Ref<NodeEvent> addedHandler;
    zorbel::Ref<NodeEvent> removedHandler;
    zorbel::Ref<NodeEvent> acquiredHandler;
    zorbel::Ref<NodeEvent> lostHandler;
};

void RegisterXRInputProbe(zorbel::ImageBuilder& b);

}  // namespace Game
