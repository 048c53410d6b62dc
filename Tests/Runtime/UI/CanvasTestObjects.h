#pragma once
// UI objects on real GameObjects and RectTransforms for the canvas tests: canvases, canvas
// renderers and groups added as scripts add them, a canvas manager for the test's span, and a
// camera test's screen and cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Runtime/UI/UiTestObject.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"

namespace orvan::test
{
class CanvasTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        UI::CreateCanvasManager();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        UI::DestroyCanvasManager();
        TestJournal().clear();
    }

    // An active GameObject with a RectTransform and a journaling component labelled name.
    UI::RectTransform* UiObject(const char* name, Transform* parent = nullptr, bool activate = true)
    {
        UI::RectTransform* rt = MakeUiObject(name, parent, activate);
        if (parent == nullptr)
            roots.push_back(rt);
        return rt;
    }
    template<class T>
    static T* Add(Transform* transform)
    {
        T* component = AddComponent<T>(transform->GetGameObject());
        EXPECT_NE(component, nullptr);
        return component;
    }
    UI::Canvas* CanvasObject(const char* name, Transform* parent = nullptr, int32_t mode = UI::kCanvasScreenSpaceOverlay)
    {
        // The mode is the root's: a nested canvas leaves it.
        UI::Canvas* canvas = Add<UI::Canvas>(UiObject(name, parent));
        if (canvas->IsRootCanvas())
            canvas->SetRenderMode(mode);
        return canvas;
    }
    UI::CanvasRenderer* RendererObject(const char* name, Transform* parent)
    {
        return Add<UI::CanvasRenderer>(UiObject(name, parent));
    }
    static Transform* TransformOf(Orvan::Component* component) { return component->GetGameObject().GetTransformPtr<Transform>(); }
    static UI::CanvasManager& Manager() { return *UI::GetCanvasManagerPtr(); }
    // The frame's canvas update: every listed canvas updates its elements.
    static void UpdateCanvases() { UI::UpdateCanvases(); }
    static size_t Count(const std::string& entry)
    {
        size_t n = 0;
        for (const std::string& e : TestJournal())
            n += e == entry;
        return n;
    }
};
}
