/*
 * Backs the managed mesh getter with GetInstantiatedMesh, so merely reading the property can
 * create a copy and move the filter and its renderer onto it.
 */
#include "Runtime/MeshRendering/MeshFilterBindings.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
ScriptingObjectRef MeshFilter_get_mesh(ScriptingObjectRef self)
{
    return WrapperOrNull(RequireEngineObject<MeshFilter>(self)->GetInstantiatedMesh());
}
}

void RegisterMeshFilterBindings()
{
    RegisterInternalCall("OrvanEngine.MeshFilter::get_mesh", &MeshFilter_get_mesh);
}
