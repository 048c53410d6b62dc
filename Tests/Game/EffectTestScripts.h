// Test scripts of the sprite effect tests: a UI graphic that runs out of material after a given number of
// fetches, so a write in the middle of an effect's list finds none.
#pragma once
#include <cstdint>

#include "Managed/UI/UiGraphics.h"

namespace GameTests {

class FailingGraphic final : public Managed::OrvanEngine::UI::UiGraphic {
    ZORBEL_CLASS(FailingGraphic, Managed::OrvanEngine::UI::UiGraphic)
    // Fetches that still yield the material; below 0, every fetch does.
    int32_t fetchesLeft;

    void ctor() { fetchesLeft = -1; UiGraphic::ctor(); }
    zorbel::Ref<Managed::OrvanEngine::Material> get_material() override;
};

void FillEffectTestScripts(zorbel::ImageBuilder& b);

}  // namespace GameTests
