/*
 * Gives a transform its node in a shared hierarchy block, takes it away again, and connects the
 * class to the change dispatch and the object model. Class initialisation registers the
 * has-changed system, the interest visitor, the walk table and two component message handlers;
 * class cleanup withdraws the first three. AwakeAfterLoad makes sure a block exists and, on a
 * default load, pushes the serialized values into the slot and queues the block.
 * CleanupBeforeDestroy reports the tree as destroyed, clears its nodes and then frees the block.
 * Both wait for the block's fence before touching its arrays.
 */
#include "Runtime/Transform/Transform.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/RuntimeSceneManagerInterface.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyBuild.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformReplacement.h"
#include "Runtime/Transform/TransformSceneRoots.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
int s_HasChangedSystem = -1;

// Interest comes from the transform's own type and its GameObject's other components.
void VisitInterestTypes(Transform* transform, TransformTypeVisitor visit, void* context)
{
    visit(context, transform->GetTypeDescriptor());
    GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const TypeDescriptor* transformType = Transform::GetClassTypeStatic();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const TypeDescriptor* type = GetTypeByIndex(static_cast<uint32_t>(gameObject->GetComponentTypeIndexAt(i)));
        // Transform types are skipped because the transform's own type was already visited above;
        // an index that yields no type is skipped too.
        if (type != nullptr && !type->IsDerivedFrom(transformType))
            visit(context, type);
    }
}

// The message carries the component's address as an integer in its data field, so the sender must
// pass a live Component pointer or zero.
Orvan::Component* ComponentOfMessage(const MessageData& data)
{
    return reinterpret_cast<Orvan::Component*>(static_cast<intptr_t>(data.data));
}

void HandleDidAddComponent(Object* receiver, int, MessageData& data)
{
    Transform& t = static_cast<Transform&>(*receiver);
    Orvan::Component* component = ComponentOfMessage(data);
    // Interest bits are kept per slot in the block, so a transform without a block has nothing to
    // update here.
    if (t.GetHierarchyUnsynced() != nullptr && component != nullptr)
        TransformChangeDispatch::OnComponentAdded(*t.GetHierarchyUnsynced(), t.GetIndexUnsynced(), component->GetTypeDescriptor());
}

void HandleDidRemoveComponent(Object* receiver, int, MessageData& data)
{
    Transform& t = static_cast<Transform&>(*receiver);
    Orvan::Component* component = ComponentOfMessage(data);
    if (t.GetHierarchyUnsynced() != nullptr && component != nullptr)
        TransformChangeDispatch::OnComponentRemoved(*t.GetHierarchyUnsynced(), t.GetIndexUnsynced(), component->GetTypeDescriptor());
}

// The cast is unchecked: whoever uses the walk table must pass only components that are
// transforms.
Transform& AsTransform(Orvan::Component& component)
{
    return static_cast<Transform&>(component);
}

const TransformHierarchyWalk kTransformWalk = {
    [](Orvan::Component& t) -> Orvan::Component* { return AsTransform(t).GetParent(); },
    [](Orvan::Component& t) { return AsTransform(t).GetChildrenCount(); },
    [](Orvan::Component& t, int index) -> Orvan::Component* {
        const dynamic_array<Transform*>& children = AsTransform(t).GetChildren();
        // An index outside the list gives null instead of an error: with three children, both -1
        // and 3 return null.
        return index >= 0 && static_cast<size_t>(index) < children.size() ? children[index] : nullptr;
    },
    [](Orvan::Component& t) { AsTransform(t).RemoveFromParentForDestroy(); },
    &ReplaceTransformComponent,
    &FoldTransformComponent,
    [](Orvan::Component& t) {
        if (AsTransform(t).GetHierarchyUnsynced() == nullptr)
            BuildHierarchyForRoot(AsTransform(t));
    },
    [](Orvan::Component& t) { return AsTransform(t).GetRuntimeScene(); },
};

void InitializeTransformClass()
{
    const TypeDescriptor* type = Transform::GetClassTypeStatic();
    // Without a dispatch the system index stays -1, while the visitor, the walk and the handlers
    // are still installed.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        // The type filter limits the system to transforms and the types derived from them; the
        // mask selects translation, rotation and scale changes.
        s_HasChangedSystem = dispatch->RegisterSystemForType("gHasChangedDeprecatedSystem", type,
            (1u << kTransformChangeTranslation) | (1u << kTransformChangeRotation) | (1u << kTransformChangeScale));
        dispatch->SetHasChangedSystem(s_HasChangedSystem);
    }
    SetTransformInterestTypesFunction(&VisitInterestTypes);
    InstallTransformHierarchyWalk();
    const TypeDescriptor* componentType = Orvan::Component::GetClassTypeStatic();
    GetMessageHandlers().RegisterMessageHandler(type, kOnDidAddComponent, &HandleDidAddComponent, componentType);
    GetMessageHandlers().RegisterMessageHandler(type, kOnDidRemoveComponent, &HandleDidRemoveComponent, componentType);
}

