#pragma once
// Whether an object may be destroyed now, destroying it, and tearing down what depends on it: a
// component is deactivated, told, removed from its GameObject and deleted; a GameObject is
// deactivated, its subtree marked and notified, detached from its parent and deleted in batches.
// Every refusal is logged with an instance ID and leaves the object untouched. Main thread only.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/Object.h"

namespace Orvan
{
class Component;
}
struct TypeDescriptor;

// False (with an error) for objects whose hide flags contain 64; true for null.
bool CheckDestroyAllowed(Object* object);
bool CheckCanDestroyObjectImmediately(Object* object, bool skipRemovalCheck);
bool CanRemoveComponent(Orvan::Component& component, core::string* error);
bool CanRemoveComponentReplacing(Orvan::Component& component, const TypeDescriptor* replacingType, core::string* error);
void DestroyObjectImmediately(Object* object);
bool DestroyObjectChecked(Object* object, bool skipRemovalCheck);
// Queues the checked destroy in the delayed-call manager (fixed-step or per-frame pass, and at
// the manager's teardown).
void DestroyObjectDelayed(Object* object, float seconds);
// Scene unload: waits for the graphics jobs, then destroys every non-persistent GameObject
// without hide-flag value 4, roots first.
void DestroyAllSceneObjects();
