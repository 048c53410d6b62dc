/*
 * Forwards the filter's mesh accessor to the engine, returning null if the result is no Mesh, and
 * describes the class to the runtime, including its private keep-alive method.
 */
#include "Managed/Engine/CoreModule/MeshFilter.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

Ref<Mesh> MeshFilter::get_mesh() {
    using Native = native::Obj(native::Obj);
    return native::Result<Mesh>(ZORBEL_ICALL(Native, "OrvanEngine.MeshFilter::get_mesh()")(this));
}

ZORBEL_CLASS_BEGIN(MeshFilter, "OrvanEngine", "MeshFilter", CoreModuleImage)
    ZORBEL_METHOD(get_mesh, zorbel::kPublic)
    ZORBEL_METHOD(DontStripMeshFilter, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
