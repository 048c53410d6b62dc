#pragma once
// The named container every scene entity is built from: an ordered list of components (the
// transform first), a layer, a tag and an own active flag. It decides whether it is active in the
// hierarchy, runs the activation and deactivation passes over its subtree, keeps the global lists
// of active GameObjects and delivers messages to its components. Main thread only.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/ConstantString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"

class AwakeFromLoadQueue;
class Transform;

// Moves whenever any GameObject's component list changes (entries added, removed, moved, replaced, reloaded), any
// object's managed wrapper is set or dropped and any behaviour joins or leaves the update lists (what its
// isActiveAndEnabled answers) or any object's kept activeInHierarchy answer is dropped: what an object's components,
// their wrappers, their enabled states and its activity were at one value still holds while the count stays there. Wraps around; a cache compares it for equality only.
std::atomic<uint32_t>& ComponentStateEpoch();
// Set by a cache of answers read at the current count. The count's next move on the main thread clears it and runs
// the cache's release, which lets go of them: none holds any more, and kept they would keep destroyed objects'
// wrappers, and what those own, from the collector.
std::atomic<bool>& ComponentStateAnswersKept();
void SetComponentStateAnswersRelease(void (*release)());
// A move off the main thread leaves the answers to the main thread's next move: the cache is the main thread's.
void ReleaseComponentStateAnswers();
inline void AdvanceComponentStateEpoch()
{
    ComponentStateEpoch().fetch_add(1, std::memory_order_relaxed);
    if (ComponentStateAnswersKept().load(std::memory_order_relaxed))
        ReleaseComponentStateAnswers();
}

// A component with its runtime type index cached beside it, so type queries never touch the
// component itself.
struct ComponentPair
{
    int32_t typeIndex;
    Orvan::Component* component;

    static ComponentPair FromComponent(Orvan::Component* component)
    {
        return {component ? static_cast<int32_t>(component->GetCachedTypeIndex()) : 0, component};
    }
};

class GameObject : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(GameObject)
public:
    // Activation state bits.
    enum ActivationState : uint32_t
    {
        kIdle = 0,
        kActivatingChildren = 1,
        kActivatingComponents = 2,
        kDeactivatingChildren = 4,
        kDeactivatingComponents = 8,
        kBeingDestroyed = 16,
        kInActivationPass = kActivatingChildren | kActivatingComponents | kDeactivatingChildren | kDeactivatingComponents,
    };
    static constexpr uint8_t kActiveCacheUnknown = 255;

    using Container = dynamic_array<ComponentPair>;

    GameObject(MemLabelId label, ObjectCreationMode mode);
    ~GameObject() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Loading repair: duplicate, unloadable and foreign entries, broken back references and a
    // missing or multiple transform.
    void CheckConsistency() override;
    void EnsureSingleTransform();
    // What a damaged file can leave after a read: entries whose component could not be loaded (a
    // missing, damaged or wrong-class object), repeated entries and entries whose component
    // belongs to another GameObject are removed with one error; a listed component without a
    // GameObject is attached. Runs as the GameObject wakes from disk, before anything walks the list.
    void RepairAfterLoad();
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    // The GameObject's own bits, then every component's, in list order.
    void SetHideFlags(uint32_t value) override;

    // Queries.
    bool IsActive() const { return m_IsActive; }
    // The cached answer inline (every per-frame script message asks), worked out on the first question after a change.
    bool IsActiveInHierarchy() const
    {
        return m_IsActiveCached != kActiveCacheUnknown ? m_IsActiveCached != 0 : ComputeActiveInHierarchy();
    }
    Orvan::Component* QueryComponentByType(const TypeDescriptor* type) const;
    Orvan::Component* FindComponentOfExactType(const TypeDescriptor* type) const;
    template<typename T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(T::GetClassTypeStatic()));
    }
    int FindComponentIndex(const Orvan::Component* component) const;
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Orvan::Component& GetComponentAt(int index) const { return *m_Component[index].component; }
    int32_t GetComponentTypeIndexAt(int index) const { return m_Component[index].typeIndex; }
    const Container& GetComponentContainer() const { return m_Component; }
    // The first component of the transform range (entry 0 whenever there is one).
    Orvan::Component* GetTransformComponent() const;
    // The handle of the scene holding the root of the transform, else of the active scene; -1 when
    // there is neither.
    int GetSceneHandle() const;
    template<typename TTransform = Transform>
    TTransform* GetTransformPtr() const
    {
        return static_cast<TTransform*>(GetTransformComponent());
    }

    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    uint16_t GetTag() const { return m_Tag; }
    // Stores the tag; the GameObject moves to the other active list only when next relinked.
    void SetTag(uint16_t tag) { m_Tag = tag; }
    uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsInActivationPass() const { return (m_ActivationState & kInActivationPass) != 0; }
    bool IsBeingDestroyed() const { return (m_ActivationState & kBeingDestroyed) != 0; }
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    bool IsInActiveList() const { return m_ActiveListNode.IsInList(); }

    // Component list maintenance.
    void AttachComponent(Orvan::Component& component);
    void AppendComponent(Orvan::Component& component);
    void AppendComponentNoAwake(Orvan::Component& component);
    void InsertTransformFirst(Orvan::Component& component);
    void RemoveComponentAt(int index);
    // Moves the entry at 'from' to index 'to', shifting the ones between.
    void MoveComponentEntry(int from, int to);
    // Loading and cloning fill the list directly; the type indices are cached here.
    Container& GetComponentContainerInternal()
    {
        AdvanceComponentStateEpoch();
        return m_Component;
    }

    // State changes.
    void Activate();
    void Deactivate(DeactivateReason reason);
    void SetActive(bool active);
    // After a re-parenting: re-runs the pass when the active cache is known.
    void RefreshActivation();
    void SetLayer(uint32_t layer);
    void MarkDestroying();
    void UpdateHandledMessageMask();
    void UpdateActiveListNode();
    // The activation pass over the subtree; components of newly active GameObjects are woken (mode
    // 8) only after the whole subtree was updated.
    void RunActivationPass(DeactivateReason reason);

    // Copies the fields cloning takes over (layer, tag, own active flag, name); the cache unknown.
    void CopyStateForClone(const GameObject& source);
    void SetIsActiveInternal(bool active) { m_IsActive = active; }
    void SetActivationStateInternal(uint32_t state) { m_ActivationState = state; }
    // Every change of the answer passes through here, so moving the component state count lets a cache keep the
    // answer with the object's receivers.
    void ResetActiveCache()
    {
        m_IsActiveCached = kActiveCacheUnknown;
        AdvanceComponentStateEpoch();
    }
    uint8_t GetActiveCache() const { return m_IsActiveCached; }

    // The stored form (version 6): "m_Component" (one component reference per entry; skipped when
    // copying through memory), "m_Layer", "m_Name", "m_Tag", "m_IsActive".
    static constexpr int kTransferVersion = 6;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    // Visits every entry's component reference; with write-back the entry's type index follows.
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    // Also reads the older stored forms: version 4 and older kept {class ID, reference} pairs, and
    // version 3 and older stored persistent GameObjects as active.
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

