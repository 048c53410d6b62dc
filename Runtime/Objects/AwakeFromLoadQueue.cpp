/*
 * Distributes objects that must wake together over lists chosen by class, then wakes them in list
 * order. Add picks the list once and records the pointer, instance ID and type; RegisterAll uses
 * the pointer, while the waking and repair steps look the object up by ID. AwakeAllSorted and
 * AwakeAll differ in their sorting and in the callback restriction, but share AwakeList. For
 * objects loaded from disk, both first repair the component lists of the game objects. The source
 * path is published per thread while waking runs.
 */
#include "Runtime/Objects/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassExecutionOrder.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
// Persistent class IDs of the classes the list choice names.
enum : int32_t
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kTransformClassID = 4,
    kGameManagerClassID = 9,
    kMaterialClassID = 21,
    kTextureClassID = 27,
    kShaderClassID = 48,
    kRigidbody2DClassID = 50,
    kCollider2DClassID = 53,
    kRigidbodyClassID = 54,
    kAnimatorClassID = 95,
    kScriptBehaviourClassID = 114,
    kCanvasClassID = 223,
};

// The game objects' restricted-callback state while they wake.
constexpr int kGameObjectWakeRestriction = kNoSendMessage;

// Replaces the restricted-callback flags for one scope. The setter hands back the flags it
// replaced, so nested scopes unwind to the right state.
struct RestrictedCallbackScope
{
    explicit RestrictedCallbackScope(int flags) : previous(SetRestrictedCallbackFlags(flags)) {}
    ~RestrictedCallbackScope() { SetRestrictedCallbackFlags(previous); }
    int previous;
};
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelId label)
    : m_Types{FindTypeByPersistentID(kTransformClassID), FindTypeByPersistentID(kScriptBehaviourClassID),
          FindTypeByPersistentID(kGameObjectClassID), FindTypeByPersistentID(kAnimatorClassID),
          FindTypeByPersistentID(kRigidbodyClassID), FindTypeByPersistentID(kRigidbody2DClassID),
          FindTypeByPersistentID(kCollider2DClassID), FindTypeByPersistentID(kCanvasClassID),
          FindTypeByPersistentID(kComponentClassID), FindTypeByPersistentID(kGameManagerClassID),
          FindTypeByPersistentID(kMaterialClassID), FindTypeByPersistentID(kShaderClassID),
          FindTypeByPersistentID(kTextureClassID)}
{
    // Array elements are default constructed and cannot take the label there, so each is swapped
    // with an empty list made with it.
    for (dynamic_array<Item>& list : m_Lists)
    {
        dynamic_array<Item> labelled(label);
        list.swap(labelled);
    }
}

// A load category given for the type wins over the class tests. Those run from specific to
// general: a transform is also a component, so testing components first would put it in list 14
// instead of 2.
int AwakeFromLoadQueue::GetListIndex(const TypeDescriptor* type) const
{
    // A category outside the lists would index past them: it counts as none.
    const int category = QueryTypeLoadCategory(type);
    if (category >= 0 && category < kNoLoadCategory)
        return category;
    // Must precede the tests below, which call through the pointer. An unknown type shares list 7
    // with types that match no test.
    if (type == nullptr)
        return 7;
    if (type->IsDerivedFrom(m_Types.transform))
        return kTransformsList;
    if (type->IsDerivedFrom(m_Types.script))
        return kScriptsList;
    if (type == m_Types.gameObject)
        return kGameObjectsList;
    // Lists 6, 9, 10, 12 and 16 belong to classes this build does not register.
    if (type == m_Types.animator)
        return 15;
    // Exact matches: a class derived from one of these falls through to the later tests.
    if (type == m_Types.rigidbody || type == m_Types.rigidbody2D)
        return 11;
    if (type->IsDerivedFrom(m_Types.collider2D))
        return 13;
    if (type == m_Types.canvas)
        return 8;
    // Takes the components that no earlier test claimed, so a new test for a component class
    // belongs above this one.
    if (type->IsDerivedFrom(m_Types.component))
        return 14;
    if (type->IsDerivedFrom(m_Types.gameManager))
        return kManagersList;
    if (type == m_Types.material)
        return 5;
    if (type == m_Types.shader)
        return 4;
    if (type->IsDerivedFrom(m_Types.texture))
        return 3;
    return 7;
}

