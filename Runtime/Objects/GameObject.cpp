#include "Runtime/Objects/GameObject.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
struct ActiveGameObjectLists
{
    List<GameObject> lists[2];
};
ActiveGameObjectLists* gActiveLists = nullptr;

void InitializeGameObjectClass()
{
    CreateActiveGameObjectLists();
}

void CleanupGameObjectClass()
{
    DestroyActiveGameObjectLists();
}

const TypeDescriptor* TransformRange()
{
    return GetClassType(kClassRow_Transform);
}

bool IsInRange(int32_t typeIndex, const TypeDescriptor* type)
{
    return static_cast<uint32_t>(typeIndex) - type->typeIndex < type->descendantCount;
}

MessageData ComponentMessageData(Orvan::Component& component)
{
    MessageData data;
    data.type = Orvan::Component::GetClassTypeStatic();
    data.data = reinterpret_cast<intptr_t>(&component);
    return data;
}
}

ORVAN_IMPLEMENT_CLASS(GameObject, &InitializeGameObjectClass, nullptr, &CleanupGameObjectClass)

void CreateActiveGameObjectLists()
{
    if (gActiveLists == nullptr)
        gActiveLists = ORVAN_NEW(ActiveGameObjectLists, kMemBaseObject);
}

void DestroyActiveGameObjectLists()
{
    ORVAN_DELETE(gActiveLists, kMemBaseObject);
    gActiveLists = nullptr;
}

List<GameObject>* GetActiveGameObjectList(ActiveGameObjectListIndex index)
{
    return gActiveLists ? &gActiveLists->lists[index] : nullptr;
}

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
    , m_Component(label)
    , m_ActiveListNode(this)
{
}

GameObject::~GameObject() = default;

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.ConstantStringAssign(name ? name : "", kMemString);
}

void GameObject::SetHideFlags(uint32_t value)
{
    Object::SetHideFlags(value);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            m_Component[i].component->SetHideFlags(value);
}

void GameObject::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (mode == kDidLoadFromDisk)
    {
        ResetActiveCache();
        RepairAfterLoad();
    }
    UpdateHandledMessageMask();
    UpdateActiveListNode();
}

bool GameObject::ComputeActiveInHierarchy() const
{
    bool own = m_IsActive && !IsPersistent();
    m_IsActiveCached = own ? 1 : 0;
    bool result = own;
    if (own)
    {
        if (Orvan::Component* transform = GetTransformComponent())
        {
            Orvan::Component* parent = GetTransformParent(*transform);
            if (parent != nullptr && parent->GetGameObjectPtr() != nullptr)
                result = parent->GetGameObjectPtr()->IsActiveInHierarchy();
        }
    }
    m_IsActiveCached = result ? 1 : 0;
    return result;
}

Orvan::Component* GameObject::QueryComponentByType(const TypeDescriptor* type) const
{
    if (type == nullptr)
        return nullptr;
    for (const ComponentPair& pair : m_Component)
        if (IsInRange(pair.typeIndex, type))
            return pair.component;
    return nullptr;
}

Orvan::Component* GameObject::FindComponentOfExactType(const TypeDescriptor* type) const
{
    if (type == nullptr)
        return nullptr;
    for (const ComponentPair& pair : m_Component)
        if (static_cast<uint32_t>(pair.typeIndex) == type->typeIndex)
            return pair.component;
    return nullptr;
}

int GameObject::FindComponentIndex(const Orvan::Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    return -1;
}

Orvan::Component* GameObject::GetTransformComponent() const
{
    return QueryComponentByType(TransformRange());
}

