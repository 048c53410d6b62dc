#pragma once
// The 2D physics engine module: when the engine starts it creates the 2D physics manager and
// installs it as the engine's 2D physics interface; at engine clean-up it takes it down again.

// Installs the module's start and stop with the engine-module registry, and its internal calls
// (so it runs before the managed runtime starts).
void RegisterPhysics2DModule();
void Physics2DModuleInitialize();
void Physics2DModuleCleanup();
