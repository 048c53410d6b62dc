// The UI package's managed image, "OrvanEngine.UI.dll".
#pragma once
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::UI {

ZORBEL_IMAGE_DECL(UiPackageImage)

// Registers "OrvanEngine.UI.dll" before the runtime starts; later calls do nothing.
void RegisterUiImages();

}  // namespace Managed::OrvanEngine::UI
