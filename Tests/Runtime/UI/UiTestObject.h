#pragma once
// A woken GameObject with a RectTransform and a journaling component labelled by its name, as the
// canvas tests and benchmarks make their UI objects.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace orvan::test
{
// Parented without keeping the world pose; activated when asked.
inline UI::RectTransform* MakeUiObject(const char* name, Transform* parent, bool activate)
{
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    auto* rt = CreateObject<UI::RectTransform>();
    rt->Reset();
    gameObject->InsertTransformFirst(*rt);
    AddTestComponent(*gameObject, name);
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (parent != nullptr)
        rt->SetParent(parent, false);
    if (activate)
        gameObject->Activate();
    return rt;
}
}
