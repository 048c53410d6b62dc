#include "Managed/Engine/CoreModule/MeshFilter.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

ZORBEL_CLASS_BEGIN(MeshFilter, "OrvanEngine", "MeshFilter", CoreModuleImage)
    ZORBEL_METHOD(DontStripMeshFilter, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
