// OrvanEngine.Object and the component classes whose native side the host binds wrappers to.
#pragma once
#include <cstddef>
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// The managed face of an engine object: m_CachedPtr holds the native object's address (0 once destroyed).
class Object : public System::Object {
    ZORBEL_CLASS(Object, System::Object)
    System::IntPtr m_CachedPtr;
};
static_assert(offsetof(Object, m_CachedPtr) == 16, "the native address sits right after the object header");

class Component : public Object {
    ZORBEL_CLASS(Component, Object)
};

class Behaviour : public Component {
    ZORBEL_CLASS(Behaviour, Component)
};

// The base of script components; their instances are made by the script system, not as generic wrappers.
class MonoBehaviour : public Behaviour {
    ZORBEL_CLASS(MonoBehaviour, Behaviour)
};

// The base of script assets that are not components.
class ScriptableObject : public Object {
    ZORBEL_CLASS(ScriptableObject, Object)
};

class OrvanException : public System::Exception {
    ZORBEL_CLASS(OrvanException, System::Exception)
    using System::Exception::ctor;
};

}  // namespace Managed::OrvanEngine