private:
    bool ComputeActiveInHierarchy() const;
    bool RefusePassWhileInPass() const;
    friend void ActivateGameObjectRecursive(GameObject& gameObject, DeactivateReason reason, AwakeFromLoadQueue& queue);

    Container m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    mutable uint8_t m_IsActiveCached = kActiveCacheUnknown;
    uint32_t m_ActivationState = kIdle;
    uint32_t m_SupportedMessages = 0;
    ConstantString m_Name;
    ListNode<GameObject> m_ActiveListNode;
};

// Steps of one activation pass over the subtree: children first, then, when the GameObject's
// state changed, its components are queued to wake (activating) or deactivated. The caller wakes
// the queue afterwards (GameObject::RunActivationPass).
void ActivateGameObjectRecursive(GameObject& gameObject, DeactivateReason reason, AwakeFromLoadQueue& queue);

// The two global lists of active GameObjects: 0 the tagged ones, 1 those with tag 0. Created by
// GameObject's class initialisation, freed by its clean-up.
enum ActiveGameObjectListIndex : int
{
    kTaggedActiveList = 0,
    kUntaggedActiveList = 1,
};
List<GameObject>* GetActiveGameObjectList(ActiveGameObjectListIndex index);
void CreateActiveGameObjectLists();
void DestroyActiveGameObjectLists();

// Delivers a message to every component of the GameObject whose class handles it; stops when a
// handler destroyed the GameObject.
void SendMessageToComponents(GameObject& gameObject, const MessageIdentifier& message, MessageData& data);
// Calls the object's own handler of the message, if its class has one.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);

// The first active GameObject with the (non-zero) tag, and all of them in list order.
GameObject* FindActiveGameObjectWithTag(uint16_t tag);
template<typename Output>
void FindActiveGameObjectsWithTag(uint16_t tag, Output& output)
{
    List<GameObject>* list = GetActiveGameObjectList(kTaggedActiveList);
    if (list == nullptr)
        return;
    for (ListNode<GameObject>* node = list->first(); node && node != list->end(); node = node->GetNext())
        if (node->GetData()->GetTag() == tag)
            output.push_back(node->GetData());
}

// The hierarchy as GameObjects see it.
GameObject* GetParentGameObject(const GameObject& gameObject);
// Calls visit on each child's GameObject in child order; the child count is read again at every
// step, so visits may change the children.
template<typename Visit>
void ForEachChildGameObject(const GameObject& gameObject, Visit visit)
{
    Orvan::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    for (int i = 0; i < GetTransformChildCount(*transform); ++i)
    {
        Orvan::Component* child = GetTransformChild(*transform, i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            visit(*child->GetGameObjectPtr());
    }
}
