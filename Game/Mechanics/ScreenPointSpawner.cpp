#include "Game/Mechanics/ScreenPointSpawner.h"

#include <vector>

#include "Game/Framework/EnumNames.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

NamedPosition AnchorPoint::AnchorRecord() {
    const Managed::OrvanEngine::Vector3 at = get_transform()->get_position();
    return {EnumNames<AnchorKind>::NameOf(kind), {at.x, at.y}};
}

Ref<Array<Ref<AnchorPoint>>> ScreenPointSpawner::Anchors() { return GetComponentsInChildren<AnchorPoint>(false); }

void ScreenPointSpawner::ApplyAnchors(Ref<Array<NamedPosition>> anchors) {
    if (zorbel::IsNull(anchors)) return;
    Ref<Array<Ref<AnchorPoint>>> points = Anchors();
    std::vector<bool> moved(static_cast<size_t>(points->get_Length()), false);
    for (int32_t i = 0; i < anchors->get_Length(); ++i) {
        const NamedPosition record = anchors[i];
        const AnchorKind kind = EnumNames<AnchorKind>::Parse(record.name);
        for (int32_t p = 0; p < points->get_Length(); ++p) {
            if (moved[static_cast<size_t>(p)] || points[p]->kind != kind) continue;
            Ref<Managed::OrvanEngine::Transform> place = points[p]->get_transform();
            place->set_position({record.position.x, record.position.y, place->get_position().z});
            moved[static_cast<size_t>(p)] = true;
            break;
        }
    }
}

ZORBEL_CLASS_BEGIN(AnchorPoint, "", "AnchorPoint", GameImage)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_METHOD(AnchorRecord, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScreenPointSpawner, "", "ScreenPointSpawner", GameImage)
    ZORBEL_METHOD(Anchors, zorbel::kPublic)
    ZORBEL_METHOD(ApplyAnchors, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterScreenPointSpawner(zorbel::ImageBuilder& b) {
    b.Add<AnchorKind>();
    b.Add<AnchorPoint>();
    b.Add<ScreenPointSpawner>();
}

}  // namespace Game

ZORBEL_ENUM_BEGIN(Game::AnchorKind, "", "AnchorKind", Game::GameImage)
    ZORBEL_ENUM_VALUE(Spawn)
    ZORBEL_ENUM_VALUE(Target)
    ZORBEL_ENUM_VALUE(Extra)
ZORBEL_ENUM_END()
