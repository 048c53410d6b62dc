/*
 * Builds a complete cell prefab in code, hands it to a real board and runs two frames so that
 * tests start with live cells. The order matters: the singletons go on the root first, then the
 * prefab is filled in, and only then does the board get it and start. The helpers afterwards work
 * on the built cells through Cell, so they are usable only once SetUp has finished.
 */
#include "Tests/Game/BoardTestFixture.h"

#include "Tests/Support/Game/MessagePanelParts.h"

#include "Game/Framework/GameSettings.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Game/Framework/TagRegistry.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Api.h"

namespace GameTests {

using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

namespace {

Ref<GameObject> Child(Ref<GameObject> parent, const char* name)
{
    auto child = zorbel::New<GameObject>(Managed::System::String::FromUtf8(name));
    child->get_transform()->SetParent(parent->get_transform());
    return child;
}

Ref<GameObject> EffectChild(Ref<GameObject> parent, const char* name)
{
    Ref<GameObject> child = Child(parent, name);
    child->AddComponent<Game::ColorFader>()->set_enabled(false);
    return child;
}

}  // namespace

void BoardTest::SetUp()
{
    GameTest::SetUp();
    root = MakeRoot();
    root->AddComponent<Game::GameSettings>();
    root->AddComponent<Game::GameServices>();
    orvan::test::AddMessagePanel(root);
    root->AddComponent<Game::SoundController>();

    // The prefab stays outside the root, so the hub's broadcasts never reach it.
    prefab = Make("CellPrefab");
    prefab->get_transform()->set_position({0.5f, 0.25f, 3.0f});
    Ref<Game::GridCell> cell = prefab->AddComponent<Game::GridCell>();
    cell->animatorHolder = Child(prefab, "Animator");
    // The holder's child carries the native Animator, as in the sample data.
    Child(cell->animatorHolder, "Rig")->AddComponent<Managed::OrvanEngine::Animator>();
    cell->highlight = Child(prefab, "Highlight");
    cell->disabledLook = Child(prefab, "Disabled");
    cell->enabledLook = Child(prefab, "Enabled");
    cell->deniedFeedback = EffectChild(prefab, "Denied");
    cell->emptyEffectUp = EffectChild(prefab, "EmptyUp");
    cell->emptyEffectDown = EffectChild(prefab, "EmptyDown");
    cell->emptyEffectLeft = EffectChild(prefab, "EmptyLeft");
    cell->emptyEffectRight = EffectChild(prefab, "EmptyRight");
    cell->emptyEffectAll = EffectChild(prefab, "EmptyAll");
    cell->disabledEffectUp = EffectChild(prefab, "DisabledUp");
    cell->disabledEffectDown = EffectChild(prefab, "DisabledDown");
    cell->disabledEffectLeft = EffectChild(prefab, "DisabledLeft");
    cell->disabledEffectRight = EffectChild(prefab, "DisabledRight");
    cell->disabledEffectAll = EffectChild(prefab, "DisabledAll");
    cell->occupiedEffect = EffectChild(prefab, "Occupied");
    cell->idleHint = orvan::test::WithHintFaders(Child(prefab, "IdleHint")->AddComponent<Game::ActivationToggleF>());

    boardObject = Make("Board", nullptr, root);
    boardObject->get_transform()->set_position({1.0f, 2.0f, 5.0f});
    board = boardObject->AddComponent<Game::GridBoard>();
    // Set before the first frame, because the board makes its cells from this prefab when it
    // starts.
    board->cellPrefab = prefab;
    root->AddComponent<Game::ModeController>()->boardObject = boardObject;
    Frame();   // the board starts and builds its cells
    Frame();   // the cells start
}

// The fixture's own references are dropped first, since they would keep the objects reachable
// through the collection. Finalizers run last because the collection is what makes them pending.
void BoardTest::TearDown()
{
    root = nullptr;
    prefab = nullptr;
    boardObject = nullptr;
    board = nullptr;
    GameTest::TearDown();
    zorbel::Collect();
    zorbel::RunPendingFinalizers();
}

// The mode matters only for 'e' and 'd', and must be a key of that cell's map: the lookup's result
// is not checked, and effect stays null when nothing is found. Any other state character selects
// the occupied effect, which is one object for all modes.
Ref<Game::ColorFader> BoardTest::Effect(int32_t index, char state, int32_t mode)
{
    Ref<Game::GridCell> cell = Cell(index);
    Ref<GameObject> effect;
    if (state == 'e')
        cell->emptyEffectByMode->TryGetValue(mode, effect);
    else if (state == 'd')
        cell->disabledEffectByMode->TryGetValue(mode, effect);
    else
        effect = cell->occupiedEffect;
    return effect->GetComponent<Game::ColorFader>();
}

Ref<Game::BoardPiece> BoardTest::PlacePiece(int32_t index, int32_t kind)
{
    Ref<GameObject> object = Make("Piece", nullptr, root);
    Ref<Game::BoardPiece> piece = object->AddComponent<Game::BoardPiece>();
    // The kind is set before the cell receives the piece, so SetPiece already sees the final
    // value. No frame is run here; a test that needs the piece started must run one itself.
    piece->kind = kind;
    Cell(index)->SetPiece(piece);
    Cell(index)->MarkOccupied();
    return piece;
}

// Lets a test look at one spread without traces of an earlier one. Only the fade direction and the
// delay are reset; colours and other fader fields stay as they are. The delay goes to -1 rather
// than 0, so a spread that asks for a delay of 0 can still be told from one that never reached the
// fader.
void BoardTest::ClearEffects()
{
    for (int32_t i = 0; i < Game::GridBoard::CellCount; ++i)
        for (int32_t e = 0; e < Cell(i)->allEffects->get_Count(); ++e)
        {
            Ref<Game::ColorFader> fader = Cell(i)->allEffects->get_Item(e)->GetComponent<Game::ColorFader>();
            fader->fadingIn = false;
            fader->startDelay = -1.0f;
        }
}

}  // namespace GameTests
