#pragma once
// Engine events that reach scripts by name: a scene that finished loading and a change of the active scene
// reach the managed SceneManager's Internal_SceneLoaded and Internal_ActiveSceneChanged, a completed
// asynchronous operation its wrapper's InvokeCompletionEvent.

// Installs the hooks; harmless before the scripting runtime runs (nothing is called until it does).
void InstallManagedSceneEvents();
