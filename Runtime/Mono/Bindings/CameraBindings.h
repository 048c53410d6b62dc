#pragma once
// The native side of the managed Camera class: its properties, conversions, rays, picking ray
// casts, the registry's camera list and the command buffers of camera events. The platform
// registers them with its modules before the scripting runtime starts.
void RegisterCameraBindings();
