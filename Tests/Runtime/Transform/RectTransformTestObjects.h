#pragma once
// GameObjects with RectTransforms for the rect transform tests: each woken, parented without
// keeping the world pose and made active, with a journaling component labelled by its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Objects/RectTransformServiceDoubles.h"

namespace orvan::test
{
class RectTransformTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTransformSystemStarted();
        TestJournal().clear();
    }
    void TearDown() override
    {
        for (Transform* root : roots)
            DestroyTransformTree(root);
        TestJournal().clear();
    }

    // A woken, active GameObject with a RectTransform and a journaling component labelled name.
    UI::RectTransform* Rect(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = CreateObject<GameObject>();
        gameObject->Reset();
        gameObject->SetName(name);
        UI::RectTransform* rt = CreateObject<UI::RectTransform>();
        rt->Reset();
        gameObject->InsertTransformFirst(*rt);
        AddTestComponent(*gameObject, name);
        gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        if (parent != nullptr)
            rt->SetParent(parent, false);
        else
            roots.push_back(rt);
        gameObject->Activate();
        return rt;
    }

    // Anchors at the parent's corners: the rect is the parent's grown by sizeDelta.
    static void Stretch(UI::RectTransform& rt, const Vector2f& sizeDelta)
    {
        rt.SetAnchorMin(Vector2f(0, 0));
        rt.SetAnchorMax(Vector2f(1, 1));
        rt.SetSizeDelta(sizeDelta);
    }
    static bool HasPendingBit(Transform& t)
    {
        const TransformHierarchy& h = *t.GetHierarchyUnsynced();
        return (h.systemChanged[t.GetIndexUnsynced()] & (1ull << UI::RectTransform::GetGlobalTChangeSystem())) != 0;
    }
    static std::vector<std::string> DimensionMessages()
    {
        std::vector<std::string> seen;
        for (const std::string& entry : TestJournal())
            if (entry.rfind("OnRectTransform", 0) == 0)
                seen.push_back(entry);
        return seen;
    }

    std::vector<Transform*> roots;
};

}
