/*
 * Turns XR node events and polled joystick input into log lines. Awake subscribes four handlers to
 * the static InputTracking events and OnDestroy takes the same four off. Update builds a text of
 * the current input and logs it when it differs from the one in lastState; event lines skip that
 * comparison.
 */
#include "Game/Stages/XRInputProbe.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Input.h"

namespace Game {

using Managed::OrvanEngine::XR::InputTracking;
using Managed::OrvanEngine::XR::XRNodeState;

namespace {
void WriteXRProbeLine(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(XRInputProbe::Prefix + text)));
}
}  // namespace

// The node type is cast to its number before formatting, so a line reads like "frame 12 added node
// 4 device 7 tracked".
void XRInputProbe::OnTrackingEvent(const char* what, XRNodeState state) {
    WriteXRProbeLine(std::string("frame ") + std::to_string(Managed::OrvanEngine::Time::get_frameCount()) + " " + what + " node " +
                   std::to_string(static_cast<int32_t>(state.get_nodeType())) + " device " + std::to_string(state.get_deviceId()) +
                   (state.get_tracked() ? " tracked" : " untracked"));
}

void XRInputProbe::Awake() {
    // The delegates are kept in fields so that OnDestroy can pass the same objects to the remove
    // calls. The lambdas capture nothing, so an event touches no member of this object.
    addedHandler = NodeEvent::FromLambda([](XRNodeState state) { OnTrackingEvent("added", state); });
    removedHandler = NodeEvent::FromLambda([](XRNodeState state) { OnTrackingEvent("removed", state); });
    acquiredHandler = NodeEvent::FromLambda([](XRNodeState state) { OnTrackingEvent("acquired", state); });
    lostHandler = NodeEvent::FromLambda([](XRNodeState state) { OnTrackingEvent("lost", state); });
    InputTracking::add_nodeAdded(addedHandler);
    InputTracking::add_nodeRemoved(removedHandler);
    InputTracking::add_trackingAcquired(acquiredHandler);
    InputTracking::add_trackingLost(lostHandler);
}

void XRInputProbe::OnDestroy() {
    // The events are static and outlive this component; handlers left subscribed would go on
    // logging after it is destroyed.
    InputTracking::remove_nodeAdded(addedHandler);
    InputTracking::remove_nodeRemoved(removedHandler);
    InputTracking::remove_trackingAcquired(acquiredHandler);
    InputTracking::remove_trackingLost(lostHandler);
}

void XRInputProbe::Update() {
    namespace engine = Managed::OrvanEngine;
    std::string names;
    const zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::System::String>>> joysticks = engine::Input::GetJoystickNames();
    for (int32_t i = 0; i < joysticks->Length(); ++i)
        names += (i == 0 ? "" : ", ") + (*joysticks)[i]->ToUtf8();
    // "%g" gives at most six significant digits, which fits the buffer. Axis values of 0.1234561
    // and 0.1234562 both print as 0.123456 and count as no change.
    char axis[32];
    std::snprintf(axis, sizeof(axis), "%g", engine::Input::GetAxis(Managed::System::String::FromUtf8("Horizontal")));
    const std::string state = "joysticks [" + names + "] horizontal " + axis + " button " + (engine::Input::GetKey(ButtonKey) ? "1" : "0");
    // lastState is null until the first call, so the first state is logged even with no joystick.
    // The frame number joins the text only after this comparison, as it would otherwise make each
    // frame's text differ.
    if (!zorbel::IsNull(lastState) && lastState->ToUtf8() == state) return;
    lastState = Managed::System::String::FromUtf8(state);
    WriteXRProbeLine("frame " + std::to_string(Managed::OrvanEngine::Time::get_frameCount()) + " " + state);
}

ZORBEL_CLASS_BEGIN(XRInputProbe, "", "XRInputProbe", GameImage)
    ZORBEL_FIELD(lastState, zorbel::kPrivate)
    ZORBEL_FIELD(addedHandler, zorbel::kPrivate)
    ZORBEL_FIELD(removedHandler, zorbel::kPrivate)
    ZORBEL_FIELD(acquiredHandler, zorbel::kPrivate)
    ZORBEL_FIELD(lostHandler, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterXRInputProbe(zorbel::ImageBuilder& b) { b.Add<XRInputProbe>(); }

}  // namespace Game
