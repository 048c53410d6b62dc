#pragma once
// The native side of the managed CullingGroup: creating the native group for a managed one, its
// spheres, sphere count, band distances, reference point and target camera, its release, and the
// managed "SendEvents" call through which the culling reports changes.
void RegisterCullingGroupBindings();
