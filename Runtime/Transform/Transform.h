#pragma once
// The component every GameObject carries. Its local values and links live in the hierarchy block
// of its root (TransformHierarchy); the object holds its node {hierarchy, index}, its children in
// order, its parent, and serialized copies of its local values that count only while it has no
// node (before it is woken, or after its block was detached).
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Transform/TransformAccess.h"

struct TransformHierarchy;
class MessageIdentifier;
class RuntimeScene;
struct MessageData;

class Transform : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Transform)
public:
    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    // Loading repair: non-finite or unnormalised stored values, and parent and child links that
    // disagree.
    void CheckConsistency() override;

    // The stored fields: local rotation, position and scale, then (unless copying through memory)
    // the children and the parent.
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;
    // Called when a component of the transform range replaced a GameObject's transform.
    virtual void ResetAfterTransformReplaced() {}

    // The node. The synced form waits for the block's fence first.
    TransformAccess GetTransformAccess();
    TransformAccess GetTransformAccessUnsynced() const { return TransformAccess{m_Hierarchy, m_Index}; }
    TransformHierarchy* GetHierarchyUnsynced() const { return m_Hierarchy; }
    uint32_t GetIndexUnsynced() const { return m_Index; }

    // Local and world queries. Without a node the serialized local values answer and the
    // transform counts as a root.
    Vector3f GetLocalPosition();
    Quaternionf GetLocalRotation();
    Vector3f GetLocalScale();
    Vector3f GetPosition();
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    Vector3f GetLossyScale();
    Matrix3x3f GetWorldRotationAndScale();
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale();
    Matrix4x4f GetWorldToLocalMatrixNoScale();
    Vector3f TransformPoint(const Vector3f& point);
    Vector3f InverseTransformPoint(const Vector3f& point);
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformDirection(const Vector3f& direction);
    Vector3f InverseTransformVector(const Vector3f& vector);

    // Setters record the change kinds and (except where noted) queue the block.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutQueue(const Vector3f& position);
    void SetRotationWithoutQueue(const Quaternionf& rotation);
    void SetLocalPositionWithKinds(const Vector3f& position, uint64_t extraSystems);
    void SetLocalRotationWithKinds(const Quaternionf& rotation, uint64_t extraSystems);
    void SetLocalScaleWithKinds(const Vector3f& scale, uint64_t extraSystems);
    void SetLocalPositionExcept(const Vector3f& position, uint64_t excludedSystems);
    void LookAt(const Vector3f& target, const Vector3f& up);

    // The hierarchy.
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // Null, with "Transform child out of bounds", when index is out of range.
    Transform* GetChild(int index) const;
    const dynamic_array<Transform*>& GetChildren() const { return m_Children; }
    bool IsChildOf(const Transform& parent) const;
    int GetDepth() const;
    Transform& GetRoot();
    // The scene of this transform when it is a listed scene root, otherwise the scene of its root;
    // null when the root is in no scene.
    RuntimeScene* GetRuntimeScene();
    bool IsSceneRoot() const { return m_SceneRootNode.IsInList(); }

    // Moves this transform under newParent (null: becomes a root). Refusals log and return false;
    // a parent inside this transform's own subtree is refused silently.
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    void DetachChildren();
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;

    // Follows a '/'-separated path of child names ("..": the parent); the empty path is this
    // transform. activeOnly skips inactive children at the first level only.
    Transform* Find(const char* path, bool activeOnly = false);
    // The names from below stopAt (the root when null) down to t, joined with "/".
    static core::string GetPath(const Transform& transform, const Transform* stopAt = nullptr);

    // Sends the message to this transform's GameObject, then to every descendant's, depth first.
    void BroadcastMessage(const MessageIdentifier& message, MessageData& data);
    // The destroy rules call this for the top transform of a tree being destroyed.
    void RemoveFromParentForDestroy();
    // Parent and child links a damaged file can leave disagreeing: a parent that does not list
    // this transform lists it at the end; null children, children with another parent and
    // repeated entries leave this transform's list, each with its error.
    void RepairHierarchyLinks();

    // Serialized local values.
    const Vector3f& GetSerializedLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetSerializedLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetSerializedLocalScale() const { return m_LocalScale; }
    void SetSerializedLocalValues(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

private:
    friend struct TransformInternal;

    // While the transform has a block, the slot holds the local values the stored fields mirror.
    void CopySlotToSerializedFields();
    void CopySerializedFieldsToSlot();

    TransformHierarchy* m_Hierarchy = nullptr;
    uint32_t m_Index = 0;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father = nullptr;
    ListNode<Transform> m_SceneRootNode;
    RuntimeScene* m_Scene = nullptr; // meaningful on scene roots only
};

// The storage's own access to a transform's node and links.
struct TransformInternal
{
    static void SetNode(Transform& t, TransformHierarchy* hierarchy, uint32_t index)
    {
        t.m_Hierarchy = hierarchy;
        t.m_Index = index;
    }
    static dynamic_array<Transform*>& Children(Transform& t) { return t.m_Children; }
    static void SetFather(Transform& t, Transform* father) { t.m_Father = father; }
    static ListNode<Transform>& SceneRootNode(Transform& t) { return t.m_SceneRootNode; }
    static RuntimeScene* Scene(const Transform& t) { return t.m_Scene; }
    static void SetScene(Transform& t, RuntimeScene* scene) { t.m_Scene = scene; }
};

// Searches the active GameObjects (tagged first) for one whose name is a prefix of the path (a
// leading '/' asks for a root), then the rest of the path below it.
Transform* FindGameObjectByPath(const char* path);

// Makes the object model walk parents and children through Transform (done at class
// initialisation).
void InstallTransformHierarchyWalk();

// The change system every transform is interested in; -1 before the class is initialised.
int GetHasChangedSystem();
