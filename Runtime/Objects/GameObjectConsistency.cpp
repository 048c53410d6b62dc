// Repair of a GameObject after loading: what stored data can get wrong in the component list.
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"

namespace
{
const TypeDescriptor* TransformType()
{
    return GetClassType(kClassRow_Transform);
}

const TypeDescriptor* RectTransformType()
{
    return GetClassType(kClassRow_RectTransform);
}

// Closes the gap by shifting later entries down one, so the order of the rest is kept: erasing
// index 1 of {T, A, B} leaves {T, B}. The index must be below the size, because the last entry is
// popped either way. Only the entry goes; the component is not destroyed.
void EraseEntry(GameObject::Container& list, size_t index)
{
    for (size_t i = index; i + 1 < list.size(); ++i)
        list[i] = list[i + 1];
    list.pop_back();
}
}

// Works in passes whose order matters: repeats go first, then null or unavailable entries, and
// only then are owners read, since that step dereferences every component left. Unlike
// RepairAfterLoad it logs an error for each entry it corrects.
void GameObject::CheckConsistency()
{
    // The passes edit m_Component directly instead of through GetComponentContainerInternal, so
    // the count has to be moved here for cached answers to be dropped.
    AdvanceComponentStateEpoch();
    Container& list = m_Component;
    const int32_t id = GetInstanceID();

    for (size_t i = 0; i < list.size(); ++i)
    {
        for (size_t j = i + 1; j < list.size();)
        {
            // Two null entries would compare equal, and the message below reads the component's
            // type, so nulls are left to the next pass.
            if (list[i].component != nullptr && list[j].component == list[i].component)
            {
                core::string message = FormatString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                    GetTypeDescriptor()->className, GetName(), list[j].component->GetTypeDescriptor()->className);
                ErrorStringObject(message.c_str(), id);
                // The next entry has slid into j, so j stays put. With {T, A, A, A} and i at 1,
                // index 2 is erased twice and the first A survives.
                EraseEntry(list, j);
            }
            else
                ++j;
        }
    }

    for (size_t i = 0; i < list.size();)
    {
        if (list[i].component == nullptr || !IsObjectAvailable(list[i].component->GetInstanceID()))
        {
            ErrorStringObject("Component could not be loaded when loading game object. Cleaning up!", id);
            EraseEntry(list, i);
        }
        else
            ++i;
    }

    // Code that fills the list directly may leave the cached type index unset or stale, and type
    // queries rely on it, so each pair is rebuilt from its component.
    for (ComponentPair& pair : list)
        pair = ComponentPair::FromComponent(pair.component);

    for (size_t i = 0; i < list.size();)
    {
        Orvan::Component& component = *list[i].component;
        GameObject* owner = component.GetGameObjectPtr();
        // Three outcomes: an entry owned by this object stays, one without an owner is attached to
        // it, and one owned by another GameObject is dropped from the list while its owner
        // reference is left alone.
        if (owner == this)
        {
            ++i;
            continue;
        }
        const char* typeName = component.GetTypeDescriptor()->className;
        if (owner == nullptr)
        {
            ComponentAccess::SetGameObjectInternal(component, this);
            ErrorStringObject(FormatString("Component (%s) has a broken GameObject reference. Fixing!", typeName).c_str(), id);
            ++i;
            continue;
        }
        ErrorStringObject(FormatString("Failed to load component (%s)! Removing it!", typeName).c_str(), id);
        component.SetHideFlags(61);
        EraseEntry(list, i);
    }

    // Comes last because it dereferences every entry, which needs the nulls gone.
    EnsureSingleTransform();
}

