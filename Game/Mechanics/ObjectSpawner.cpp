/*
 * Runs one node of the level map, and the nodes form a tree through parentNode and children. Init
 * links a node to its parent, picks a random angle for its icons and blocks its taps; MarkDone
 * later allows them. Marker, badge and done are plain flags that ApplyFlags turns into visible
 * objects, while the highlight is read by Update on every frame. Other code can handle nodes as
 * ILevelMarker, and where a node is needed the interface is cast back, raising on a different
 * type.
 */
#include "Game/Mechanics/ObjectSpawner.h"

#include <cmath>

#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/HudTexts.h"
#include "Game/Framework/SkinApplier.h"
#include "Game/Framework/Skins.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MapNodeTap.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

void ObjectSpawner::ctor() {
    // The list must exist before the first child's Init, which adds that child to its parent.
    children = zorbel::New<Managed::System::Collections::Generic::List<Ref<ILevelMarker>>>();
    // Stands for no number yet; PlaceLabel stores the real one.
    number = -1;
    lineStart = Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    lineEnd = Managed::OrvanEngine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    highlightStart = Managed::OrvanEngine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    highlightEnd = lineEnd;
    MonoBehaviour::ctor();
}

// Sets the same four colours as the ctor, so whatever these fields were given in between is
// replaced.
void ObjectSpawner::Awake() {
    lineStart = Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    lineEnd = Managed::OrvanEngine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    highlightStart = Managed::OrvanEngine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    highlightEnd = Managed::OrvanEngine::Color{0.0f, 1.0f, 0.0f, 1.0f};
}

void ObjectSpawner::Update() {
    if (line) {
        // Colours are set anew each frame, so the highlight methods only need to change the flag:
        // a normal line runs from white to green, a highlighted one from red to green.
        line->set_startColor(highlighted ? highlightStart : lineStart);
        line->set_endColor(highlighted ? highlightEnd : lineEnd);
    }
    if (marker) marker->get_transform()->set_position(ComputeSpot());
}

// The spot lies at 60% of the area's radius from the node's centre, in the direction of angle.
// With radius 5 and angle 0 it is 3 to the right of the centre. An entry whose flag is set puts it
// on the centre itself. The result is also kept in the spot field.
Managed::OrvanEngine::Vector3 ObjectSpawner::ComputeSpot() {
    float r = 0.6f * area->get_radius();
    if (data && data->flag) r = 0.0f;
    const Managed::OrvanEngine::Vector3 local = get_transform()->get_localPosition();
    spot.x = std::cos(angle) * r + local.x;
    spot.y = std::sin(angle) * r + local.y;
    return spot;
}

void ObjectSpawner::Init(Ref<ObjectSpawner> parent, Ref<LevelEntry> record) {
    // The entry and the angle must be set before the first ComputeSpot below, which reads both;
    // badge, cover and skin then share one spot.
    data = record;
    angle = static_cast<float>(Managed::OrvanEngine::Random::Range(0, 360));
    // The first parent stays: a later Init with another one does not move the node in the tree.
    if (zorbel::IsNull(parentNode) && !zorbel::IsNull(parent)) parentNode = parent;
    if (!zorbel::IsNull(parentNode)) parentNode->AddChild(Ref<ObjectSpawner>(this));
    badge->get_transform()->set_position(ComputeSpot());
    cover->get_transform()->set_position(ComputeSpot());
    skinObject->get_transform()->set_position(ComputeSpot());
    // Without an entry the node is linked and placed, but its skin and tap script are left
    // untouched.
    if (!record) return;
    kind = static_cast<int32_t>(EnumNames<LevelKind>::Parse(record->kind));
    Ref<SkinSelectorButton> selector = skinObject->GetComponent<SkinSelectorButton>();
    if (zorbel::IsNull(selector)) zorbel::RaiseNullReference();
    // The kind is set before the skin object is activated, so it is already in place when the
    // object comes alive.
    selector->set_skinKind(kind);
    skinObject->SetActive(true);
    // False leaves inactive objects out of the search, so the tap script's object must be active
    // by now or Init raises.
    Ref<TapBehaviourG> tap = GetComponentInChildren<TapBehaviourG>(false);
    if (zorbel::IsNull(tap)) zorbel::RaiseNullReference();
    tap->set_node(Ref<ObjectSpawner>(this));
    tap->BlockTaps();
}

