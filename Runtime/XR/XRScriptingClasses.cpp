#include "Runtime/XR/XRScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
#define XR_ENTRY(kind, ns, klass, method, field) {kind, ns, klass, method, offsetof(XRScriptingClasses, field)}
// The scripts' side of the camera, depth, mesh, plane, reference-point and session subsystems, and the
// registration of managed descriptors and instances, are not built here: those entries are optional.
const ScriptingClassRecordEntry kXREntries[] = {
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental", "IntegratedSubsystem", nullptr, integratedSubsystem),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental", "IntegratedSubsystem`1", nullptr, integratedSubsystemGeneric),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental", "IntegratedSubsystemDescriptor", nullptr, integratedSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental", "IntegratedSubsystemDescriptor`1", nullptr, integratedSubsystemDescriptorGeneric),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental", "Internal_SubsystemDescriptors", "Internal_AddDescriptor", internal_SubsystemDescriptors_Internal_AddDescriptor),
    XR_ENTRY(kRequiredMethodEntry, "OrvanEngine.Experimental", "Internal_SubsystemDescriptors", "Internal_ClearManagedDescriptors", internal_SubsystemDescriptors_Internal_ClearManagedDescriptors),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental", "Internal_SubsystemDescriptors", "Internal_InitializeManagedDescriptor", internal_SubsystemDescriptors_Internal_InitializeManagedDescriptor),
    XR_ENTRY(kRequiredMethodEntry, "OrvanEngine.Experimental", "Internal_SubsystemInstances", "Internal_ClearManagedInstances", internal_SubsystemInstances_Internal_ClearManagedInstances),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental", "Internal_SubsystemInstances", "Internal_InitializeManagedInstance", internal_SubsystemInstances_Internal_InitializeManagedInstance),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental", "Internal_SubsystemInstances", "Internal_RemoveInstanceByPtr", internal_SubsystemInstances_Internal_RemoveInstanceByPtr),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "BoundedPlane", nullptr, boundedPlane),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "MeshChangeState", nullptr, meshChangeState),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "MeshGenerationResult", nullptr, meshGenerationResult),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "MeshGenerationStatus", nullptr, meshGenerationStatus),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "MeshInfo", nullptr, meshInfo),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "MeshVertexAttributes", nullptr, meshVertexAttributes),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "PlaneAlignment", nullptr, planeAlignment),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "ReferencePoint", nullptr, referencePoint),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "TrackableId", nullptr, trackableId),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "TrackableType", nullptr, trackableType),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "TrackingState", nullptr, trackingState),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRCameraSubsystem", nullptr, xrCameraSubsystem),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRCameraSubsystem", "InvokeFrameReceivedEvent", xrCameraSubsystem_InvokeFrameReceivedEvent),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRCameraSubsystemDescriptor", nullptr, xrCameraSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRDepthSubsystem", nullptr, xrDepthSubsystem),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRDepthSubsystem", "InvokePointCloudUpdatedEvent", xrDepthSubsystem_InvokePointCloudUpdatedEvent),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRDepthSubsystemDescriptor", nullptr, xrDepthSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRDisplaySubsystem", nullptr, xrDisplaySubsystem),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRDisplaySubsystemDescriptor", nullptr, xrDisplaySubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRExampleSubsystem", nullptr, xrExampleSubsystem),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRExampleSubsystemDescriptor", nullptr, xrExampleSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRInputSubsystem", nullptr, xrInputSubsystem),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRInputSubsystemDescriptor", nullptr, xrInputSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRMeshSubsystem", nullptr, xrMeshSubsystem),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRMeshSubsystem", "InvokeMeshReadyDelegate", xrMeshSubsystem_InvokeMeshReadyDelegate),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRMeshSubsystemDescriptor", nullptr, xrMeshSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRPlaneSubsystem", nullptr, xrPlaneSubsystem),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRPlaneSubsystem", "InvokePlaneAddedEvent", xrPlaneSubsystem_InvokePlaneAddedEvent),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRPlaneSubsystem", "InvokePlaneRemovedEvent", xrPlaneSubsystem_InvokePlaneRemovedEvent),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRPlaneSubsystem", "InvokePlaneUpdatedEvent", xrPlaneSubsystem_InvokePlaneUpdatedEvent),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRPlaneSubsystemDescriptor", nullptr, xrPlaneSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRRaycastHit", nullptr, xrRaycastHit),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRRaycastSubsystem", nullptr, xrRaycastSubsystem),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRRaycastSubsystemDescriptor", nullptr, xrRaycastSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRReferencePointSubsystem", nullptr, xrReferencePointSubsystem),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRReferencePointSubsystem", "InvokeReferencePointUpdatedEvent", xrReferencePointSubsystem_InvokeReferencePointUpdatedEvent),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRReferencePointSubsystemDescriptor", nullptr, xrReferencePointSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRSessionSubsystem", nullptr, xrSessionSubsystem),
    XR_ENTRY(kOptionalMethodEntry, "OrvanEngine.Experimental.XR", "XRSessionSubsystem", "InvokeTrackingStateChangedEvent", xrSessionSubsystem_InvokeTrackingStateChangedEvent),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.Experimental.XR", "XRSessionSubsystemDescriptor", nullptr, xrSessionSubsystemDescriptor),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.XR", "InputDevice", nullptr, inputDevice),
    XR_ENTRY(kRequiredClassEntry, "OrvanEngine.XR", "InputTracking", nullptr, inputTracking),
    XR_ENTRY(kRequiredMethodEntry, "OrvanEngine.XR", "InputTracking", "InvokeTrackingEvent", inputTracking_InvokeTrackingEvent),
    XR_ENTRY(kOptionalClassEntry, "OrvanEngine.XR", "XRNodeState", nullptr, xrNodeState),
};
#undef XR_ENTRY

constexpr char kAssembly[] = "OrvanEngine.XRModule.dll";
using Record = ModuleScriptingClassRecord<XRScriptingClasses, kAssembly, kXREntries, std::size(kXREntries)>;
}

const XRScriptingClasses* GetXRScriptingClasses()
{
    return Record::Get();
}
