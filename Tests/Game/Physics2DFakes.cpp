/*
 * Answers the 2D physics and playable-handle internal calls from one shared state: a test sets the
 * answers beforehand and reads the recorded arguments afterwards. Property setters file their
 * values under the object's native pointer, where the registered getters look them up, and the ray
 * queries all pass through one recorder before they answer. Registering binds the functions to
 * their names, while resetting replaces only the state, so the bindings stay in force from one
 * reset to the next.
 */
#include "Tests/Game/Physics2DFakes.h"

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace GameTests::Physics2DFakes {

namespace {

using Managed::OrvanEngine::ContactFilter2D;
using Managed::OrvanEngine::RaycastHit2D;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

// Wrappers that hold the same native pointer share their recorded values.
const void* Key(ScriptingObjectRef self) { return GetCachedPtr(self); }

// Uses find on a const map, so reading a property adds no entry; an object with nothing recorded
// gives the zero value of the type.
template<class T>
T Lookup(const std::map<const void*, T>& values, ScriptingObjectRef self)
{
    const auto found = values.find(Key(self));
    return found != values.end() ? found->second : T{};
}

// The argument must point to a Vector2. Its z becomes 0, so {1, 2} is recorded as {1, 2, 0} and 2D
// and 3D queries fit the same record.
Vector3 Widen(const void* v)
{
    const Vector2 p = *static_cast<const Vector2*>(v);
    return {p.x, p.y, 0.0f};
}

// Everything except the name is copied, so the record outlives the caller's arguments. The name is
// kept as a pointer and has to be a string literal or live as long as the state. A null filter
// leaves the default one in place, for the natives that take a plain mask.
void Record(const char* call, const void* scene, Vector3 origin, Vector3 direction, float distance, int32_t layerMask,
    const void* filter)
{
    Query q;
    q.call = call;
    q.scene = *static_cast<const int32_t*>(scene);
    q.origin = origin;
    q.direction = direction;
    q.distance = distance;
    q.layerMask = layerMask;
    if (filter != nullptr)
        q.filter = *static_cast<const ContactFilter2D*>(filter);
    Get().queries.push_back(q);
}

// Mass and gravity scale have no getter among these natives, so a test reads them from the state's
// maps.
void SetMass(ScriptingObjectRef self, float v) { Get().masses[Key(self)] = v; }
void SetGravityScale(ScriptingObjectRef self, float v) { Get().gravityScales[Key(self)] = v; }
int32_t GetBodyType(ScriptingObjectRef self) { return Lookup(Get().bodyTypes, self); }
void SetBodyType(ScriptingObjectRef self, int32_t v) { Get().bodyTypes[Key(self)] = v; }
int32_t GetConstraints(ScriptingObjectRef self) { return Lookup(Get().constraints, self); }
void SetConstraints(ScriptingObjectRef self, int32_t v) { Get().constraints[Key(self)] = v; }
float GetForceMagnitude(ScriptingObjectRef self) { return Lookup(Get().forceMagnitudes, self); }
void SetForceMagnitude(ScriptingObjectRef self, float v) { Get().forceMagnitudes[Key(self)] = v; }
// Force and mode are appended together, so the same index in both lists describes one call.
void AddForce(ScriptingObjectRef, const void* force, int32_t mode)
{
    Get().forces.push_back(*static_cast<const Vector2*>(force));
    Get().forceModes.push_back(mode);
}
bool QueriesHitTriggers() { return Get().queriesHitTriggers; }
void DefaultScene(void* out)
{
    // The count lets a test tell a fresh fetch from a cached handle.
    ++Get().sceneFetches;
    *static_cast<int32_t*>(out) = Get().sceneHandle;
}
void Raycast(const void* scene, const void* origin, const void* direction, float distance, const void* filter, void* hit)
{
    // The mask is recorded as 0 because this native carries it inside the filter.
    Record("Raycast", scene, Widen(origin), Widen(direction), distance, 0, filter);
    *static_cast<RaycastHit2D*>(hit) = Get().hit;
}
// The result array is ignored: its elements keep their values, and the scripted count is returned
// whatever the array's length.
int32_t RaycastNonAlloc(const void* scene, const void* origin, const void* direction, float distance, const void* filter,
    ScriptingObjectRef)
{
    Record("RaycastNonAlloc", scene, Widen(origin), Widen(direction), distance, 0, filter);
    return Get().hitCount;
}
void RayIntersection(const void* scene, const void* origin, const void* direction, float distance, int32_t layerMask, void* hit)
{
    Record("GetRayIntersection", scene, *static_cast<const Vector3*>(origin), *static_cast<const Vector3*>(direction),
        distance, layerMask, nullptr);
    *static_cast<RaycastHit2D*>(hit) = Get().hit;
}
int32_t RayIntersectionNonAlloc(const void* scene, const void* origin, const void* direction, float distance,
    int32_t layerMask, ScriptingObjectRef)
{
    Record("GetRayIntersectionNonAlloc", scene, *static_cast<const Vector3*>(origin),
        *static_cast<const Vector3*>(direction), distance, layerMask, nullptr);
    return Get().hitCount;
}
ScriptingObjectRef RayIntersectionAll(const void* scene, const void* origin, const void* direction, float distance,
    int32_t layerMask)
{
    Record("GetRayIntersectionAll", scene, *static_cast<const Vector3*>(origin), *static_cast<const Vector3*>(direction),
        distance, layerMask, nullptr);
    // Gives no array at all, not an empty one.
    return nullptr;
}

// Reads only the pointer at the start of the handle and ignores the version, so {3, 1} is valid
// even when no type is listed for 3.
bool HandleIsValid(const void* handle) { return *static_cast<const intptr_t*>(handle) != 0; }
// A handle can be valid and still have no type: a pointer missing from the map gives null, which
// lets a test provoke a refused cast.
ScriptingObjectRef HandleType(const void* handle)
{
    const auto found = Get().playableTypes.find(*static_cast<const intptr_t*>(handle));
    if (found == Get().playableTypes.end())
        return nullptr;
    return zorbel::TypeObjectOf(found->second);
}

}  // namespace

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    // Assigns into the same object, so references to the state stay good, but references to its
    // elements do not. Scripted answers go back to their defaults too, such as scene handle 7 and
    // a hit count of 0.
    Get() = State{};
}

