/*
 * Keeps a camera's image effects in two lists, one for effects after the opaque objects and one
 * for the rest. Adding first removes any entry with the same component and callback, then places
 * the new one by kind and component order. Equal entries stay in the order they were added.
 */
#include "Runtime/Cameras/ImageFilterLists.h"

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
bool SameImageFilter(const ImageFilter& a, const ImageFilter& b)
{
    return a.component == b.component && a.callback == b.callback;
}

void EraseImageFilterFrom(dynamic_array<ImageFilter>& list, const ImageFilter& filter)
{
    // Compacts in place: kept entries slide forward over the removed ones, and the leftover tail
    // is cut off.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (!SameImageFilter(list[i], filter))
            list[kept++] = list[i];
    list.resize_uninitialized(kept);
}

int32_t ComponentOrderOf(const Behaviour* component)
{
    const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->FindComponentIndex(component) : -1;
}
}

void AddImageFilter(ImageFilterLists& lists, const ImageFilter& filter)
{
    // Removal covers both lists, so adding an effect again with another kind moves it across.
    RemoveImageFilter(lists, filter);
    ImageFilter entry = filter;
    entry.order = ComponentOrderOf(filter.component);
    if (entry.component != nullptr)
        entry.componentID = entry.component->GetInstanceID();
    dynamic_array<ImageFilter>& list = lists.lists[entry.kind == kImageFilterOpaque ? 0 : 1];
    // From the end: after the first entry of a lower kind, or of the same kind and no later component.
    size_t at = 0;
    for (size_t i = list.size(); i > 0; --i)
    {
        const ImageFilter& other = list[i - 1];
        if (other.kind < entry.kind || (other.kind == entry.kind && other.order <= entry.order))
        {
            at = i;
            break;
        }
    }
    if (!list.push_back(entry))
        return;
    // Shifts the tail up one place, overwriting the pushed copy: inserting B at 1 into A, C goes A
    // C B, A C C, A B C.
    for (size_t i = list.size() - 1; i > at; --i)
        list[i] = list[i - 1];
    list[at] = entry;
}

void RemoveImageFilter(ImageFilterLists& lists, const ImageFilter& filter)
{
    EraseImageFilterFrom(lists.lists[0], filter);
    EraseImageFilterFrom(lists.lists[1], filter);
}

bool HasImageFilters(const ImageFilterLists& lists)
{
    return !lists.lists[0].empty() || !lists.lists[1].empty();
}
