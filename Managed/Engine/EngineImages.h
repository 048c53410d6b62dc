// The images of the engine's managed API. Registered with the runtime before it starts.
#pragma once
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

ZORBEL_IMAGE_DECL(OrvanEngineImage)   // "OrvanEngine.dll": a facade without classes
ZORBEL_IMAGE_DECL(CoreModuleImage)    // "OrvanEngine.CoreModule.dll"
ZORBEL_IMAGE_DECL(AnimationModuleImage)   // "OrvanEngine.AnimationModule.dll"
ZORBEL_IMAGE_DECL(AudioModuleImage)   // "OrvanEngine.AudioModule.dll"
ZORBEL_IMAGE_DECL(ImageConversionModuleImage)   // "OrvanEngine.ImageConversionModule.dll"
ZORBEL_IMAGE_DECL(IMGUIModuleImage)   // "OrvanEngine.IMGUIModule.dll"
ZORBEL_IMAGE_DECL(JSONSerializeModuleImage)   // "OrvanEngine.JSONSerializeModule.dll"
ZORBEL_IMAGE_DECL(Physics2DModuleImage)   // "OrvanEngine.Physics2DModule.dll"
ZORBEL_IMAGE_DECL(PhysicsModuleImage)   // "OrvanEngine.PhysicsModule.dll"
ZORBEL_IMAGE_DECL(ParticleSystemModuleImage)   // "OrvanEngine.ParticleSystemModule.dll"
ZORBEL_IMAGE_DECL(TextRenderingModuleImage)   // "OrvanEngine.TextRenderingModule.dll"
ZORBEL_IMAGE_DECL(UIModuleImage)   // "OrvanEngine.UIModule.dll"
ZORBEL_IMAGE_DECL(VideoModuleImage)   // "OrvanEngine.VideoModule.dll"

// Registers every image of the engine's managed API before the runtime starts; later calls do nothing.
void RegisterManagedEngineImages();

}  // namespace Managed::OrvanEngine
