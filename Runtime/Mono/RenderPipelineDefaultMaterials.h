#pragma once
// The default materials of a scriptable render pipeline: the pipeline asset named by the graphics
// settings is asked, by managed method name, for the material of each kind. Without an asset,
// a method of that name, or a result bound to a native material, the answer is null and the
// built-in materials are used.
#include "Runtime/Scripting/ScriptingTypes.h"

class Material;

// The managed method asked for a kind (0 .. 7), or null.
const char* PipelineDefaultMaterialMethodName(int kind);
// The material the asset's managed object answers for the kind.
Material* PipelineDefaultMaterialFromAsset(int kind, ScriptingObjectRef asset);
// Through the graphics settings' render pipeline asset.
Material* GetPipelineDefaultMaterialOfType(int kind);
// The managed runtime is up and the graphics settings name an asset that has a managed wrapper.
bool IsScriptableRenderPipelineActive();
// Makes the default-material queries of the renderers go through the pipeline asset.
void InstallPipelineDefaultMaterials();
