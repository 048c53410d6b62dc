// "OrvanEngine.TextRenderingModule.dll": the text module's managed API, the classes the text module looks up by name.
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/Engine/TextRenderingModule/TextGenerator.h"

namespace Managed::OrvanEngine {

ZORBEL_IMAGE(TextRenderingModuleImage, "OrvanEngine.TextRenderingModule.dll", "OrvanEngine.TextRenderingModule")

void RegisterTextRenderingModuleImage(zorbel::ImageBuilder& b) {
    RegisterTextComponents(b);
    RegisterTextGeneration(b);
}

}  // namespace Managed::OrvanEngine
