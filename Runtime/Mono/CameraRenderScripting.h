#pragma once
// Connects a camera's render to the scripts: the managed pre-render and post-render camera
// callbacks and the "OnRenderObject" scripts every rendering camera calls.
#include "Runtime/Scripting/ModuleScriptingClasses.h"

class Camera;

// One managed camera callback of the core record with the camera's wrapper; nothing while managed
// scripting is not running or the class is absent.
void InvokeManagedCameraCallback(ScriptingMethodPtr CoreScriptingClasses::*method, Camera& camera);

// The managed "Camera.FireOnPreRender" / "Camera.FireOnPostRender" with the camera's wrapper;
// nothing while managed scripting is not running or the class is absent.
void InvokeManagedCameraPreRender(Camera& camera);
void InvokeManagedCameraPostRender(Camera& camera);
// "OnRenderObject" of every listed script, walked so that scripts may add, remove or destroy
// entries while it runs; entries added during the walk wait for the next camera.
void InvokeOnRenderObjectScripts();

void InstallCameraRenderScripting();
// Cameras made at run time register the image effects of their game object's scripts.
void InstallImageEffectScripting();
