// "OrvanEngine.dll" holds no classes of its own: lookups that name it fall back to the module images.
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {
ZORBEL_IMAGE(OrvanEngineImage, "OrvanEngine.dll", "OrvanEngine")
}
