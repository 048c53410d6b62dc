#pragma once
// The native side of the managed Object and ScriptableObject classes: create, find, name and destroy objects.
void RegisterObjectBindings();
