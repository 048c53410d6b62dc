/*
 * Makes UI objects in a sample file from a base local ID: the GameObject takes the ID, its
 * RectTransform the next, and a canvas or canvas renderer the one after. MakeUiObject comes first,
 * and the other functions add one component to the object it returns. Callers must space their
 * base IDs so these ranges don't overlap.
 */
#include "Tools/SampleData/SampleCanvasObjects.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
GameObject* MakeUiObject(SampleFileBuilder& file, int64_t localID, const char* name, GameObject* parent)
{
    GameObject* gameObject = file.Create<GameObject>(localID);
    auto* transform = file.Create<UI::RectTransform>(localID + 1);
    if (file.Failed() || gameObject == nullptr || transform == nullptr)
        return nullptr;
    gameObject->SetName(name);
    gameObject->SetIsActiveInternal(true);
    gameObject->InsertTransformFirst(*transform);
    // With no parent the transform stays a root, as the menu canvas does.
    if (parent != nullptr)
        transform->SetParent(parent->GetTransformPtr());
    return gameObject;
}

UI::Canvas* AddSampleCanvas(SampleFileBuilder& file, GameObject& gameObject, int64_t localID, const UI::Canvas::StoredSettings& settings)
{
    auto* canvas = file.Create<UI::Canvas>(localID + 2);
    if (canvas == nullptr)
        return nullptr;
    canvas->SetStoredSettings(settings);
    gameObject.AppendComponentNoAwake(*canvas);
    return canvas;
}

GameObject* MakeRendererObject(SampleFileBuilder& file, int64_t localID, const char* name, GameObject& parent)
{
    GameObject* gameObject = MakeUiObject(file, localID, name, &parent);
    // Shares the canvas's offset of 2, so one object cannot hold both a canvas and a canvas
    // renderer under this scheme.
    auto* renderer = gameObject != nullptr ? file.Create<UI::CanvasRenderer>(localID + 2) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    gameObject->AppendComponentNoAwake(*renderer);
    return gameObject;
}

bool AddSampleCanvasGroup(SampleFileBuilder& file, GameObject& gameObject, int64_t localID, float alpha)
{
    // Offset 3 leaves room for a canvas or canvas renderer on the same object.
    auto* group = file.Create<UI::CanvasGroup>(localID + 3);
    if (group == nullptr)
        return false;
    group->SetAlpha(alpha);
    gameObject.AppendComponentNoAwake(*group);
    return true;
}

bool AddMenuCanvas(SampleFileBuilder& file, int64_t localID, int64_t cameraLocalID)
{
    GameObject* menu = MakeUiObject(file, localID, "MenuCanvas", nullptr);
    if (menu == nullptr)
        return false;
    UI::Canvas::StoredSettings settings;
    settings.renderMode = UI::kCanvasScreenSpaceCamera;
    settings.cameraInstanceID = file.InstanceIDOf(cameraLocalID);
    settings.planeDistance = kMenuCanvasPlaneDistance;
    // The quad is made only once the canvas exists. From base 100, the canvas object uses 100 to
    // 102 and the quad 110 to 112.
    return AddSampleCanvas(file, *menu, localID, settings) != nullptr && MakeRendererObject(file, localID + 10, "MenuQuad", *menu) != nullptr;
}
}
