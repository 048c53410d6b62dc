/*
 * Gives the animation module float access to two camera properties through plain getter and setter
 * functions. CameraPropertyBinding puts them in its table, and the create function allocates one
 * instance and registers it for the Camera class. The destroy function frees that instance, after
 * which the getter returns null until another create.
 */
#include "Runtime/Cameras/CameraAnimationBinding.h"

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
CameraPropertyBinding* s_CameraBinding = nullptr;

Camera& AsCamera(Object& target)
{
    // Unchecked cast: the target must be a Camera, which is the class type the binding is
    // registered under.
    return static_cast<Camera&>(target);
}

float GetCameraFieldOfView(Object& target)
{
    return AsCamera(target).GetFieldOfView();
}

void SetCameraFieldOfView(Object& target, float value)
{
    AsCamera(target).SetFieldOfView(value);
}

float GetCameraFocalLength(Object& target)
{
    return AsCamera(target).GetFocalLength();
}

void SetCameraFocalLength(Object& target, float value)
{
    AsCamera(target).SetFocalLength(value);
}
}

CameraPropertyBinding::CameraPropertyBinding()
{
    const TypeDescriptor* floatType = GetMessageParameterType(kParameterType_float);
    m_Properties.Register("field of view", floatType, &GetCameraFieldOfView, &SetCameraFieldOfView);
    m_Properties.Register("m_FocalLength", floatType, &GetCameraFocalLength, &SetCameraFocalLength);
}

void CreateCameraAnimationBinding()
{
    IAnimation* animation = GetAnimationInterface();
    // A second call returns here, so the binding is neither allocated nor registered twice.
    if (animation == nullptr || s_CameraBinding != nullptr)
        return;
    s_CameraBinding = ORVAN_NEW(CameraPropertyBinding, kMemAnimation);
    if (s_CameraBinding != nullptr)
        animation->RegisterAnimationBinding(Camera::GetClassTypeStatic(), kCameraBindingType, s_CameraBinding);
}

void DestroyCameraAnimationBinding()
{
    CameraPropertyBinding* binding = s_CameraBinding;
    s_CameraBinding = nullptr;
    ORVAN_DELETE(binding, kMemAnimation);
}

CameraPropertyBinding* GetCameraAnimationBinding()
{
    return s_CameraBinding;
}
