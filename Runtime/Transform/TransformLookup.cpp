// Lookup of transforms by path and the path of a transform.
#include <cstring>
#include <string_view>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Find calls nested deeper than this give up (a path cannot recurse without end).
constexpr int kMaxFindNesting = 2000;
// Counts the FindInPath calls in progress, including those reached again through
// FindGameObjectByPathView.
int s_FindNesting = 0;

// Lowers the count on every way out of FindInPath; a missed decrement would slowly use up the
// limit for later searches.
struct FindNestingScope
{
    FindNestingScope() { ++s_FindNesting; }
    ~FindNestingScope() { --s_FindNesting; }
};

bool IsActiveChild(const Transform& child)
{
    return child.GetGameObjectPtr() != nullptr && child.GetGameObjectPtr()->IsActiveInHierarchy();
}

// Declared ahead because the two searches call each other.
Transform* FindInPath(Transform& t, std::string_view path, bool activeOnly);

// A leading slash restricts the first name to transforms without a parent. For "/Main/Gun" the
// root "Main" is matched, "/Gun" remains, its slash is removed and "Gun" is searched among the
// active children.
Transform* FindGameObjectByPathView(std::string_view path)
{
    bool absolute = !path.empty() && path.front() == '/';
    if (absolute)
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;
    for (ActiveGameObjectListIndex list : {kTaggedActiveList, kUntaggedActiveList})
    {
        List<GameObject>* objects = GetActiveGameObjectList(list);
        if (objects == nullptr)
            continue;
        for (ListNode<GameObject>* node = objects->first(); node && node != objects->end(); node = node->GetNext())
        {
            GameObject& gameObject = *node->GetData();
            // Deliberately a prefix match: "Main" also takes the path "MainCamera".
            std::string_view name(gameObject.GetName());
            if (path.compare(0, name.size(), name) != 0 || path.size() < name.size())
                continue;
            Transform* transform = gameObject.GetTransformPtr();
            if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
                continue;
            std::string_view rest = path.substr(name.size());
            if (!rest.empty() && rest.front() == '/')
                rest.remove_prefix(1);
            if (rest.empty())
                return transform;
            // A failed search below one match does not end the lookup; later objects whose names
            // also fit are still tried.
            if (Transform* found = FindInPath(*transform, rest, true))
                return found;
        }
    }
    return nullptr;
}

Transform* FindInPath(Transform& t, std::string_view path, bool activeOnly)
{
    FindNestingScope nesting;
    if (s_FindNesting > kMaxFindNesting)
        return nullptr;
    if (path.empty())
        return &t;
    // An empty component restarts the search from the top: "A//B" leaves "/B" below A, which then
    // looks for a root object.
    if (path.front() == '/')
        return FindGameObjectByPathView(path);
    size_t slash = path.find('/');
    std::string_view component = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (component == "..")
    {
        Transform* parent = t.GetParent();
        if (slash == std::string_view::npos)
            return parent;
        // The activeOnly filter covers just the first level, as deeper calls pass false.
        return parent ? FindInPath(*parent, rest, false) : nullptr;
    }
    const dynamic_array<Transform*>& children = t.GetChildren();
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = children[i];
        if (child == nullptr || (activeOnly && !IsActiveChild(*child)))
            continue;
        if (std::string_view(child->GetName()) != component)
            continue;
        if (slash == std::string_view::npos)
            return child;
        // Siblings may share a name, so with two children "A" the path "A/B" goes on to the second
        // when the first has no "B".
        if (Transform* found = FindInPath(*child, rest, false))
            return found;
    }
    return nullptr;
}
}

// A null path counts as empty and yields this transform, whereas FindGameObjectByPath returns null
// for both.
Transform* Transform::Find(const char* path, bool activeOnly)
{
    return FindInPath(*this, path ? std::string_view(path) : std::string_view(), activeOnly);
}

Transform* FindGameObjectByPath(const char* path)
{
    return path ? FindGameObjectByPathView(path) : nullptr;
}

// stopAt itself is left out: for Hand under Arm under Root, stopping at Root gives "Arm/Hand". If
// stopAt is null or not an ancestor, the path begins at the root, and if it is the transform
// itself the path is empty.
core::string Transform::GetPath(const Transform& transform, const Transform* stopAt)
{
    core::string path(kMemString);
    path.reserve(512);
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    chain.reserve(32);
    for (const Transform* t = &transform; t != nullptr && t != stopAt; t = t->GetParent())
        chain.push_back(t);
    // The chain was collected from the transform upwards, so it is read backwards to put the
    // topmost name first.
    for (size_t k = chain.size(); k-- > 0;)
    {
        path += chain[k]->GetName();
        if (k != 0)
            path += "/";
    }
    return path;
}
