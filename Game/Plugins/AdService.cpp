/*
 * Forwards the managed ad calls to the C advertising kit, turning identifiers into UTF-8 text and
 * the kit's integer flags to and from bool.
 */
#include "Game/Plugins/AdService.h"

#include <string>

#include "Game/GameImage.h"
#include "Kits/AdsKit/AdsKit.h"

namespace Game {

namespace {
// A null reference becomes the empty text, so the kit is handed a real C string. The temporary
// lives until the kit call returns.
std::string AdServiceText(zorbel::Ref<Managed::System::String> text) { return text ? text->ToUtf8() : std::string(); }
}  // namespace

void AdService::Initialize(zorbel::Ref<Managed::System::String> gameId, bool testMode) {
    adskit_initialize(AdServiceText(gameId).c_str(), testMode ? 1 : 0);
}

bool AdService::IsReady(zorbel::Ref<Managed::System::String> placementId) {
    return adskit_is_ready(AdServiceText(placementId).c_str()) != 0;
}

void AdService::Show(zorbel::Ref<Managed::System::String> placementId) { adskit_show(AdServiceText(placementId).c_str()); }

ZORBEL_CLASS_BEGIN(AdService, "", "AdService", GameImage)
    ZORBEL_METHOD(Initialize, zorbel::kPublic)
    ZORBEL_METHOD(IsReady, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAdService(zorbel::ImageBuilder& b) { b.Add<AdService>(); }

}  // namespace Game