void AwakeFromLoadQueue::Reserve(size_t n)
{
    // How the n objects will spread over the classes is not known here, so each of the 18 other
    // lists gets the full room: n = 100 reserves 1800 items.
    for (int i = 0; i < kListCount; ++i)
        if (i != kManagersList)
            m_Lists[i].reserve(n);
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const TypeDescriptor* type = object.GetTypeDescriptor();
    // The ID is copied now and used for every later lookup, so the object needs its final instance
    // ID before it is queued.
    m_Lists[GetListIndex(type)].push_back(Item{&object, object.GetInstanceID(), type});
}

void AwakeFromLoadQueue::RegisterAll()
{
    // One lock covers the whole batch. The stored pointers are used without a lookup, so this must
    // run while every queued object still exists, and before waking, which finds objects by ID.
    GlobalObjectMutexLock lock;
    for (dynamic_array<Item>& list : m_Lists)
        for (Item& item : list)
            RegisterObjectWithTypeIndex(*item.object);
}

namespace
{
// Waking may load and wake other objects, so the previous source is put back afterwards.
thread_local const char* t_WakingSourcePath = nullptr;

class WakingSourceScope
{
public:
    explicit WakingSourceScope(const core::string& path) : m_Previous(t_WakingSourcePath)
    {
        // An empty path leaves the outer queue's path in place, so a nested queue without a file
        // still reports the file being loaded around it. Only the pointer is kept: the queue's
        // path must not change while the scope lives.
        if (!path.empty())
            t_WakingSourcePath = path.c_str();
    }
    ~WakingSourceScope() { t_WakingSourcePath = m_Previous; }
    WakingSourceScope(const WakingSourceScope&) = delete;
    WakingSourceScope& operator=(const WakingSourceScope&) = delete;

private:
    const char* m_Previous;
};
}

const char* AwakeFromLoadQueue::GetWakingSourcePath()
{
    return t_WakingSourcePath;
}

void AwakeFromLoadQueue::ReattachUnlistedComponents()
{
    const TypeDescriptor* componentType = Orvan::Component::GetClassTypeStatic();
    for (dynamic_array<Item>& list : m_Lists)
    {
        for (const Item& item : list)
        {
            if (item.type == nullptr || !item.type->IsDerivedFrom(componentType))
                continue;
            auto* component = dynamic_object_cast<Orvan::Component>(InstanceIdToObject(item.instanceID));
            GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
            // An index of -1 means the component points to its game object but is missing from
            // that object's list. Components without a game object are left alone.
            if (gameObject == nullptr || gameObject->FindComponentIndex(component) != -1)
                continue;
            // Listed without waking: it wakes in its own list, after its game object.
            ErrorStringObject(FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                  component->GetTypeDescriptor()->className)
                                  .c_str(),
                gameObject->GetInstanceID());
            gameObject->AppendComponentNoAwake(*component);
            // A transform goes first unless the list already starts with one.
            if (!component->IsDerivedFrom(m_Types.transform))
                continue;
            // Read after the append, so a lone transform finds itself in front and stays. With
            // entries A and B, the transform T is appended as A, B, T; A is no transform, so T
            // moves from index 2 to 0.
            const Orvan::Component* first = gameObject->GetComponentCount() > 0 ? gameObject->GetComponentContainer()[0].component : nullptr;
            if (first == nullptr || !first->IsDerivedFrom(m_Types.transform))
                gameObject->MoveComponentEntry(gameObject->FindComponentIndex(component), 0);
        }
    }
}

void AwakeFromLoadQueue::AwakeAllSorted(AwakeFromLoadMode mode)
{
    WakingSourceScope source(m_SourcePath);
    if (mode == kDidLoadFromDisk)
        ReattachUnlistedComponents();
    for (int i = 0; i < kListCount; ++i)
    {
        dynamic_array<Item>& list = m_Lists[i];
        // Sorted just before the list wakes, so items that an earlier list's awake queued here are
        // ordered too. The script list is sorted the same way, so execution order plays no part in
        // this variant.
        std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
        if (i == kGameObjectsList)
        {
            // Ends with this block, so the flags are restored before the transforms wake.
            RestrictedCallbackScope restricted(kGameObjectWakeRestriction);
            AwakeList(i, mode);
        }
        else
            AwakeList(i, mode);
    }
}

