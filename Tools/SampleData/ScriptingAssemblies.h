#pragma once
// The scripting manager's assembly list: the managed images the build holds, as the player opens them by name.
class MonoManager;

namespace orvan::sample
{
// "OrvanEngine.dll" first, then every other registered image; the engine's module images carry the module type,
// so classes asked of the facade are found in them.
void FillScriptingAssemblies(MonoManager& manager);
// Registers every managed image of the build (before the runtime starts; later calls do nothing).
void RegisterBuildImages();
}
