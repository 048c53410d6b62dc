// The advertising service's managed wrapper: the three calls the game makes of it, over the advertising kit.
#pragma once
#include "Zorbel/Runtime.h"

namespace Game {

class AdService final : public Managed::System::Object {
    ZORBEL_CLASS(AdService, Managed::System::Object)
    // Returns at once; placements become ready later.
    static void Initialize(zorbel::Ref<Managed::System::String> gameId, bool testMode);
    // An empty identifier stands for the default placement.
    static bool IsReady(zorbel::Ref<Managed::System::String> placementId);
    // Starts showing; there is no result to wait for.
    static void Show(zorbel::Ref<Managed::System::String> placementId);
};

void RegisterAdService(zorbel::ImageBuilder& b);

}  // namespace Game
