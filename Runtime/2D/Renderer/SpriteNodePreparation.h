#pragma once
// The sprite renderer's preparation of render nodes for the visible sprite renderers of a frame:
// the main-thread pass prepares render data as needed, the job pass only takes renderers whose
// data and materials are ready and hands the others back.
#include "Runtime/Cameras/RenderNodePreparation.h"

void PrepareSpriteNodesMainThread(RenderNodePreparationContext& context);
void PrepareSpriteNodesJob(RenderNodePreparationContext& context);
// Registers both for the sprite renderer type.
void RegisterSpriteNodePreparation();
