#pragma once
// The managed SceneManager's events raised from the native scene manager: a scene that finished loading and a
// change of the active scene reach Internal_SceneLoaded and Internal_ActiveSceneChanged by name.

// Installs the hooks; harmless before the scripting runtime runs (nothing is called until it does).
void InstallManagedSceneEvents();
