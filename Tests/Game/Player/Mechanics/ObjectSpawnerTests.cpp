// The level map's node over real 2D colliders: its circle answers which points it contains, its set-up links it after
// its parent and puts its parts at one spot 0.6 of the radius from it (on it for a centred record), gives its skin
// selector its kind, the highlight runs down the tree and is cleared up to the root, a record of an unknown kind raises
// after the parts are placed, and the number label (cloned from the resources when the node has none) shows the
// map's number at the corner its side names; a label prefab that loads nothing ends the placement with the clone's
// argument error.
#include <cmath>

#include "Game/Flow/LevelData.h"
#include "Game/Framework/HudTexts.h"
#include "Game/Framework/Skins.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/MapNodeTap.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Support/LogCapture.h"

namespace MechanicsTests {
namespace {

using Game::ObjectSpawner;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;

class ObjectSpawnerTest : public MechanicsPlayerTest
{
protected:
    // A node at (x, 0) with a circle of radius 0.5, its four parts and its tap script.
    Ref<ObjectSpawner> Node(const char* name, float x)
    {
        Ref<GameObject> go = Make(name, x, 0.0f);
        Ref<Managed::OrvanEngine::CircleCollider2D> circle = go->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
        Ref<ObjectSpawner> node = go->AddComponent<ObjectSpawner>();
        node->area = circle;
        Ref<GameObject>* parts[] = {&node->marker, &node->cover, &node->skinObject, &node->badge};
        for (Ref<GameObject>* part : parts)
        {
            *part = Make("Part", x, 0.0f);
            (*part)->get_transform()->SetParent(go->get_transform());
        }
        node->skinObject->AddComponent<Game::SkinSelectorButton>();
        Ref<GameObject> tap = Make("Tap", x, 0.0f);
        tap->get_transform()->SetParent(go->get_transform());
        tap->AddComponent<Game::TapBehaviourG>();
        return node;
    }

    static Ref<Game::LevelEntry> Entry(const char* kind, bool centred = false)
    {
        Ref<Game::LevelEntry> entry = zorbel::New<Game::LevelEntry>();
        entry->name = String::FromUtf8("Level");
        entry->kind = String::FromUtf8(kind);
        entry->flag = centred;
        return entry;
    }
};

TEST_F(ObjectSpawnerTest, ANodeLinksAfterItsParentAndPlacesItsPartsOnItsCircle)
{
    Ref<ObjectSpawner> first = Node("First", 0.0f);
    Ref<ObjectSpawner> second = Node("Second", 5.0f);
    Ref<ObjectSpawner> centred = Node("Centred", 10.0f);
    Frame();
    first->Init(nullptr, Entry("Meadow"));
    second->Init(first, Entry("Stone"));
    centred->Init(second, Entry("Frost", true));
    ASSERT_EQ(first->children->get_Count(), 1);
    EXPECT_EQ(first->children->get_Item(0).Get(), static_cast<Game::ILevelMarker*>(second.Get()));
    EXPECT_EQ(second->kind, 2);
    EXPECT_EQ(second->skinObject->GetComponent<Game::SkinSelectorButton>()->get_skinKind(), 2);
    EXPECT_TRUE(second->skinObject->get_activeSelf());
    // The angle is a whole number of radians in 0..359.
    EXPECT_EQ(second->angle, std::floor(second->angle));
    EXPECT_GE(second->angle, 0.0f);
    EXPECT_LT(second->angle, 360.0f);
    const Vector3 spot = second->badge->get_transform()->get_position();
    EXPECT_NEAR(std::hypot(spot.x - 5.0f, spot.y), 0.3f, 1e-5f);
    EXPECT_EQ(centred->cover->get_transform()->get_position().x, 10.0f);
    EXPECT_EQ(centred->cover->get_transform()->get_position().y, 0.0f);

    EXPECT_TRUE(second->ContainsPoint({5.4f, 0.1f, 0.0f}));
    EXPECT_FALSE(second->ContainsPoint({5.6f, 0.0f, 0.0f}));
    EXPECT_FALSE(first->ContainsPoint({5.0f, 0.0f, 0.0f}));

    first->HighlightSubtree();
    EXPECT_TRUE(first->highlighted && second->highlighted && centred->highlighted);
    second->ClearHighlightUpward();
    EXPECT_FALSE(first->highlighted || second->highlighted);
    EXPECT_TRUE(centred->highlighted);

    // Unlocking marks the node done.
    // The node's tap script belongs to it and takes taps only once the node is done; until then a tap only logs.
    Ref<Game::TapBehaviourG> tap = second->GetComponentInChildren<Game::TapBehaviourG>();
    EXPECT_EQ(tap->get_node(), second);
    EXPECT_FALSE(tap->tapsAllowed);
    {
        orvan::test::LogCapture log;
        tap->OpenNode();
        EXPECT_TRUE(log.HasMessage(Game::TapBehaviourG::LockedNodeText));
    }
    second->Unlock();
    EXPECT_TRUE(second->IsDone());
    EXPECT_TRUE(tap->tapsAllowed);
}

TEST_F(ObjectSpawnerTest, AnUnknownKindRaisesAfterThePartsArePlaced)
{
    Ref<ObjectSpawner> node = Node("Odd", 2.0f);
    Frame();
    EXPECT_EQ(Raised([&] { node->Init(nullptr, Entry("Lava")); }), "OrvanException");
    EXPECT_NEAR(std::hypot(node->badge->get_transform()->get_position().x - 2.0f,
                    node->badge->get_transform()->get_position().y), 0.3f, 1e-5f);
    EXPECT_EQ(node->kind, 0);
}

// The node's number label (a sorted text label among its children) shows the map's number; its side puts it at a
// corner of the circle's bounds, inset by the radius less the class's 20 units; side 4 leaves it where it was.
TEST_F(ObjectSpawnerTest, TheNumberLabelShowsTheNumberAtTheCornerItsSideNames)
{
    Ref<ObjectSpawner> node = Node("Numbered", 5.0f);
    Ref<GameObject> label = Make("Label", 1.0f, 2.0f);
    label->get_transform()->SetParent(node->get_transform());
    Ref<Managed::OrvanEngine::TextMesh> text = label->AddComponent<Managed::OrvanEngine::TextMesh>();
    label->AddComponent<Game::SortedTextLabel>();
    Frame();
    // The bounds' low corner is (4.5, -0.5); the inset h is 0.5 - 20 = -19.5, so the corners lie outside the circle.
    const struct
    {
        int32_t side;
        float x, y;
    } cases[] = {{0, 24.0f, -20.0f}, {1, -15.0f, -20.0f}, {2, 24.0f, 19.0f}, {3, -15.0f, 19.0f}, {4, -15.0f, 19.0f}};
    int32_t number = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.side);
        node->SetLook({number, c.side});
        EXPECT_EQ(node->MarkerNumber(), number);
        EXPECT_EQ(text->get_text()->ToUtf8(), std::to_string(number));
        const Vector3 at = label->get_transform()->get_position();
        EXPECT_NEAR(at.x, c.x, 1e-4f);
        EXPECT_NEAR(at.y, c.y, 1e-4f);
        EXPECT_EQ(at.z, 0.0f);
        ++number;
    }
}