void GameObject::AttachComponent(Orvan::Component& component)
{
    component.m_GameObject = this;
    component.SetHideFlags(GetHideFlags());
    UpdateHandledMessageMask();
    component.AwakeAfterLoad(IsActiveInHierarchy() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
}

std::atomic<uint32_t>& ComponentStateEpoch()
{
    static std::atomic<uint32_t> epoch{0};
    return epoch;
}

namespace
{
std::atomic<bool> gComponentStateAnswersKept{false};
std::atomic<void (*)()> gComponentStateAnswersRelease{nullptr};
}

std::atomic<bool>& ComponentStateAnswersKept()
{
    return gComponentStateAnswersKept;
}

void SetComponentStateAnswersRelease(void (*release)())
{
    gComponentStateAnswersRelease.store(release, std::memory_order_relaxed);
}

void ReleaseComponentStateAnswers()
{
    if (!IsMainThread())
        return;
    gComponentStateAnswersKept.store(false, std::memory_order_relaxed);
    if (void (*release)() = gComponentStateAnswersRelease.load(std::memory_order_relaxed))
        release();
}

void GameObject::AppendComponent(Orvan::Component& component)
{
    AdvanceComponentStateEpoch();
    m_Component.push_back(ComponentPair::FromComponent(&component));
    AttachComponent(component);
}

void GameObject::AppendComponentNoAwake(Orvan::Component& component)
{
    AdvanceComponentStateEpoch();
    m_Component.push_back(ComponentPair::FromComponent(&component));
    component.m_GameObject = this;
}

void GameObject::InsertTransformFirst(Orvan::Component& component)
{
    AdvanceComponentStateEpoch();
    if (!m_Component.push_back(ComponentPair::FromComponent(&component)))
        return;
    MoveComponentEntry(GetComponentCount() - 1, 0);
    AttachComponent(component);
}

void GameObject::MoveComponentEntry(int from, int to)
{
    if (from < 0 || to < 0 || from >= GetComponentCount() || to >= GetComponentCount())
        return;
    AdvanceComponentStateEpoch();
    ComponentPair moved = m_Component[from];
    for (int i = from; i > to; --i)
        m_Component[i] = m_Component[i - 1];
    for (int i = from; i < to; ++i)
        m_Component[i] = m_Component[i + 1];
    m_Component[to] = moved;
}

void GameObject::RemoveComponentAt(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    AdvanceComponentStateEpoch();
    Orvan::Component* component = m_Component[index].component;
    MoveComponentEntry(index, GetComponentCount() - 1);
    m_Component.pop_back();
    component->m_GameObject = nullptr;
    MessageData data = ComponentMessageData(*component);
    SendMessageToComponents(*this, kOnDidRemoveComponent, data);
    UpdateHandledMessageMask();
}

// A pass that would be refused is refused before the own flag changes, so a refusal leaves the
// flag and the active cache in agreement.
bool GameObject::RefusePassWhileInPass() const
{
    if (!IsInActivationPass())
        return false;
    ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
    return true;
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    if (IsBeingDestroyed())
    {
        ErrorStringObject("GameObjects can not be made active when they are being destroyed.", GetInstanceID());
        return;
    }
    if (RefusePassWhileInPass())
        return;
    m_IsActive = true;
    RunActivationPass(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateReason reason)
{
    if (IsActiveInHierarchy())
    {
        if (RefusePassWhileInPass())
            return;
        m_IsActive = false;
        RunActivationPass(reason);
    }
    else
        m_IsActive = false;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::RefreshActivation()
{
    if (m_IsActiveCached != kActiveCacheUnknown)
        RunActivationPass(kNormalDeactivate);
}

void GameObject::RunActivationPass(DeactivateReason reason)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivateGameObjectRecursive(*this, reason, queue);
    queue.AwakeAll(kActivateAwakeFromLoad);
}

void ActivateGameObjectRecursive(GameObject& gameObject, DeactivateReason reason, AwakeFromLoadQueue& queue)
{
    if (gameObject.IsInActivationPass())
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", gameObject.GetInstanceID());
        return;
    }
    bool changed = true;
    bool active;
    if (gameObject.m_IsActiveCached != GameObject::kActiveCacheUnknown)
    {
        bool old = gameObject.m_IsActiveCached != 0;
        gameObject.ResetActiveCache();
        active = gameObject.IsActiveInHierarchy();
        changed = old != active;
    }
    else
        active = gameObject.IsActiveInHierarchy();

    // The being-destroyed bit survives the pass, so a GameObject on its way out cannot come back.
    const uint32_t keep = gameObject.m_ActivationState & GameObject::kBeingDestroyed;
    gameObject.m_ActivationState = keep | (active ? GameObject::kActivatingChildren : GameObject::kDeactivatingChildren);

    ForEachChildGameObject(gameObject, [&](GameObject& child) { ActivateGameObjectRecursive(child, reason, queue); });

    if (changed)
    {
        gameObject.m_ActivationState = keep | (active ? GameObject::kActivatingComponents : GameObject::kDeactivatingComponents);
        GameObject::Container& components = gameObject.m_Component;
        for (size_t i = 0; i < components.size(); ++i)
        {
            if (components[i].component == nullptr)
                continue;
            Orvan::Component& component = *components[i].component;
            if (active)
            {
                ComponentAccess::SetGameObjectInternal(component, &gameObject);
                queue.Add(component);
            }
            else
                component.Deactivate(reason);
        }
        if (active)
            gameObject.UpdateActiveListNode();
        else
            gameObject.m_ActiveListNode.RemoveFromList();
    }
    gameObject.m_ActivationState = keep;
}

void GameObject::UpdateActiveListNode()
{
    m_ActiveListNode.RemoveFromList();
    if (!IsActiveInHierarchy())
        return;
    if (List<GameObject>* list = GetActiveGameObjectList(m_Tag != 0 ? kTaggedActiveList : kUntaggedActiveList))
        list->push_back(m_ActiveListNode);
}

void GameObject::UpdateHandledMessageMask()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (IsBeingDestroyed())
        return;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            mask |= m_Component[i].component->QueryHandledMessageMask();
    m_SupportedMessages = mask;
    if (mask == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            m_Component[i].component->HandledMessageMaskChanged(mask);
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        ErrorStringObject("A game object can only be in one layer. The layer needs to be in the range [0...31]", GetInstanceID());
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageToComponents(*this, kOnLayersChanged, data);
}

void GameObject::MarkDestroying()
{
    m_ActivationState = kBeingDestroyed;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component != nullptr)
            m_Component[i].component->NotifyDestroying();
}

