#include "Tests/Game/EffectTestScripts.h"

namespace GameTests {

ZORBEL_IMAGE_DECL(GameTestImage)

zorbel::Ref<Managed::OrvanEngine::Material> FailingGraphic::get_material()
{
    if (fetchesLeft == 0) return nullptr;
    if (fetchesLeft > 0) --fetchesLeft;
    return UiGraphic::get_material();
}

ZORBEL_CLASS_BEGIN(FailingGraphic, "GameTests", "FailingGraphic", GameTestImage)
    ZORBEL_FIELD(fetchesLeft, zorbel::kPublic)
    ZORBEL_METHOD(get_material, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void FillEffectTestScripts(zorbel::ImageBuilder& b)
{
    b.Add<FailingGraphic>();
}

}  // namespace GameTests