// Reuses the label already below the node and loads the prefab only when there is none, so
// repeated calls do not pile up labels.
void ObjectSpawner::PlaceLabel(LevelLook placement) {
    const float radius = area->get_radius();
    const Managed::OrvanEngine::Bounds bounds = area->get_bounds();
    Ref<SortedTextLabel> label = GetComponentInChildren<SortedTextLabel>();
    if (zorbel::IsNull(label)) {
        // A path that loads nothing raises the clone's argument error.
        Ref<Managed::OrvanEngine::Object> prefab =
            Managed::OrvanEngine::Resources::Load(Managed::System::String::FromUtf8(ResourcePaths::LabelPrefab.text));
        Ref<Managed::OrvanEngine::Transform> own = get_transform();
        Ref<Managed::OrvanEngine::GameObject> clone = zorbel::Cast<Managed::OrvanEngine::GameObject>(Managed::OrvanEngine::Object::Instantiate(prefab, own));
        clone->get_transform()->SetParent(own);
        // Searches again, now that the clone is a child. If the prefab carries no label, the
        // method ends before number is changed.
        label = GetComponentInChildren<SortedTextLabel>();
        if (zorbel::IsNull(label)) return;
    }
    label->SetNumber(placement.number);
    // Stored before the look is examined: a look outside 0 to 3 still updates the text and the
    // number, and only the position stays as it was.
    number = placement.number;
    // The four looks are offsets of h from the lower left corner of the bounds. With that corner
    // at (2, 2) and h = 1 they give (1, 3), (3, 3), (1, 1) and (3, 1) for looks 0 to 3.
    const float h = radius - labelInset;
    const Managed::OrvanEngine::Vector3 low = bounds.get_min();
    float x = 0.0f, y = 0.0f;
    switch (placement.look) {
        case 0: x = low.x - h; y = low.y + h; break;
        case 1: x = low.x + h; y = low.y + h; break;
        case 2: x = low.x - h; y = low.y - h; break;
        case 3: x = low.x + h; y = low.y - h; break;
        default: return;
    }
    label->get_transform()->set_position(Managed::OrvanEngine::Vector3{x, y, 0.0f});
}

// Marks this node and everything below it. The recursion ends only because the tree has no loops,
// so a node must never become its own descendant.
void ObjectSpawner::HighlightSubtree() {
    highlighted = true;
    for (int32_t i = 0; i < children->get_Count(); ++i) {
        ObjectSpawner* child = dynamic_cast<ObjectSpawner*>(children->get_Item(i).Get());
        if (child == nullptr) zorbel::RaiseInvalidCast();
        child->HighlightSubtree();
    }
}

// Clears this node and its ancestors but no side branches. If A has the children B and C and all
// are highlighted, a call on B clears B and A and leaves C.
void ObjectSpawner::ClearHighlightUpward() {
    for (ObjectSpawner* node = this; node != nullptr; node = node->parentNode.Get()) node->highlighted = false;
}

// The test is flat: z is dropped, so depth does not matter.
bool ObjectSpawner::ContainsPoint(Managed::OrvanEngine::Vector3 point) { return area->OverlapPoint({point.x, point.y}); }

void ObjectSpawner::MarkDone() {
    flagDone = true;
    // The skin applier is optional, whereas a missing tap script raises below.
    if (Ref<SkinApplier> applier = skinObject->GetComponent<SkinApplier>()) applier->Retire();
    // True includes inactive objects, so the script is found even while its object is hidden.
    Ref<TapBehaviourG> tap = GetComponentInChildren<TapBehaviourG>(true);
    if (zorbel::IsNull(tap)) zorbel::RaiseNullReference();
    tap->AllowTaps();
}

void ObjectSpawner::ApplyFlags() {
    marker->SetActive(flagMarker);
    badge->SetActive(flagBadge);
    // The cover is only ever switched on here; for a done node it is left as it is.
    if (!flagDone) cover->SetActive(true);
}