void CleanupTransformClass()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->UnregisterSystem(s_HasChangedSystem);
    // Unregistering already resets the index through its reference parameter; this line covers the
    // case where there is no dispatch.
    s_HasChangedSystem = -1;
    SetTransformInterestTypesFunction(nullptr);
    // The walk is cleared only while it is still this table, so one installed later by other code
    // stays in place.
    if (GetTransformHierarchyWalk() == &kTransformWalk)
        SetTransformHierarchyWalk(nullptr);
}

void QueueBlock(TransformHierarchy& h)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(h);
}
}

ORVAN_IMPLEMENT_CLASS(Transform, &InitializeTransformClass, nullptr, &CleanupTransformClass)

void InstallTransformHierarchyWalk()
{
    SetTransformHierarchyWalk(&kTransformWalk);
}

int GetHasChangedSystem()
{
    return s_HasChangedSystem;
}

Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Orvan::Component(label, mode),
      m_LocalRotation(Quaternionf::identity()),
      m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(1.0f, 1.0f, 1.0f),
      m_Children(label),
      m_SceneRootNode(this)
{
}

Transform::~Transform() = default;

// Resets only the serialized copies. A slot in an existing block keeps its values until something
// writes the copies into it, as AwakeAfterLoad does on a default load.
void Transform::Reset()
{
    Orvan::Component::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
}

void Transform::SetSerializedLocalValues(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    m_LocalScale = scale;
}

void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    // A transform may already have a node when it wakes, for example because its root's block was
    // built earlier, and then that block is kept.
    if (m_Hierarchy == nullptr)
        BuildHierarchyForRoot(*this);
    if (m_Hierarchy != nullptr)
    {
        TransformHierarchy& h = *m_Hierarchy;
        // Jobs may still be using the block's arrays, so their fence has to complete before the
        // slot is written.
        SyncTransformJobFence(h.fence);
        // Other awake modes leave the slot as it is and report no change.
        if (mode == kDefaultAwakeFromLoad)
        {
            WriteLocalTRS(h, m_Index, m_LocalPosition, m_LocalRotation, m_LocalScale);
            uint64_t trs = h.translationSystems | h.rotationSystems | h.scaleSystems;
            MarkTransformChanged(h, m_Index, h.localChangeSystems | trs, trs);
            // Queueing comes last because QueueHierarchy decides from the block's combined changed
            // bits whether to list it.
            QueueBlock(h);
        }
    }
    // A root that is in no scene yet joins the one the scene manager is filling.
    if (IsSceneRoot() || m_Father != nullptr || IsPersistent())
        return;
    if (RuntimeScene* scene = GetSceneForNewRoots())
    {
        AddRootToScene(*scene, *this);
        if (GameObject* gameObject = GetGameObjectPtr())
            NotifyGameObjectSceneChanged(*gameObject, scene, nullptr);
    }
}

// Tears down the whole block from slot 0, not just this transform's slot. Each transform found in
// it loses its node, so a later cleanup of one of them finds no hierarchy and skips this part.
void Transform::CleanupBeforeDestroy()
{
    RemoveRootFromScene(*this);
    if (m_Hierarchy != nullptr)
    {
        // The local copy is needed because the loop below sets m_Hierarchy to null on the block's
        // transforms, this one included.
        TransformHierarchy* h = m_Hierarchy;
        SyncTransformJobFence(h->fence);
        // Listeners must hear of the destruction while the slots still name their transforms; the
        // access array registry, for one, looks up instance IDs through them.
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            dispatch->NotifySubtree(*h, 0, kTransformHierarchyDestroyed);
        // Slots are linked in traversal order through nextIndices and -1 ends the chain; empty
        // slots are passed over.
        for (int32_t i = 0; i != -1; i = h->nextIndices[i])
            if (h->transforms[i] != nullptr)
                TransformInternal::SetNode(*h->transforms[i], nullptr, 0);
        DestroyTransformHierarchy(h);
    }
    Orvan::Component::CleanupBeforeDestroy();
}

// Waits for the block's jobs first, so the caller can use the slot at once. A transform without a
// block gives a null hierarchy, which the caller has to check.
TransformAccess Transform::GetTransformAccess()
{
    if (m_Hierarchy != nullptr)
        SyncTransformJobFence(m_Hierarchy->fence);
    return TransformAccess{m_Hierarchy, m_Index};
}
