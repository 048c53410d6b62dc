/*
 * Keeps a transform hierarchy in plain fields and offers it to the object model as a table of
 * functions. Links are two-way: a parent lists each child that points to it, and SetParentForTest
 * changes both sides together. The last two entries of the table rewire those fields when one
 * transform component takes over from another.
 */
#include "Tests/Support/Objects/TestTransform.h"

#include <algorithm>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestTransform, "TestTransform", kTestTransformID, GetClassType(kClassRow_Transform), false)

TestTransform::~TestTransform()
{
    SetParentForTest(nullptr);
    // Children become roots by a direct write, because SetParentForTest would erase from the list
    // being walked.
    for (TestTransform* child : children)
        child->parent = nullptr;
}

void TestTransform::SetParentForTest(TestTransform* newParent)
{
    if (parent != nullptr)
    {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = newParent;
    if (parent != nullptr)
        parent->children.push_back(this);
}

namespace
{
TestTransform& AsTest(Orvan::Component& transform)
{
    return static_cast<TestTransform&>(transform);
}

const TransformHierarchyWalk kTestWalk = {
    [](Orvan::Component& transform) -> Orvan::Component* { return AsTest(transform).parent; },
    [](Orvan::Component& transform) { return static_cast<int>(AsTest(transform).children.size()); },
    [](Orvan::Component& transform, int index) -> Orvan::Component* {
        auto& children = AsTest(transform).children;
        return index >= 0 && static_cast<size_t>(index) < children.size() ? children[index] : nullptr;
    },
    [](Orvan::Component& transform) { AsTest(transform).SetParentForTest(nullptr); },
    [](GameObject& gameObject, Orvan::Component& newTransform) {
        TestTransform& old = AsTest(*gameObject.GetTransformComponent());
        TestTransform& fresh = AsTest(newTransform);
        fresh.parent = old.parent;
        // Replacing in place keeps the sibling index: children {x, old, y} become {x, fresh, y}.
        if (fresh.parent != nullptr)
            std::replace(fresh.parent->children.begin(), fresh.parent->children.end(), &old, &fresh);
        // With a childless newcomer, old ends up with no children, so its destructor cannot null
        // the parent links set below.
        fresh.children.swap(old.children);
        for (TestTransform* child : fresh.children)
            child->parent = &fresh;
        old.parent = nullptr;
        gameObject.GetComponentContainerInternal()[0] = ComponentPair::FromComponent(&fresh);
        ComponentAccess::SetGameObjectInternal(old, nullptr);
        gameObject.AttachComponent(fresh);
        DeleteObject(&old);
    },
    [](Orvan::Component& keeper, Orvan::Component& removed, bool) {
        TestTransform& into = AsTest(keeper);
        TestTransform& from = AsTest(removed);
        // The keeper's own parent wins; the removed transform's parent is used just when the
        // keeper is a root.
        if (into.parent == nullptr && from.parent != nullptr)
            into.SetParentForTest(from.parent);
        from.SetParentForTest(nullptr);
        // Each move erases the front child from this list, which ends the loop and keeps the
        // children in order.
        while (!from.children.empty())
            from.children.front()->SetParentForTest(&into);
    },
};
}

void InstallTestHierarchyWalk()
{
    SetTransformHierarchyWalk(&kTestWalk);
}