// The names must match the ones the managed side asks for, letter by letter. The natives ending in
// _Injected get their structs by address, which is why the functions above take void pointers and
// cast them.
void Register()
{
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_mass", &SetMass);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_gravityScale", &SetGravityScale);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_bodyType", &GetBodyType);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_bodyType", &SetBodyType);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_constraints", &GetConstraints);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_constraints", &SetConstraints);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::AddForce_Injected", &AddForce);
    RegisterInternalCall("OrvanEngine.PointEffector2D::get_forceMagnitude", &GetForceMagnitude);
    RegisterInternalCall("OrvanEngine.PointEffector2D::set_forceMagnitude", &SetForceMagnitude);
    RegisterInternalCall("OrvanEngine.Physics2D::get_queriesHitTriggers", &QueriesHitTriggers);
    RegisterInternalCall("OrvanEngine.Physics2D::get_defaultPhysicsScene_Injected", &DefaultScene);
    RegisterInternalCall("OrvanEngine.Physics2D::GetRayIntersectionAll_Internal_Injected", &RayIntersectionAll);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::Raycast_Internal_Injected", &Raycast);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::RaycastNonAlloc_Internal_Injected", &RaycastNonAlloc);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::GetRayIntersection_Internal_Injected", &RayIntersection);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected", &RayIntersectionNonAlloc);
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::IsValid_Injected", &HandleIsValid);
    RegisterInternalCall("OrvanEngine.Playables.PlayableHandle::GetPlayableType_Injected", &HandleType);
}

}  // namespace GameTests::Physics2DFakes
