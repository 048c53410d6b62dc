// The native side of the managed scene queries: the ray against one collider, the scene's raycast test and single
// raycast, the default scene, and the all-hits raycast and sphere overlap returned as new managed arrays. Rays
// arrive normalised from the managed side.
#include <cstring>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/SceneQueries.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Read straight from the bytes of the managed ray, so the field order and size must match the
// managed struct.
struct RayValue
{
    Vector3f origin;
    Vector3f direction;
};
// Two vectors of three 4-byte floats make 2 * 12 = 24 bytes; added padding or a new field would
// shift what is read.
static_assert(sizeof(RayValue) == 24);

// The managed scene struct is read as a bare 32-bit handle, so the handle must be its first field.
int32_t SceneHandleOf(const void* scene)
{
    return ReadValueArg<int32_t>(scene);
}

void Collider_Raycast(ScriptingObjectRef self, const void* ray, float maxDistance, void* hasHit, void* hitInfo)
{
    Collider& collider = *RequireEngineObject<Collider>(self);
    const RayValue r = ReadValueArg<RayValue>(ray);
    RaycastHit hit{};
    const bool found = RaycastCollider(collider, r.origin, r.direction, maxDistance, hit);
    // A miss hands back a cleared hit, whatever the query may have written before it gave up.
    if (!found)
        hit = RaycastHit{};
    // Both results are written on hit and miss alike, so the managed side does not read stale
    // values.
    WriteValueResult(hasHit, found);
    WriteValueResult(hitInfo, hit);
}

bool PhysicsScene_Internal_RaycastTest(const void* scene, const void* ray, float maxDistance, int32_t layerMask, int32_t triggerInteraction)
{
    const RayValue r = ReadValueArg<RayValue>(ray);
    return RaycastTest(SceneHandleOf(scene), r.origin, r.direction, maxDistance, layerMask, triggerInteraction);
}

bool PhysicsScene_Internal_Raycast(const void* scene, const void* ray, float maxDistance, void* hitInfo, int32_t layerMask,
    int32_t triggerInteraction)
{
    const RayValue r = ReadValueArg<RayValue>(ray);
    RaycastHit hit{};
    // On a miss hitInfo is not written, unlike in Collider_Raycast; the caller must go by the
    // returned bool.
    if (!Raycast(SceneHandleOf(scene), r.origin, r.direction, maxDistance, layerMask, triggerInteraction, hit))
        return false;
    WriteValueResult(hitInfo, hit);
    return true;
}

void Physics_get_defaultPhysicsScene(void* result)
{
    WriteValueResult(result, GetDefaultPhysicsSceneHandle());
}

ScriptingObjectRef Physics_Internal_RaycastAll(const void* scene, const void* ray, float maxDistance, int32_t layerMask, int32_t triggerInteraction)
{
    // Looked up before the query, so a missing class fails before anything runs.
    ScriptingClassPtr klass = RequireScriptingClass("OrvanEngine.PhysicsModule.dll", "OrvanEngine", "RaycastHit");
    if (klass == nullptr)
        RaiseArgumentException("%s", "Cannot unmarshal. No scripting class type for element!");
    const RayValue r = ReadValueArg<RayValue>(ray);
    // Temporary memory is enough, since the hits are copied into the managed array before this
    // returns.
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    RaycastAll(SceneHandleOf(scene), r.origin, r.direction, maxDistance, layerMask, triggerInteraction, hits);
    // No hits give an array of length zero rather than null. The length is fixed here, which is
    // why the query has to finish first.
    ScriptingArrayPtr array = NewScriptingArray(klass, hits.size());
    // The hits are copied as raw bytes, so the native RaycastHit must have the same layout as the
    // managed struct. The empty test avoids asking for the address of element 0 in an array that
    // has none.
    if (array != nullptr && !hits.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(RaycastHit)), hits.data(), hits.size() * sizeof(RaycastHit));
    return reinterpret_cast<ScriptingObjectRef>(array);
}

ScriptingObjectRef Physics_OverlapSphere_Internal(const void* scene, const void* position, float radius, int32_t layerMask, int32_t triggerInteraction)
{
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    OverlapSphere(SceneHandleOf(scene), ReadValueArg<Vector3f>(position), radius, layerMask, triggerInteraction, colliders);
    // The element class is the one for the Collider base type, so a collider of a derived class
    // fits in the array too.
    ScriptingArrayPtr array = NewScriptingArray(ClassForNativeTypeIndex(Collider::GetClassTypeStatic()->typeIndex), colliders.size());
    if (array != nullptr)
        for (size_t i = 0; i < colliders.size(); ++i)
            SetScriptingArrayElementRef(array, i, WrapperOrNull(colliders[i]));
    return reinterpret_cast<ScriptingObjectRef>(array);
}
}

void RegisterPhysicsQueryBindings()
{
    // Each string ties a function to a managed method by its full name. The parameters must agree
    // with the managed declaration as well: structs arrive as pointers, and changing one side
    // alone breaks the call.
    RegisterInternalCall("OrvanEngine.Collider::Raycast_Injected", &Collider_Raycast);
    RegisterInternalCall("OrvanEngine.PhysicsScene::Internal_RaycastTest_Injected", &PhysicsScene_Internal_RaycastTest);
    RegisterInternalCall("OrvanEngine.PhysicsScene::Internal_Raycast_Injected", &PhysicsScene_Internal_Raycast);
    RegisterInternalCall("OrvanEngine.Physics::get_defaultPhysicsScene_Injected", &Physics_get_defaultPhysicsScene);
    RegisterInternalCall("OrvanEngine.Physics::Internal_RaycastAll_Injected", &Physics_Internal_RaycastAll);
    RegisterInternalCall("OrvanEngine.Physics::OverlapSphere_Internal_Injected", &Physics_OverlapSphere_Internal);
}
