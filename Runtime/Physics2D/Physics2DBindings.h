#pragma once
// The native side of the managed 2D physics API: the queries of the physics scenes and the
// component calls, registered under their managed names before the managed runtime starts.

// Registers every 2D physics internal call.
void RegisterPhysics2DBindings();
