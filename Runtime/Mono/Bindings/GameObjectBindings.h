#pragma once
// The native side of the managed GameObject, Component, Behaviour and MonoBehaviour classes.
#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;
namespace Orvan { class Component; }

// A new game object with only its Transform; a null name gives "New Game Object".
GameObject* CreateGameObjectFromScript(ScriptingStringPtr name);
// Adds an engine component or a script (making the script asset when the class has none); problems are posted,
// never raised, and give null.
ScriptingObjectRef AddComponentFromScript(GameObject& gameObject, ScriptingObjectRef systemType);

void RegisterGameObjectBindings();
