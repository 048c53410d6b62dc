#include "Managed/UI/UiImage.h"

#include "Managed/UI/UiGraphics.h"

namespace Managed::OrvanEngine::UI {

ZORBEL_IMAGE(UiImage, "OrvanEngine.UI.dll", "OrvanEngine.UI")

namespace {
void FillUiImage(zorbel::ImageBuilder& b) { RegisterUiGraphics(b); }
}  // namespace

void RegisterUiImages() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    zorbel::RegisterImage(&UiImage, &FillUiImage);
}

}  // namespace Managed::OrvanEngine::UI
