/*
 * Builds the class list of the UI package's managed image and hands it to the runtime.
 * RegisterUiImages passes the image together with a fill function to zorbel::RegisterImage. The
 * fill function puts two definitions into the list itself and leaves the rest to the Register
 * functions of the UI sources, which share one builder. A new UI source adds nothing to the image
 * until its Register function is called from that list.
 */
#include "Managed/UI/UiImage.h"

#include "Managed/UI/CanvasGraphicRaycaster.h"
#include "Managed/UI/CanvasScaleController.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/LayoutFitters.h"
#include "Managed/UI/LayoutGroups.h"
#include "Managed/UI/LayoutInterfaces.h"
#include "Managed/UI/LayoutRebuildTask.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/MeshEffects.h"
#include "Managed/UI/PhysicsQueryDelegates.h"
#include "Managed/UI/StencilMaterialCache.h"
#include "Managed/UI/UiBehaviourBase.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiDropdown.h"
#include "Managed/UI/UiEventData.h"
#include "Managed/UI/UiEventDispatch.h"
#include "Managed/UI/UiEventReceivers.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiEventTrigger.h"
#include "Managed/UI/UiFontSettings.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiInputModules.h"
#include "Managed/UI/UiMasking.h"
#include "Managed/UI/UiPointerModules.h"
#include "Managed/UI/UiGridLayoutGroup.h"
#include "Managed/UI/UiPools.h"
#include "Managed/UI/UiRawImage.h"
#include "Managed/UI/UiRaycasters.h"
#include "Managed/UI/UiScrollView.h"
#include "Managed/UI/UiSelectable.h"
#include "Managed/UI/UiSlider.h"
#include "Managed/UI/UiText.h"
#include "Managed/UI/UiToggle.h"
#include "Managed/UI/UiTweens.h"

namespace Managed::OrvanEngine::UI {

ZORBEL_IMAGE(UiPackageImage, "OrvanEngine.UI.dll", "OrvanEngine.UI")

namespace {
void FillUiImage(zorbel::ImageBuilder& b) {
    // These two go in as bare definitions through push_back, while the calls below let each source
    // add its own classes, enums and generic instances to b.
    b.image.classes.push_back(&ObjectPoolDefinition());
    b.image.classes.push_back(&IndexedSetDefinition());
    RegisterUiBehaviourBase(b);
    RegisterUiEventData(b);
    RegisterCanvasUpdateQueue(b);
    RegisterUiTweens(b);
    RegisterMeshBuilder(b);
    RegisterUiGraphics(b);
    RegisterMeshEffects(b);
    RegisterPhysicsQueryDelegates(b);
    RegisterUiEventReceivers(b);
    RegisterUiEventDispatch(b);
    RegisterUiRaycasters(b);
    RegisterCanvasGraphicRaycaster(b);
    RegisterUiEventSystem(b);
    RegisterUiInputModules(b);
    RegisterUiPointerModules(b);
    RegisterUiEventTrigger(b);
    RegisterUiSelectable(b);
    RegisterUiButton(b);
    RegisterUiToggle(b);
    RegisterUiSlider(b);
    RegisterUiScrollbar(b);
    RegisterUiScrollView(b);
    RegisterStencilMaterialCache(b);
    RegisterUiMasking(b);
    RegisterUiImageGraphic(b);
    RegisterUiRawImage(b);
    RegisterCanvasScaleController(b);
    RegisterLayoutInterfaces(b);
    RegisterLayoutRebuildTask(b);
    RegisterLayoutGroups(b);
    RegisterUiGridLayoutGroup(b);
    RegisterLayoutFitters(b);
    RegisterUiFontSettings(b);
    RegisterUiText(b);
    RegisterUiDropdown(b);
    RegisterUiInputField(b);
}
}  // namespace

// Passes FillUiImage by address, so the class list is built when the runtime calls it and not by a
// direct call here.
void RegisterUiImages() {
    static bool registered = false;
    if (registered) return;
    // Set before the call below, so that a nested call during registration also returns at the
    // check above.
    registered = true;
    zorbel::RegisterImage(&UiPackageImage, &FillUiImage);
}

}  // namespace Managed::OrvanEngine::UI
