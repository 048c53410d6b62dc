/*
 * Picks the static delegate field that matches an engine tracking event and invokes it with a
 * freshly filled node record. The rest describes the XR types to the managed runtime: the macro
 * blocks give fields, methods and enum names, and RegisterXRModuleImage adds each described type
 * to the image builder. Subscriptions live in static fields, so all callers share them.
 */
#include "Managed/Engine/XRModule/InputTracking.h"

#include "Zorbel/Metadata.h"

ZORBEL_IMAGE(XRModuleImage, "OrvanEngine.XRModule.dll", "OrvanEngine.XRModule")

namespace Managed::OrvanEngine::XR {

void InputTracking::InvokeTrackingEvent(XRTrackingEventType eventType, XRNodeType nodeType, uint64_t deviceId, bool tracked) {
    // Starts null, so an event type outside the four cases ends at the same check as an event
    // without subscribers.
    Ref<NodeEvent> handlers;
    switch (eventType) {
        case XRTrackingEventType::NodeAdded: handlers = Events::ReadDelegateField(nodeAdded); break;
        case XRTrackingEventType::NodeRemoved: handlers = Events::ReadDelegateField(nodeRemoved); break;
        case XRTrackingEventType::TrackingAcquired: handlers = Events::ReadDelegateField(trackingAcquired); break;
        case XRTrackingEventType::TrackingLost: handlers = Events::ReadDelegateField(trackingLost); break;
    }
    // The delegate was read once into a local, so this check and the Invoke below see the same one
    // even if the field changes in between.
    if (!handlers.Object()) return;
    XRNodeState state{};
    state.m_NodeType = nodeType;
    state.m_DeviceId = deviceId;
    // Held as an integer; get_tracked turns any non-zero value back into true.
    state.m_Tracked = tracked ? 1 : 0;
    handlers->Invoke(state);
}

// The fields are registered as private, the getters as public, so managed code reads a node
// through the getters.
ZORBEL_STRUCT_BEGIN(XRNodeState, "OrvanEngine.XR", "XRNodeState", XRModuleImage)
    ZORBEL_FIELD(m_NodeType, zorbel::kPrivate)
    ZORBEL_FIELD(m_DeviceId, zorbel::kPrivate)
    ZORBEL_FIELD(m_Tracked, zorbel::kPrivate)
    ZORBEL_METHOD(get_nodeType, zorbel::kPublic)
    ZORBEL_METHOD(get_deviceId, zorbel::kPublic)
    ZORBEL_METHOD(get_tracked, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(InputTracking, "OrvanEngine.XR", "InputTracking", XRModuleImage)
    ZORBEL_STATIC_FIELD(trackingAcquired, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(trackingLost, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(nodeAdded, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(nodeRemoved, zorbel::kPrivate)
    ZORBEL_METHOD(add_trackingAcquired, zorbel::kPublic)
    ZORBEL_METHOD(remove_trackingAcquired, zorbel::kPublic)
    ZORBEL_METHOD(add_trackingLost, zorbel::kPublic)
    ZORBEL_METHOD(remove_trackingLost, zorbel::kPublic)
    ZORBEL_METHOD(add_nodeAdded, zorbel::kPublic)
    ZORBEL_METHOD(remove_nodeAdded, zorbel::kPublic)
    ZORBEL_METHOD(add_nodeRemoved, zorbel::kPublic)
    ZORBEL_METHOD(remove_nodeRemoved, zorbel::kPublic)
    ZORBEL_METHOD(InvokeTrackingEvent, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::XR

namespace Managed::OrvanEngine::Experimental {

// The clear methods are registered with assembly visibility. Each only sets its count to 0, so
// calling one twice does no harm.
ZORBEL_CLASS_BEGIN(Internal_SubsystemInstances, "OrvanEngine.Experimental", "Internal_SubsystemInstances", XRModuleImage)
    ZORBEL_METHOD(Internal_ClearManagedInstances, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Internal_SubsystemDescriptors, "OrvanEngine.Experimental", "Internal_SubsystemDescriptors", XRModuleImage)
    ZORBEL_METHOD(Internal_ClearManagedDescriptors, zorbel::kAssembly)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Experimental

using Managed::OrvanEngine::XR::XRTrackingEventType;
using Managed::OrvanEngine::XR::XRNodeType;

// Only names are listed here; the numbers are in the header's enum. For device roles 2 to 6 the
// value is the role plus 2, so role 3 is 5.
ZORBEL_ENUM_BEGIN(XRNodeType, "OrvanEngine.XR", "XRNodeType", XRModuleImage)
    ZORBEL_ENUM_VALUE(LeftEye)
    ZORBEL_ENUM_VALUE(RightEye)
    ZORBEL_ENUM_VALUE(CenterEye)
    ZORBEL_ENUM_VALUE(Head)
    ZORBEL_ENUM_VALUE(DeviceOfRole2)
    ZORBEL_ENUM_VALUE(DeviceOfRole3)
    ZORBEL_ENUM_VALUE(DeviceOfRole4)
    ZORBEL_ENUM_VALUE(DeviceOfRole5)
    ZORBEL_ENUM_VALUE(DeviceOfRole6)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(XRTrackingEventType, "OrvanEngine.XR", "XRTrackingEventType", XRModuleImage)
    ZORBEL_ENUM_VALUE(NodeAdded)
    ZORBEL_ENUM_VALUE(NodeRemoved)
    ZORBEL_ENUM_VALUE(TrackingAcquired)
    ZORBEL_ENUM_VALUE(TrackingLost)
ZORBEL_ENUM_END()

namespace Managed::OrvanEngine {

// The enums and the node record are added ahead of InputTracking, whose event method takes or
// passes them.
void RegisterXRModuleImage(zorbel::ImageBuilder& b) {
    b.Add<XR::XRNodeType>();
    b.Add<XR::XRTrackingEventType>();
    b.Add<XR::XRNodeState>();
    b.Add<XR::InputTracking>();
    b.Add<Experimental::Internal_SubsystemInstances>();
    b.Add<Experimental::Internal_SubsystemDescriptors>();
}

}  // namespace Managed::OrvanEngine