void ObjectSpawner::SetUpMarker(Ref<ILevelMarker> preceding, Ref<LevelEntry> entry) {
    ObjectSpawner* before = dynamic_cast<ObjectSpawner*>(preceding.Get());
    // The cast gives null both for no predecessor and for a wrong type. Only the second raises; no
    // predecessor passes a null parent to Init, as for the first node of a tree.
    if (!zorbel::IsNull(preceding) && before == nullptr) zorbel::RaiseInvalidCast();
    Init(Ref<ObjectSpawner>(before), entry);
}

void ObjectSpawner::SetSelected(bool selected) {
    if (selected)
        SetMarker();
    else
        ClearMarker();
}

ZORBEL_CLASS_BEGIN(ObjectSpawner, "", "ObjectSpawner", GameImage)
    ZORBEL_IMPLEMENTS(ILevelMarker)
    ZORBEL_FIELD(line, zorbel::kPublic)
    ZORBEL_FIELD(area, zorbel::kPublic)
    ZORBEL_FIELD(marker, zorbel::kPublic)
    ZORBEL_FIELD(cover, zorbel::kPublic)
    ZORBEL_FIELD(skinObject, zorbel::kPublic)
    ZORBEL_FIELD(badge, zorbel::kPublic)
    ZORBEL_FIELD(spare, zorbel::kPublic)
    ZORBEL_FIELD(kind, zorbel::kPrivate)
    ZORBEL_FIELD(parentNode, zorbel::kPrivate)
    ZORBEL_FIELD(children, zorbel::kPrivate)
    ZORBEL_FIELD(angle, zorbel::kPrivate)
    ZORBEL_FIELD(spot, zorbel::kPrivate)
    ZORBEL_FIELD(flagMarker, zorbel::kPrivate)
    ZORBEL_FIELD(flagBadge, zorbel::kPrivate)
    ZORBEL_FIELD(flagDone, zorbel::kPrivate)
    ZORBEL_FIELD(highlighted, zorbel::kPrivate)
    ZORBEL_FIELD(number, zorbel::kPrivate)
    ZORBEL_FIELD(lineStart, zorbel::kPrivate)
    ZORBEL_FIELD(lineEnd, zorbel::kPrivate)
    ZORBEL_FIELD(highlightStart, zorbel::kPrivate)
    ZORBEL_FIELD(highlightEnd, zorbel::kPrivate)
    ZORBEL_FIELD(data, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Init, zorbel::kPublic)
    ZORBEL_METHOD(PlaceLabel, zorbel::kPublic)
    ZORBEL_METHOD(AddChild, zorbel::kPublic)
    ZORBEL_METHOD(HighlightSubtree, zorbel::kPublic)
    ZORBEL_METHOD(ClearHighlightUpward, zorbel::kPublic)
    ZORBEL_METHOD(ContainsPoint, zorbel::kPublic)
    ZORBEL_METHOD(GetSpot, zorbel::kPublic)
    ZORBEL_METHOD(GetRadius, zorbel::kPublic)
    ZORBEL_METHOD(SetMarker, zorbel::kPublic)
    ZORBEL_METHOD(ClearMarker, zorbel::kPublic)
    ZORBEL_METHOD(HasMarker, zorbel::kPublic)
    ZORBEL_METHOD(SetBadge, zorbel::kPublic)
    ZORBEL_METHOD(ClearBadge, zorbel::kPublic)
    ZORBEL_METHOD(HasBadge, zorbel::kPublic)
    ZORBEL_METHOD(IsDone, zorbel::kPublic)
    ZORBEL_METHOD(MarkDone, zorbel::kPublic)
    ZORBEL_METHOD(ApplyFlags, zorbel::kPublic)
    ZORBEL_METHOD(GetNumber, zorbel::kPublic)
    ZORBEL_METHOD(SetUpMarker, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetLook, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkerEntry, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkerNumber, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Unlock, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetSelected, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsSelected, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetVisited, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FollowingMarkers, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MapPosition, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkerContains, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ClearPathMark, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetPathMark, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterObjectSpawner(zorbel::ImageBuilder& b) { b.Add<ObjectSpawner>(); }

}  // namespace Game
