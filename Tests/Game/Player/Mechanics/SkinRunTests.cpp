// The level kinds' skins over real game objects: the manager picks by kind (the first skin, logged once, for a kind
// without one) or at random for kind 0, its checks log every problem and go on, the applier gives a body the parts it
// lacks (retiring it under a finished marker), and its reset clears the body counter, shows the marked children of
// its parent's loader and hides its second object.
#include <string>

#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/SkinApplier.h"
#include "Game/Framework/Skins.h"
#include "Game/Mechanics/LevelBodyKinds.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Support/LogCapture.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

class SkinRunTest : public MechanicsPlayerTest
{
protected:
    void SetUp() override
    {
        MechanicsPlayerTest::SetUp();
        // The boot put the stage's skin prefabs away with every other root object; the manager checks them as it
        // wakes, so they come back as the stage made them.
        auto stageSkins = Managed::OrvanEngine::Resources::LoadAll(Managed::System::String::FromUtf8(Game::ResourcePaths::BasePathC));
        for (int32_t i = 0; i < stageSkins->get_Length(); ++i)
            zorbel::Cast<GameObject>((*stageSkins)[i])->SetActive(true);
        Ref<GameObject> holder = Make("Skins");
        holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        manager = holder->AddComponent<Game::SkinManager>();
    }

    // A skin named name whose loader (on a child) has kind; its object reference set unless told otherwise.
    Ref<GameObject> Skin(const char* name, int32_t kind, bool referenced = true)
    {
        Ref<GameObject> skin = Make(name);
        Ref<GameObject> child = Make("Loader");
        child->get_transform()->SetParent(skin->get_transform());
        Ref<Game::PrefabLoader> loader = child->AddComponent<Game::PrefabLoader>();
        loader->set_enabled(false);
        loader->loaderValue = kind;
        if (referenced)
            loader->rootPart = child->get_transform();
        return skin;
    }

    void UseSkins(std::initializer_list<Ref<GameObject>> list)
    {
        manager->skins = Managed::System::Array<Ref<Managed::OrvanEngine::Object>>::New(int32_t(list.size()));
        int32_t i = 0;
        for (const Ref<GameObject>& skin : list)
            (*manager->skins)[i++] = skin;
    }

    Ref<Game::SkinManager> manager;
};

TEST_F(SkinRunTest, TheSelectorPicksByKindFallsBackToTheFirstSkinAndPicksAtRandomForKindZero)
{
    Ref<GameObject> meadow = Skin("Meadow", 1), stone = Skin("Stone", 2), none = Skin("None", 0);
    UseSkins({meadow, stone, none});
    Ref<Game::SkinSelectorButton> selector = Make("Selector")->AddComponent<Game::SkinSelectorButton>();
    selector->set_skinKind(2);
    EXPECT_EQ(selector->PickSkin(), stone);
    {
        orvan::test::LogCapture log;
        selector->set_skinKind(3);
        EXPECT_EQ(selector->PickSkin(), meadow);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{std::string(Game::SkinManager::MissingSkinPrefix) + "Frost" + Game::SkinManager::MissingSkinSuffix});
    }
    // Kind 0 never looks for the skin of kind 0: over many picks every skin comes up.
    selector->set_skinKind(0);
    bool seen[3] = {};
    for (int i = 0; i < 200; ++i)
    {
        Ref<GameObject> picked = selector->PickSkin();
        for (int s = 0; s < 3; ++s)
            seen[s] = seen[s] || picked == (s == 0 ? meadow : s == 1 ? stone : none);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_TRUE(manager->HasPrefabNamed(2));
    EXPECT_FALSE(manager->HasPrefabNamed(3));
}

TEST_F(SkinRunTest, TheChecksLogEveryProblemAndGoOn)
{
    // No skin is named "Meadow", "Stone"'s loader names kind 3, "Lava" no kind, and Frost's loader has no object;
    // kind 0 is never asked for.
    UseSkins({Skin("Stone", 3), Skin("Lava", 1), Skin("Frost", 3, false)});
    orvan::test::LogCapture log;
    manager->ValidateSkins();
    std::vector<std::string> errors;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Error)
            errors.push_back(entry.message);
    using Skins = Game::SkinManager;
    const std::string bad = std::string(Skins::SkinErrorPrefix) + "Lava" + Skins::BadNameText;
    ASSERT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind(bad, 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], std::string(Skins::SkinErrorPrefix) + "Meadow" + Skins::MissingPrefabText);
    EXPECT_EQ(errors[2], std::string(Skins::DescriptorErrorPrefix) + "Stone" + Skins::KindMismatchText + "Frost");
    EXPECT_EQ(errors[3], std::string(Skins::DescriptorErrorPrefix) + "Lava" + Skins::KindMismatchText + "Meadow");
    EXPECT_EQ(errors[4], std::string(Skins::DescriptorErrorPrefix) + "Frost" + Skins::MissingReferenceText);
    EXPECT_TRUE(log.HasMessage(std::string(Skins::SkinNamePrefix) + "Lava" + Skins::SkinNameSuffix));
}

TEST_F(SkinRunTest, WithoutSkinsTheRandomPickRaisesIndexOutOfRange)
{
    UseSkins({});
    EXPECT_EQ(Raised([&] { manager->GetRandom(); }), "IndexOutOfRangeException");
    EXPECT_EQ(Raised([&] { manager->GetByKind(1); }), "IndexOutOfRangeException");
}

// A skinned body as the map builds it: a marker, its loader with one marked (hidden) child, and the applier's
// object with its main and second renderer objects.
class SkinApplierRunTest : public MechanicsPlayerTest
{
protected:
    void SetUp() override
    {
        MechanicsPlayerTest::SetUp();
        Build();
    }

