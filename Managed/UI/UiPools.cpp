/*
 * Defines the open generic classes that the pool and indexed-set templates name as their
 * definition.
 */
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine::UI {

ZORBEL_GENERIC_DEFINITION(ObjectPoolDefinition, "OrvanEngine.UI", "ObjectPool`1", UiPackageImage, System::Object)
ZORBEL_GENERIC_DEFINITION(IndexedSetDefinition, "OrvanEngine.UI", "IndexedSet`1", UiPackageImage, System::Object)

}  // namespace Managed::OrvanEngine::UI
