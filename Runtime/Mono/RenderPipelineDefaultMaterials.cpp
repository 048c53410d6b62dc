/*
 * Asks the active render pipeline asset for its default materials by calling a managed method on
 * it. A material kind selects a method name, the asset comes from the graphics settings, and the
 * object returned is turned back into a native Material. A null result at any step means that the
 * pipeline supplies no such material. The lookup is installed as a function pointer for the
 * material code to call.
 */
#include "Runtime/Mono/RenderPipelineDefaultMaterials.h"

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"

namespace
{
// The position in this array is the kind number, so entries must not be reordered and a new one
// has to match its kind.
const char* const kPipelineDefaultMaterialMethods[] = {
    "GetDefaultMaterial",
    "GetDefaultParticleMaterial",
    "GetDefaultLineMaterial",
    "GetDefaultTerrainMaterial",
    "GetDefaultUIMaterial",
    "GetDefaultUIOverdrawMaterial",
    "GetDefaultUIETC1SupportedMaterial",
    "GetDefault2DMaterial",
};

ScriptingObjectRef PipelineAssetWrapper()
{
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // Instance ID 0 means that no custom pipeline is set.
    if (settings == nullptr || settings->GetCustomRenderPipeline() == 0)
        return nullptr;
    Object* asset = InstanceIdToObject(settings->GetCustomRenderPipeline());
    return asset != nullptr ? WrapperForObject(asset) : nullptr;
}
} // namespace

const char* PipelineDefaultMaterialMethodName(int kind)
{
    constexpr int kKinds = int(sizeof(kPipelineDefaultMaterialMethods) / sizeof(kPipelineDefaultMaterialMethods[0]));
    // Kind 2 gives "GetDefaultLineMaterial", while -1 and 8 fall outside the eight entries and
    // give null.
    return kind >= 0 && kind < kKinds ? kPipelineDefaultMaterialMethods[kind] : nullptr;
}

Material* PipelineDefaultMaterialFromAsset(int kind, ScriptingObjectRef asset)
{
    const char* name = PipelineDefaultMaterialMethodName(kind);
    if (name == nullptr || asset == nullptr)
        return nullptr;
    // The search starts at the asset's own class and asks for a method with no parameters, so one
    // that takes arguments does not match.
    ScriptingMethodPtr method = FindScriptingMethodByName(GetObjectClass(asset), name, 0);
    if (method == nullptr)
        return nullptr;
    ManagedCall call;
    InitManagedCallOnObject(call, asset, method);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = InvokeManagedCall(call, &exception);
    // A script that throws is treated like one that returns null: the caller sees no material.
    if (exception != nullptr || result == nullptr)
        return nullptr;
    // The checked cast turns a returned object that is not a Material into null.
    return dynamic_object_cast<Material>(GetCachedPtr(result));
}

Material* GetPipelineDefaultMaterialOfType(int kind)
{
    // An unknown kind is turned away before the settings and the asset are looked up.
    if (PipelineDefaultMaterialMethodName(kind) == nullptr)
        return nullptr;
    return PipelineDefaultMaterialFromAsset(kind, PipelineAssetWrapper());
}

// Active means that the asset can be reached from scripts now; a pipeline set in the settings
// whose object or wrapper is missing does not count.
bool IsScriptableRenderPipelineActive() { return PipelineAssetWrapper() != nullptr; }

void InstallPipelineDefaultMaterials() { SetDefaultMaterialLookup(&GetPipelineDefaultMaterialOfType); }
