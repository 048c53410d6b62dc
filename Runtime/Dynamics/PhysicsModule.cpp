/*
 * Backs the engine's physics interface with the 3D physics code. Methods either forward to a free
 * function or work on the component behind the reference, and they answer with a neutral value or
 * do nothing when the component is of another kind or the settings are absent.
 * RegisterPhysicsModule hands the start and stop functions to the module registry. Start creates
 * the PhysicsModule instance and publishes it as the physics interface; stop withdraws and deletes
 * it. The local scene hooks reach the instance through that published pointer, so they do nothing
 * useful outside the running period.
 */
#include "Runtime/Dynamics/PhysicsModule.h"

#include <cstdlib>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderShapeDescriptions.h"
#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/ControllerCallbacks.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SceneQueries.h"
#include "Runtime/Dynamics/ScriptCollision.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Guards start and stop: a second start does not replace the published instance, and a second stop
// does not delete it twice.
bool gModuleRunning = false;

// The cast takes a non-const pointer, hence the const_cast. The result is null when the component
// is not a Rigidbody, so callers test it before use.
Rigidbody* RigidbodyOfComponent(const Orvan::Component& body)
{
    return dynamic_object_cast<Rigidbody>(const_cast<Orvan::Component*>(&body));
}
}

bool PhysicsModule::OverlapBoxWithCollector(int32_t sceneHandle, const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
    int32_t layerMask, int32_t triggerInteraction, OverlapColliderCollector& collector)
{
    // The leading :: picks the free function. Without it the name would find this member again and
    // recurse without end; the same holds for the other forwards to a function of the same name.
    return ::OverlapBoxWithCollector(sceneHandle, centre, halfExtents, rotation, layerMask, triggerInteraction, collector);
}

bool PhysicsModule::DescribeColliderShape(const Orvan::Component* component, ColliderShapeDescription& description)
{
    auto* collider = dynamic_object_cast<Collider>(const_cast<Orvan::Component*>(component));
    // A collider with no Transform cannot be placed, so it is refused just like a component that
    // is not a collider.
    Transform* transform = collider != nullptr ? collider->GetGameObject().GetTransformPtr<Transform>() : nullptr;
    if (transform == nullptr)
        return false;
    // The sphere is the one collider class; box, capsule and mesh shapes have their rules but no class here.
    auto* sphere = dynamic_object_cast<SphereCollider>(collider);
    if (sphere == nullptr)
        return false;
    // The description is written only once the shape is known, so a false return leaves the
    // caller's copy as it was.
    description.collider = collider;
    DescribeSphereShape(*transform, sphere->GetCenter(), sphere->GetRadius(), description);
    return true;
}

void PhysicsModule::GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled, dynamic_array<Orvan::Component*>& colliders)
{
    // The query asks for Collider's type, which is what makes the unchecked static_cast in the
    // loop below valid.
    GetComponentsInChildren(gameObject, includeInactive, Collider::GetClassTypeStatic(), colliders);
    if (includeDisabled)
        return;
    // Disabled colliders are removed by moving the last entry into their place, so order is not
    // kept. The index stays put after a removal because the moved entry is still untested. With A
    // off, B on, C off: C replaces A, then B replaces C, then B is kept and the loop ends.
    for (size_t i = 0; i < colliders.size();)
    {
        if (static_cast<Collider*>(colliders[i])->GetEnabled())
        {
            ++i;
            continue;
        }
        colliders[i] = colliders.back();
        colliders.pop_back();
    }
}

// A component that is not a Rigidbody is passed over silently.
void PhysicsModule::SetBodyState(Orvan::Component& component, const PhysicsBodyState& state)
{
    Rigidbody* body = RigidbodyOfComponent(component);
    if (body == nullptr)
        return;
    body->SetPosition(state.position, true, false);
    body->SetRotation(state.rotation, true, false);
    body->SetVelocity(state.velocity);
    body->SetAngularVelocity(state.angularVelocity);
}

