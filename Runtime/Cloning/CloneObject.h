#pragma once
// Instantiation: copies of an object with every internal reference redirected from the sources to
// the copies. A GameObject, or a component that sits on one, is copied with its whole transform
// subtree (every GameObject and every component); any other object is copied alone. References to
// objects outside the copied set stay as they are. Main thread only.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Cloning/CloneRemapTable.h"

class Object;
class Transform;

// The copy named "<name>(Clone)", awakened; null when the copy destroyed itself while awakening.
Object* CloneObject(Object& source);
// The same under parent (a persistent parent is refused with an error and the copy is made without
// one). With keepWorldPose the copy keeps the source's world pose, otherwise its local values now
// count relative to the parent.
Object* InstantiateWithParent(Object& source, Transform& parent, bool keepWorldPose);
// The copy with its root transform placed at the world position and rotation.
Object* InstantiateAtPose(Object& source, const Vector3f& position, const Quaternionf& rotation);

// The copy of source, not named and not awakened; list receives every pair, sorted by source.
Object* CloneObjectImpl(Object& source, Transform* parent, CloneRemapList& list);
// Awakens every copy of the list (mode 4); returns the copy as it is afterwards: null when it was
// destroyed, and for a transform the current transform of its GameObject (which may have been
// replaced).
Object* AwakeClonedObjects(Object* clone, const CloneRemapList& list);
