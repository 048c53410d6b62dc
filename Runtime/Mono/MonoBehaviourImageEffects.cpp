// A script component with "OnRenderImage" is an image effect of the camera on its game object while it is in its
// update lists.
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/CameraRenderScripting.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Zorbel/Api.h"

namespace
{
void RunScriptImageEffect(Behaviour& component, RenderTexture* source, RenderTexture* destination)
{
    // The static cast relies on MakeImageEffect, which pairs this callback with a MonoBehaviour as
    // the filter's component.
    static_cast<MonoBehaviour&>(component).InvokeOnRenderImage(source, destination);
}

// A class the core module lacks counts as not carried.
bool OnRenderImageCarries(ScriptingMethodPtr method, ScriptingClassPtr attribute)
{
    return attribute != nullptr && zorbel::MethodHasAttribute(method, attribute);
}

Camera* CameraOfBehaviour(const MonoBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

// Offers the camera every enabled script on its game object that is in the update lists, in
// component order. RegisterImageEffect then drops those without the image method.
void RegisterImageEffectsOfCamera(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(&gameObject->GetComponentAt(i));
        if (script != nullptr && script->GetEnabled() && script->IsInUpdateLists())
            script->RegisterImageEffect();
    }
}
}

ImageFilter MonoBehaviour::MakeImageEffect() const
{
    ImageFilter filter;
    // The filter stores a non-const component because the callback later runs the script through
    // it; nothing is changed here.
    filter.component = const_cast<MonoBehaviour*>(this);
    filter.callback = &RunScriptImageEffect;
    ScriptingMethodPtr method = GetMethod(kSlotOnRenderImage);
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    // Without the method or the core classes the attributes cannot be read, so the filter goes
    // back with component and callback set and its other fields as constructed.
    if (method == nullptr || core == nullptr)
        return filter;
    filter.transformsToLDR = OnRenderImageCarries(method, core->imageEffectTransformsToLDR);
    // The order decides when a method carries both attributes: opaque wins over after-scale. The
    // LDR flag above is independent of the kind and can go with each of the three.
    if (OnRenderImageCarries(method, core->imageEffectOpaque))
        filter.kind = kImageFilterOpaque;
    else if (OnRenderImageCarries(method, core->imageEffectAfterScale))
        filter.kind = kImageFilterAfterScale;
    else
        filter.kind = kImageFilterDefault;
    return filter;
}

void MonoBehaviour::RegisterImageEffect()
{
    if (GetMethod(kSlotOnRenderImage) == nullptr)
        return;
    if (Camera* camera = CameraOfBehaviour(*this))
        camera->AddImageEffect(MakeImageEffect());
}

void MonoBehaviour::UnregisterImageEffect()
{
    if (GetInstance() == nullptr || GetMethod(kSlotOnRenderImage) == nullptr)
        return;
    // Removal passes a newly built filter, so the component keeps no record of what it registered.
    // Changes to MakeImageEffect therefore affect adding and removing alike.
    if (Camera* camera = CameraOfBehaviour(*this))
        camera->RemoveImageEffect(MakeImageEffect());
}

void InstallImageEffectScripting()
{
    // The camera code reaches the scripts through this function pointer, so it needs no knowledge
    // of MonoBehaviour.
    GetCameraServices().registerImageEffects = &RegisterImageEffectsOfCamera;
}
