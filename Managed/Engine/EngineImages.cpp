#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

void RegisterCoreModuleImage(zorbel::ImageBuilder& b);
void RegisterJSONSerializeModuleImage(zorbel::ImageBuilder& b);
void RegisterPhysics2DModuleImage(zorbel::ImageBuilder& b);

namespace {
void RegisterFacadeImage(zorbel::ImageBuilder&) {}
}  // namespace

void RegisterManagedEngineImages() {
    zorbel::RegisterImage(&OrvanEngineImage, &RegisterFacadeImage);
    zorbel::RegisterImage(&CoreModuleImage, &RegisterCoreModuleImage);
    zorbel::RegisterImage(&JSONSerializeModuleImage, &RegisterJSONSerializeModuleImage);
    zorbel::RegisterImage(&Physics2DModuleImage, &RegisterPhysics2DModuleImage);
}

}  // namespace Managed::OrvanEngine