// The state is left untouched when the component is not a Rigidbody, so the caller should fill it
// with usable values first.
void PhysicsModule::GetBodyState(const Orvan::Component& component, PhysicsBodyState& state)
{
    Rigidbody* body = RigidbodyOfComponent(component);
    if (body == nullptr)
        return;
    // Runs before the first read, so the pose and velocities are taken after any pending transform
    // changes have been applied.
    SyncTransformsIfAutoSync();
    Quaternionf rotation;
    Vector3f position;
    // GetPose fills both values, but only the position is taken from it; the rotation comes from
    // GetRotation().
    body->GetPose(rotation, position);
    state.position = position;
    state.rotation = body->GetRotation();
    state.velocity = body->GetVelocity();
    state.angularVelocity = body->GetAngularVelocity();
}

Vector3f PhysicsModule::GetBodyVelocity(const Orvan::Component& component) const
{
    const Rigidbody* body = RigidbodyOfComponent(component);
    // Zero also stands for "no Rigidbody", so a caller cannot tell that case from a body at rest.
    return body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f PhysicsModule::GetGravity() const
{
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    // Without a physics manager the answer is ordinary Earth gravity along negative y, not zero.
    return settings != nullptr ? settings->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
}

bool PhysicsModule::IsBodyKinematic(const Orvan::Component& component) const
{
    const Rigidbody* body = RigidbodyOfComponent(component);
    return body != nullptr && body->GetIsKinematic();
}

void PhysicsModule::SetCapsuleHeight(Orvan::Component& collider, float)
{
    // No capsule collider class exists, so no component can take a capsule height.
    ErrorStringObject("SetCapsuleHeight needs a capsule collider; this object has none.", collider.GetInstanceID());
}

ScriptingObjectRef PhysicsModule::MakeManagedCollision(const void* collisionRecord)
{
    // The pointer must lead to a CollisionRecord, the type SendCollisionMessage places in its
    // message data; nothing here can check it.
    return collisionRecord != nullptr ? ::MakeManagedCollision(*static_cast<const CollisionRecord*>(collisionRecord)) : nullptr;
}

int32_t PhysicsModule::GetColliderMaterial(const Orvan::Component& component) const
{
    const auto* collider = dynamic_object_cast<Collider>(const_cast<Orvan::Component*>(&component));
    return collider != nullptr ? collider->GetMaterial() : 0;
}

int32_t PhysicsModule::GetMeshColliderMesh(const Orvan::Component&) const
{
    // No mesh collider class exists: no collider holds a mesh.
    return 0;
}

void* PhysicsModule::CreatePhysXMeshWithOptions(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f& matrix, int32_t transformMode)
{
    return ::CreatePhysXMeshWithOptions(mesh, convex, cookingOptions, matrix, transformMode);
}

// The two integers are ignored: only the mesh and the convex flag decide the bytes.
void PhysicsModule::CookMeshToBytes(Mesh& mesh, bool convex, int32_t, int32_t, dynamic_array<uint8_t>& bytes)
{
    ::CookMeshToBytes(mesh, convex, bytes);
}

void PhysicsModule::ReleasePhysXObject(void* object)
{
    ReleaseCookedObject(object);
}

void* PhysicsModule::CreateHeightField(const void* description)
{
    return ::CreateHeightField(description);
}

void PhysicsModule::ReleaseTriangleMesh(void* mesh)
{
    ReleaseCookedObject(mesh);
}

void PhysicsModule::ReleaseConvexMesh(void* mesh)
{
    ReleaseCookedObject(mesh);
}

void* PhysicsModule::CreatePhysXMeshFromBytes(bool convex, const void* bytes, int32_t count)
{
    return ::CreatePhysXMeshFromBytes(convex, bytes, count);
}

void PhysicsModule::FreeBuffer(void* buffer)
{
    // The buffer must come from the malloc family, because std::free cannot take memory from new
    // or from the engine's own allocators.
    if (buffer != nullptr)
        std::free(buffer);
}

void PhysicsModule::SyncTransformsIfAuto()
{
    SyncTransformsIfAutoSync();
}

bool PhysicsModule::GetAutoSyncTransforms() const
{
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    // Missing settings read as "off".
    return settings != nullptr && settings->GetAutoSyncTransforms();
}

void PhysicsModule::SetAutoSyncTransforms(bool value)
{
    if (PhysicsManager* settings = GetPhysicsManagerPtr())
        settings->SetAutoSyncTransforms(value);
}

int32_t PhysicsModule::CreatePhysicsScene()
{
    return ::CreatePhysicsScene();
}

void PhysicsModule::ReleasePhysicsScene(int32_t handle)
{
    DestroyPhysicsScene(handle);
}

bool PhysicsModule::IsDefaultPhysicsScene(int32_t handle) const
{
    return ::IsDefaultPhysicsScene(handle);
}

int32_t PhysicsModule::GetDefaultPhysicsScene() const
{
    return GetDefaultPhysicsSceneHandle();
}

int32_t PhysicsModule::GetPhysicsSceneOf(const GameObject& gameObject) const
{
    // The handle comes from the runtime scene that the object's Transform belongs to. An object
    // without a Transform, or whose Transform is in no scene, counts as part of the default
    // physics scene.
    Transform* transform = gameObject.GetTransformPtr<Transform>();
    const RuntimeScene* scene = transform != nullptr ? transform->GetRuntimeScene() : nullptr;
    return scene != nullptr ? scene->GetPhysicsSceneHandle() : GetDefaultPhysicsSceneHandle();
}

void RegisterPhysicsModule()
{
    // The controller callbacks stand ready from start-up to exit.
    GetControllerFilterCallback();
    GetControllerHitReport();
    SetEngineModuleHooks(kEngineModule_Physics, EngineModuleHooks{&PhysicsModuleInitialize, &PhysicsModuleCleanup});
    RegisterPhysicsBindings();
}

namespace
{
int32_t CreateLocalPhysicsScene()
{
    IPhysics* physics = GetPhysicsInterface();
    // A handle of -1 reports that no physics interface is published.
    return physics != nullptr ? physics->CreatePhysicsScene() : -1;
}

// The default scene is the module's own and stays.
void ReleaseLocalPhysicsScene(int32_t handle)
{
    IPhysics* physics = GetPhysicsInterface();
    if (physics != nullptr && handle != physics->GetDefaultPhysicsScene())
        physics->ReleasePhysicsScene(handle);
}
}

void PhysicsModuleInitialize()
{
    if (gModuleRunning)
        return;
    // Published before the scene hooks are installed, because both hooks go through
    // GetPhysicsInterface().
    SetPhysicsInterface(ORVAN_NEW(PhysicsModule, kMemPhysics));
    SetLocalPhysicsSceneHooks(LocalPhysicsSceneHooks{&CreateLocalPhysicsScene, &ReleaseLocalPhysicsScene});
    InstallMeshCollisionCooking();
    gModuleRunning = true;
}

// Undoes the start in reverse order: cooking, scene hooks, then the interface. Clearing the hooks
// first means no local scene request arrives while the interface is being withdrawn.
void PhysicsModuleCleanup()
{
    if (!gModuleRunning)
        return;
    gModuleRunning = false;
    UninstallMeshCollisionCooking();
    SetLocalPhysicsSceneHooks(LocalPhysicsSceneHooks{});
    // The pointer is kept before the interface is cleared, so other code stops seeing the instance
    // before it is deleted. The cast restores the type it was created with, and the memory label
    // must match the one used at creation.
    IPhysics* module = GetPhysicsInterface();
    SetPhysicsInterface(nullptr);
    ORVAN_DELETE(static_cast<PhysicsModule*>(module), kMemPhysics);
}

bool IsPhysicsModuleRunning()
{
    return gModuleRunning;
}
