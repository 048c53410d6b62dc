/*
 * Walks a transform hierarchy with an explicit stack instead of recursion and appends the renderer
 * found on each game object.
 */
#include "Runtime/Animation/CullingRenderers.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

void CollectCullingRenderers(Transform& root, dynamic_array<Object*>& renderers)
{
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(&root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        const dynamic_array<Transform*>& children = transform->GetChildren();
        // Pushed last to first so the first child is popped next: children A, B leave A on top,
        // and A's subtree finishes before B.
        for (size_t i = children.size(); i-- > 0;)
            if (children[i] != nullptr)
                pending.push_back(children[i]);
        GameObject* owner = transform->GetGameObjectPtr();
        if (Object* renderer = owner != nullptr ? owner->QueryComponentByType(GetClassType(kClassRow_Renderer)) : nullptr)
            renderers.push_back(renderer);
    }
}