void GameObject::CopyStateForClone(const GameObject& source)
{
    m_Layer = source.m_Layer;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
    ResetActiveCache();
    m_Name = source.m_Name;
}

void SendMessageToComponents(GameObject& gameObject, const MessageIdentifier& message, MessageData& data)
{
    if (GetRestrictedCallbackFlags() & kNoSendMessage)
        WarningStringObject("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate", gameObject.GetInstanceID());

    // Handlers may destroy the GameObject: after each call it is looked up again by its ID, so a
    // destroyed one ends the delivery whether or not it had a managed wrapper.
    const int32_t instanceID = gameObject.GetInstanceID();
    const MessageHandlers& handlers = GetMessageHandlers();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const int32_t typeIndex = gameObject.GetComponentTypeIndexAt(i);
        if (gameObject.GetComponentContainer()[i].component == nullptr)
            continue;
        if (!handlers.HasMessageHandler(static_cast<uint32_t>(typeIndex), message.messageIndex))
            continue;
        handlers.HandleMessage(static_cast<uint32_t>(typeIndex), &gameObject.GetComponentAt(i), message.messageIndex, data);
        if (InstanceIdToObject(instanceID) != &gameObject)
            return;
    }
}

void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandlers& handlers = GetMessageHandlers();
    if (handlers.HasMessageHandler(object.GetCachedTypeIndex(), message.messageIndex))
        handlers.HandleMessage(object.GetCachedTypeIndex(), &object, message.messageIndex, data);
}

GameObject* FindActiveGameObjectWithTag(uint16_t tag)
{
    List<GameObject>* list = GetActiveGameObjectList(kTaggedActiveList);
    if (list == nullptr)
        return nullptr;
    for (ListNode<GameObject>* node = list->first(); node && node != list->end(); node = node->GetNext())
        if (node->GetData()->GetTag() == tag)
            return node->GetData();
    return nullptr;
}

GameObject* GetParentGameObject(const GameObject& gameObject)
{
    Orvan::Component* transform = gameObject.GetTransformComponent();
    Orvan::Component* parent = transform ? GetTransformParent(*transform) : nullptr;
    return parent ? parent->GetGameObjectPtr() : nullptr;
}