// Checks every entry in one pass and keeps the first of any repeats. For {T, null, A, A, X}, where
// X belongs to another GameObject, it ends with {T, A} and removed at 3, reported in a single
// error.
void GameObject::RepairAfterLoad()
{
    AdvanceComponentStateEpoch();
    Container& list = m_Component;
    int removed = 0;
    for (size_t i = 0; i < list.size();)
    {
        Orvan::Component* component = list[i].component;
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; ++j)
            repeated = list[j].component == component;
        // Each entry is deleted with this object, so one that another object owns or that repeats
        // would be deleted twice.
        const GameObject* owner = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (component == nullptr || repeated || (owner != nullptr && owner != this))
        {
            EraseEntry(list, i);
            ++removed;
            continue;
        }
        // The test above has already sent null components away, so a null owner here means a real
        // component without a GameObject. It is attached without being counted as removed.
        if (owner == nullptr)
            ComponentAccess::SetGameObjectInternal(*component, this);
        ++i;
    }
    if (removed > 0)
    {
        // Name the file too: the object alone does not say which damaged file to replace.
        IPersistentManager* manager = GetPersistentManagerInterface();
        core::string path = manager != nullptr ? manager->GetStoredPathOfInstanceID(GetInstanceID()) : core::string();
        // Without a path from the manager, the path of the file being woken is used if there is
        // one; failing both, the message simply omits the file.
        if (path.empty() && AwakeFromLoadQueue::GetWakingSourcePath() != nullptr)
            path = AwakeFromLoadQueue::GetWakingSourcePath();
        const core::string where = path.empty() ? core::string() : FormatString(" in '%s'", path.c_str());
        ErrorStringObject(FormatString("The game object '%s'%s lists %d component%s that could not be loaded. Removed the entr%s.", GetName(),
                                       where.c_str(), removed, removed == 1 ? "" : "s", removed == 1 ? "y" : "ies")
                              .c_str(),
            GetInstanceID());
    }
    // A damaged file can leave a game object that lists components without its transform, and
    // everything that walks the hierarchy expects one. (An object stored with no components at
    // all is left as it is.)
    if ((removed > 0 || !list.empty()) && QueryComponentByType(TransformType()) == nullptr)
        EnsureSingleTransform();
}

// Leaves one transform at index 0, by adding, merging or moving. Two cases end otherwise: a
// persistent object with several transforms is only reported, and a failed add leaves the list
// without one. No entry may be null, as each is dereferenced.
void GameObject::EnsureSingleTransform()
{
    AdvanceComponentStateEpoch();
    const TypeDescriptor* transformType = TransformType();
    int first = -1;
    int count = 0;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (GetComponentAt(i).IsDerivedFrom(transformType))
        {
            if (first == -1)
                first = i;
            ++count;
        }
    }

    if (count == 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        // The new component's position is looked up rather than assumed, then moved to the front,
        // where the transform is expected.
        if (Orvan::Component* added = AddComponentInternalSimple(*this, transformType))
            MoveComponentEntry(FindComponentIndex(added), 0);
        return;
    }
    if (count > 1 && IsPersistent())
    {
        ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.", GetInstanceID());
        return;
    }
    if (count > 1)
    {
        // The first transform keeps; a later RectTransform over a plain keeper takes over instead.
        Orvan::Component* keeper = &GetComponentAt(first);
        // Lets only the first fold between differing types pass true to FoldTransform. For a plain
        // T1, a RectTransform R and a plain T2, folding T1 into R passes true, and folding T2 into
        // R then passes false.
        bool poseCopied = false;
        for (int i = first + 1; i < GetComponentCount();)
        {
            Orvan::Component& candidate = GetComponentAt(i);
            if (!candidate.IsDerivedFrom(transformType))
            {
                ++i;
                continue;
            }
            Orvan::Component* removed = &candidate;
            const bool typesDiffer = candidate.GetTypeDescriptor() != keeper->GetTypeDescriptor();
            if (candidate.IsDerivedFrom(RectTransformType()) && !keeper->IsDerivedFrom(RectTransformType()))
                std::swap(keeper, removed);
            FoldTransform(*keeper, *removed, typesDiffer && !poseCopied);
            poseCopied = poseCopied || typesDiffer;
            // After a swap the one to remove is the former keeper, which sits before i, so its
            // index must be looked up.
            RemoveComponentAt(FindComponentIndex(removed));
            // If the candidate itself went, i already names the following entry. Otherwise the old
            // keeper went and positions shifted, so the scan resumes just after the new keeper.
            // Both rely on removal preserving the order of the rest.
            if (removed == &candidate)
                continue;
            i = FindComponentIndex(keeper) + 1;
        }
        ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", GetInstanceID());
        // A RectTransform may have taken over as keeper, so the index found by the first scan can
        // be out of date.
        first = FindComponentIndex(keeper);
    }
    if (first > 0)
        MoveComponentEntry(first, 0);
}