// Without a label the node clones the label prefab from the resources (the stage's "Decorations/Label") under
// itself, and the clone shows the number.
TEST_F(ObjectSpawnerTest, WithoutALabelTheNodeClonesThePrefabFromTheResources)
{
    // The boot put every root object away, the prefabs' among them: this one comes back as the stage made it.
    Managed::OrvanEngine::Resources::Load<GameObject>(String::FromUtf8(Game::ResourcePaths::LabelPrefab.text))->SetActive(true);
    Ref<ObjectSpawner> node = Node("Unlabelled", 0.0f);
    Frame();
    node->SetLook({3, 4});
    EXPECT_EQ(node->MarkerNumber(), 3);
    Ref<Game::SortedTextLabel> label = node->GetComponentInChildren<Game::SortedTextLabel>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->get_transform()->get_parent(), node->get_transform());
    EXPECT_EQ(label->GetComponent<Managed::OrvanEngine::TextMesh>()->get_text()->ToUtf8(), "3");
    // A second placement finds the clone and makes no other.
    node->SetLook({4, 4});
    EXPECT_EQ(node->GetComponentsInChildren<Game::SortedTextLabel>()->get_Length(), 1);
    EXPECT_EQ(label->GetComponent<Managed::OrvanEngine::TextMesh>()->get_text()->ToUtf8(), "4");
}

// The stage always holds the label prefab; for one test its resource entries name no object, so the path loads
// nothing, and they are put back after.
class LabelPrefabHidden
{
public:
    LabelPrefabHidden()
    {
        const auto range = GetResourceManagerPtr()->FindResourcesByPath(Game::ResourcePaths::LabelPrefab.text);
        for (auto entry = range.first; entry != range.second; ++entry)
        {
            int32_t& object = const_cast<int32_t&>(entry->second);
            hidden.emplace_back(&object, object);
            object = 0;
        }
    }
    ~LabelPrefabHidden()
    {
        for (const auto& [object, id] : hidden)
            *object = id;
    }
    size_t Count() const { return hidden.size(); }

private:
    std::vector<std::pair<int32_t*, int32_t>> hidden;
};

TEST_F(ObjectSpawnerTest, ALabelPrefabThatLoadsNothingEndsThePlacementWithTheArgumentError)
{
    Ref<ObjectSpawner> node = Node("Unlabelled", 0.0f);
    Frame();
    {
        LabelPrefabHidden gone;
        ASSERT_EQ(gone.Count(), 1u);
        EXPECT_FALSE(Managed::OrvanEngine::Resources::Load(String::FromUtf8(Game::ResourcePaths::LabelPrefab.text)));
        EXPECT_EQ(Raised([&] { node->SetLook({3, 1}); }), "ArgumentException");
    }
    EXPECT_EQ(node->MarkerNumber(), -1);
    EXPECT_FALSE(node->GetComponentInChildren<Game::SortedTextLabel>());
    EXPECT_TRUE(Managed::OrvanEngine::Resources::Load(String::FromUtf8(Game::ResourcePaths::LabelPrefab.text)));
}

}  // namespace
}  // namespace MechanicsTests
