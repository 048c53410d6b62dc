/*
 * Gathers the managed class and method pointers of the XR module into one flat table, which native
 * code reaches through GetXRScriptingClasses. A caller has two things to test: the table itself,
 * which may be null, and then the method entry it wants. CallXRModuleStatic in the subsystem
 * manager follows that pattern, taking the entry as a pointer to member and skipping the call when
 * either is null.
 */
#pragma once
// The managed classes and methods of "OrvanEngine.XRModule.dll" that the XR subsystems need, looked up once per
// domain load: the subsystem types, the events the subsystems raise in scripts and the clean-ups of the managed
// descriptor and instance lists.
#include "Runtime/Scripting/ScriptingTypes.h"

// No field has an initialiser, so a table must be zeroed or filled in full before it is handed
// out: readers recognise a missing method by comparing its entry with null. Entries are picked by
// member name, so their order is free, but a rename must reach the callers too.
struct XRScriptingClasses
{
    ScriptingClassPtr integratedSubsystem;
    ScriptingClassPtr integratedSubsystemGeneric;
    ScriptingClassPtr integratedSubsystemDescriptor;
    ScriptingClassPtr integratedSubsystemDescriptorGeneric;
    ScriptingMethodPtr internal_SubsystemDescriptors_Internal_AddDescriptor;
    // Invoked without arguments near the end of the XRSubsystemManager teardown, after the native
    // descriptors have been deleted.
    ScriptingMethodPtr internal_SubsystemDescriptors_Internal_ClearManagedDescriptors;
    ScriptingMethodPtr internal_SubsystemDescriptors_Internal_InitializeManagedDescriptor;
    // Invoked without arguments as the first step of that teardown, while the native instances
    // still exist and have not yet been shut down.
    ScriptingMethodPtr internal_SubsystemInstances_Internal_ClearManagedInstances;
    ScriptingMethodPtr internal_SubsystemInstances_Internal_InitializeManagedInstance;
    ScriptingMethodPtr internal_SubsystemInstances_Internal_RemoveInstanceByPtr;
    ScriptingClassPtr boundedPlane;
    ScriptingClassPtr meshChangeState;
    ScriptingClassPtr meshGenerationResult;
    ScriptingClassPtr meshGenerationStatus;
    ScriptingClassPtr meshInfo;
    ScriptingClassPtr meshVertexAttributes;
    ScriptingClassPtr planeAlignment;
    ScriptingClassPtr referencePoint;
    ScriptingClassPtr trackableId;
    ScriptingClassPtr trackableType;
    ScriptingClassPtr trackingState;
    ScriptingClassPtr xrCameraSubsystem;
    ScriptingMethodPtr xrCameraSubsystem_InvokeFrameReceivedEvent;
    ScriptingClassPtr xrCameraSubsystemDescriptor;
    ScriptingClassPtr xrDepthSubsystem;
    ScriptingMethodPtr xrDepthSubsystem_InvokePointCloudUpdatedEvent;
    ScriptingClassPtr xrDepthSubsystemDescriptor;
    ScriptingClassPtr xrDisplaySubsystem;
    ScriptingClassPtr xrDisplaySubsystemDescriptor;
    ScriptingClassPtr xrExampleSubsystem;
    ScriptingClassPtr xrExampleSubsystemDescriptor;
    ScriptingClassPtr xrInputSubsystem;
    ScriptingClassPtr xrInputSubsystemDescriptor;
    ScriptingClassPtr xrMeshSubsystem;
    ScriptingMethodPtr xrMeshSubsystem_InvokeMeshReadyDelegate;
    ScriptingClassPtr xrMeshSubsystemDescriptor;
    ScriptingClassPtr xrPlaneSubsystem;
    ScriptingMethodPtr xrPlaneSubsystem_InvokePlaneAddedEvent;
    ScriptingMethodPtr xrPlaneSubsystem_InvokePlaneRemovedEvent;
    ScriptingMethodPtr xrPlaneSubsystem_InvokePlaneUpdatedEvent;
    ScriptingClassPtr xrPlaneSubsystemDescriptor;
    ScriptingClassPtr xrRaycastHit;
    ScriptingClassPtr xrRaycastSubsystem;
    ScriptingClassPtr xrRaycastSubsystemDescriptor;
    ScriptingClassPtr xrReferencePointSubsystem;
    ScriptingMethodPtr xrReferencePointSubsystem_InvokeReferencePointUpdatedEvent;
    ScriptingClassPtr xrReferencePointSubsystemDescriptor;
    ScriptingClassPtr xrSessionSubsystem;
    ScriptingMethodPtr xrSessionSubsystem_InvokeTrackingStateChangedEvent;
    ScriptingClassPtr xrSessionSubsystemDescriptor;
    ScriptingClassPtr inputDevice;
    ScriptingClassPtr inputTracking;
    ScriptingMethodPtr inputTracking_InvokeTrackingEvent;
    ScriptingClassPtr xrNodeState;
};

// Null without a scripting manager.
const XRScriptingClasses* GetXRScriptingClasses();