    void Build()
    {
        Ref<GameObject> node = Make("Marker");
        marker = node->AddComponent<Game::ObjectSpawner>();
        marker->set_enabled(false);
        Ref<GameObject> body = Make("Body");
        body->get_transform()->SetParent(node->get_transform());
        body->AddComponent<Game::PrefabLoader>()->set_enabled(false);
        marked = Make("Marked");
        marked->get_transform()->SetParent(body->get_transform());
        marked->AddComponent<Game::ShownChildMarker>();
        marked->SetActive(false);
        Ref<GameObject> skin = Make("Skin");
        skin->get_transform()->SetParent(body->get_transform());
        applier = skin->AddComponent<Game::SkinApplier>();
        applier->mainObject = Make("Main");
        applier->secondObject = Make("Second");
    }

    static bool SaysUnsupported(const orvan::test::LogCapture& log)
    {
        for (const std::string& line : log.Messages())
            if (line.find("not supported yet") != std::string::npos) return true;
        return false;
    }

    Ref<Game::ObjectSpawner> marker;
    Ref<GameObject> marked;
    Ref<Game::SkinApplier> applier;
};

TEST_F(SkinApplierRunTest, PrepareAddsOnlyThePartsABodyLacksAndRetiresTheBodyOfAFinishedMarker)
{
    enum Present { None, KindA, KindB };
    struct Case {
        const char* name;
        Present onMain;
        bool secondTested, finished;
        bool mainParts, secondPart, retired;
    };
    const Case cases[] = {
        {"a bare body", None, false, false, true, true, false},
        {"the first tested kind on the main object", KindA, false, false, false, true, false},
        {"the second tested kind on the main object", KindB, false, false, false, true, false},
        {"the tested kind on the second object", None, true, false, true, false, false},
        {"a finished marker", None, false, true, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        if (c.onMain == KindA) applier->mainObject->AddComponent<Game::LevelBodyKindA>();
        if (c.onMain == KindB) applier->mainObject->AddComponent<Game::LevelBodyKindB>();
        if (c.secondTested) applier->secondObject->AddComponent<Game::LevelBodyKindE>();
        marker->flagDone = c.finished;
        orvan::test::LogCapture log;
        applier->PrepareBody();
        Ref<Game::LevelBodyKindC> first = applier->mainObject->GetComponent<Game::LevelBodyKindC>();
        Ref<Game::LevelBodyKindD> second = applier->mainObject->GetComponent<Game::LevelBodyKindD>();
        ASSERT_EQ(!zorbel::IsNull(first), c.mainParts);
        ASSERT_EQ(!zorbel::IsNull(second), c.mainParts);
        if (c.mainParts)
        {
            // A finished body keeps the first part's amount at rest.
            EXPECT_EQ(first->amount, c.finished ? 0.0f : 0.75f);
            EXPECT_EQ(second->amountA, 1.0f);
            EXPECT_EQ(second->amountB, 1.0f);
            EXPECT_EQ(second->amountC, 0.4f);
        }
        EXPECT_EQ(!zorbel::IsNull(applier->secondObject->GetComponent<Game::LevelBodyKindF>()), c.secondPart);
        EXPECT_EQ(marked->get_activeSelf(), c.retired);
        EXPECT_EQ(applier->secondObject->get_activeSelf(), !c.retired);
        EXPECT_FALSE(SaysUnsupported(log));
    }
}

TEST_F(SkinApplierRunTest, ABodyOutsideAnyMarkerRaisesTheNullReference)
{
    applier->get_transform()->get_parent()->SetParent(nullptr);
    EXPECT_EQ(Raised([&] { applier->Prepare(); }), "NullReferenceException");
}

TEST_F(SkinApplierRunTest, TheResetClearsTheBodyCounterAndWithoutOneStillShowsAndHides)
{
    for (bool counted : {true, false})
    {
        SCOPED_TRACE(counted ? "with a counter" : "without a counter");
        Build();
        Ref<Game::LevelBodyKindB> counter;
        if (counted)
        {
            counter = applier->mainObject->AddComponent<Game::LevelBodyKindB>();
            counter->counter = 7;
        }
        orvan::test::LogCapture log;
        applier->Retire();
        if (counted)
        {
            EXPECT_EQ(counter->counter, 0);
        }
        EXPECT_TRUE(marked->get_activeSelf());
        EXPECT_FALSE(applier->secondObject->get_activeSelf());
        EXPECT_FALSE(SaysUnsupported(log));
    }
}

TEST_F(SkinRunTest, TheAppliersResetShowsItsLoadersMarkedChildrenAndHidesItsSecondObject)
{
    Ref<GameObject> body = Make("Body");
    Ref<Game::PrefabLoader> loader = body->AddComponent<Game::PrefabLoader>();
    loader->set_enabled(false);
    Ref<GameObject> marked = Make("Marked");
    marked->get_transform()->SetParent(body->get_transform());
    marked->AddComponent<Game::ShownChildMarker>();
    marked->SetActive(false);
    Ref<GameObject> skin = Make("Skin");
    skin->get_transform()->SetParent(body->get_transform());
    Ref<Game::SkinApplier> applier = skin->AddComponent<Game::SkinApplier>();
    applier->mainObject = Make("Main");
    applier->secondObject = Make("Second");
    orvan::test::LogCapture log;
    applier->Retire();
    EXPECT_TRUE(marked->get_activeSelf());
    EXPECT_FALSE(applier->secondObject->get_activeSelf());
}

}  // namespace
}  // namespace MechanicsTests