void AwakeFromLoadQueue::AwakeAll(AwakeFromLoadMode mode)
{
    WakingSourceScope source(m_SourcePath);
    if (mode == kDidLoadFromDisk)
        ReattachUnlistedComponents();
    // Done once before anything wakes; the other lists keep the order in which their items were
    // queued.
    SortScriptsByExecutionOrder();
    for (int i = 0; i < kListCount; ++i)
        AwakeList(i, mode);
}

// Queries each script's order once and sorts on the stored key, rather than querying in every
// comparison. Scripts with (ID, order) of (10, 0), (30, -5) and (20, 0) wake as 30, 20, 10: the
// lowest order first, then the higher ID among equals.
void AwakeFromLoadQueue::SortScriptsByExecutionOrder()
{
    dynamic_array<Item>& scripts = m_Lists[kScriptsList];
    if (scripts.size() < 2)
        return;
    struct Keyed
    {
        int order;
        Item item;
    };
    dynamic_array<Keyed> keyed(kMemTempAlloc);
    // Without temporary memory the scripts stay in queue order and still wake.
    if (!keyed.reserve(scripts.size()))
        return;
    for (const Item& item : scripts)
        keyed.push_back(Keyed{QueryExecutionOrder(item.instanceID), item});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.order != b.order ? a.order < b.order : a.item.instanceID > b.item.instanceID;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        scripts[i] = keyed[i].item;
}

void AwakeFromLoadQueue::AwakeList(int index, AwakeFromLoadMode mode)
{
    dynamic_array<Item>& list = m_Lists[index];
    if (mode == kDidLoadFromDisk)
    {
        // Loaded game objects recompute their active state on first use. The item's type already
        // says whether its object is a game object, so only those pay for the liveness lookup.
        const TypeDescriptor* gameObjectType = GameObject::GetClassTypeStatic();
        // A separate pass ahead of the awakes, so an awake that asks another game object of this
        // list for its active state does not meet a cache from before the load.
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i].type == nullptr || !list[i].type->IsDerivedFrom(gameObjectType))
                continue;
            if (GameObject* gameObject = dynamic_object_cast<GameObject>(InstanceIdToObject(list[i].instanceID)))
                gameObject->ResetActiveCache();
        }
    }
    // By index and by ID: an awake may destroy later items of the batch.
    for (size_t i = 0; i < list.size(); ++i)
        if (Object* object = InstanceIdToObject(list[i].instanceID))
            object->AwakeAfterLoad(mode);
}

void AwakeFromLoadQueue::Clear()
{
    // The source path survives, so a queue reused for another file needs a new SetSourcePath call.
    for (dynamic_array<Item>& list : m_Lists)
        list.clear_dealloc();
}

void AwakeFromLoadQueue::EnsureTransformHierarchies()
{
    const dynamic_array<Item>& transforms = m_Lists[kTransformsList];
    for (size_t i = 0; i < transforms.size(); ++i)
        if (transforms[i].type != nullptr && transforms[i].type->IsDerivedFrom(m_Types.transform))
            if (Object* object = InstanceIdToObject(transforms[i].instanceID))
                EnsureTransformRootHierarchy(static_cast<Orvan::Component&>(*object));
}

// Wakes one object directly, without the list order, the repair step or a published source path.
void AwakeFromLoadQueue::AwakeLoadedObject(Object& object, AwakeFromLoadMode mode)
{
    object.AwakeAfterLoad(mode);
}

size_t AwakeFromLoadQueue::GetItemCount() const
{
    // Counts queued items, including those whose objects have since been destroyed. Waking removes
    // none; only Clear does.
    size_t count = 0;
    for (const dynamic_array<Item>& list : m_Lists)
        count += list.size();
    return count;
}
