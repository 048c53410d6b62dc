#include "Tools/SampleData/LevelBoardObjects.h"

#include <algorithm>
#include <string>

#include "Game/Board/BoardEventLogger.h"
#include "Game/Board/BoardPiece.h"
#include "Game/Board/ForceFieldElements.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/LevelElement.h"
#include "Game/EffectScripts/ParticleHelpers.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/GameShells.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/PlayerPieceElements.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelCellController.h"
#include "Tools/SampleData/LevelFieldPiece.h"
#include "Tools/SampleData/LevelPieceCountdown.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/LevelSprites.h"

namespace orvan::sample
{
namespace
{
using ManagedObject = Managed::OrvanEngine::GameObject;
using zorbel::Ref;

// The layer rays ignore.
constexpr int kCellLayer = 2;
// Local IDs in the shared assets file: the script assets from 1, the cell prefab from 100 (ten IDs per child),
// the switch mark from 900, the piece prefab from 1000.
constexpr int64_t kCellPrefabLocalID = 100;
constexpr int64_t kSwitchMarkPrefabLocalID = 900;
// How long a switch mark stays once it shows.
constexpr float kSwitchMarkSeconds = 5.0f;
constexpr int64_t kPiecePrefabLocalID = kLevelPiecePrefabLocalID;
constexpr int kKindSpriteCount = 12;

// A cell's look: the cell's rounded box in colour on go; stored enabled.
SpriteRenderer* AddSprite(LevelSprites& sprites, SampleFileBuilder& file, ::GameObject& go, int64_t localID, const ColorRGBAf& colour)
{
    auto channel = [](float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return sprites.Draw(file, go, localID, "Cell", looks::kCell, kLevelZoneOrder,
        Rgba{channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)});
}

// The kind's name in the assets: its icon's sprite.
std::string KindName(int kind)
{
    return "Kind" + std::to_string(kind);
}

// One sprite per kind: a disc of the kind's own colour.
Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>> AddKindSprites(LevelSprites& sprites)
{
    auto kinds = Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>::New(kKindSpriteCount);
    for (int kind = 0; kind < kKindSpriteCount; ++kind)
    {
        Object* sprite = InstanceIdToObject(sprites.SpriteOf(KindName(kind).c_str(), LevelKindLook(kind)));
        if (sprite == nullptr)
            return nullptr;
        kinds[kind] = LevelWrapperAs<Managed::OrvanEngine::Sprite>(sprite);
    }
    return kinds;
}

// A child of parent at localID with a sprite at localID + 2 and, when faded, a fader at localID + 3 that starts
// transparent and holds its shown colour for hold seconds.
::GameObject* AddLook(LevelSprites& sprites, SampleFileBuilder& file, LevelScripts& scripts, ::GameObject& parent, int64_t localID,
    const char* name, const ColorRGBAf& colour, bool faded, float hold, Game::ColorFader** fader = nullptr)
{
    ::GameObject* go = MakeLevelObject(file, localID, name, kUntagged, &parent);
    if (go == nullptr || AddSprite(sprites, file, *go, localID + 2, colour) == nullptr)
        return nullptr;
    if (!faded)
        return go;
    auto* made = LevelScriptAs<Game::ColorFader>(scripts.Add(*go, localID + 3, Game::ColorFader::StaticClass()));
    if (made == nullptr)
        return nullptr;
    made->startTransparent = true;
    made->timedHold = true;
    made->holdTime = hold;
    made->showRate = 0.5f;
    made->restRate = 0.1f;
    if (fader != nullptr)
        *fader = made;
    return go;
}

// A child of holder at localID with its Animator at localID + 2, stored enabled with the default settings and
// the cells' controller, and at localID + 4 the ring it animates: transparent until the controller shows it.
Animator* AddCellAnimator(SampleFileBuilder& file, LevelSprites& sprites, ::GameObject& holder, int64_t localID, int32_t controller)
{
    ::GameObject* go = MakeLevelObject(file, localID, "CellAnimator", kUntagged, &holder);
    Animator* animator = go != nullptr ? file.Create<Animator>(localID + 2) : nullptr;
    if (animator == nullptr)
        return nullptr;
    animator->Reset();
    animator->SetController(controller);
    go->AppendComponentNoAwake(*animator);
    if (sprites.Draw(file, *go, localID + 4, "CellRing", looks::kCellRing, kLevelIconOrder, Rgba{255, 255, 255, 0}) == nullptr)
        return nullptr;
    return animator;
}

// The cell prefab: its children come before the cell script, so the script's references point backwards.
::GameObject* AddCellPrefab(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites, int32_t controller, float hold)
{
    ::GameObject* cell = MakeLevelObject(file, kCellPrefabLocalID, "Cell", kUntagged, nullptr);
    if (cell == nullptr)
        return nullptr;
    // On the layer rays ignore, so a finger on a cell grabs nothing through it; a trigger, so bodies pass.
    cell->SetLayer(kCellLayer);
    if (BoxCollider2D* box = file.Create<BoxCollider2D>(kCellPrefabLocalID + 2))
    {
        box->SetSize(Vector2f(looks::kCell.width, looks::kCell.height));
        box->SetIsTrigger(true);
        cell->AppendComponentNoAwake(*box);
    }
    int64_t next = kCellPrefabLocalID + 10;
    auto look = [&](const char* name, const ColorRGBAf& colour, bool faded, bool active = true) {
        ::GameObject* go = AddLook(sprites, file, scripts, *cell, next, name, colour, faded, hold);
        if (go != nullptr)
            go->SetIsActiveInternal(active);
        next += 10;
        return LevelWrapperAs<ManagedObject>(go);
    };
    ::GameObject* holder = MakeLevelObject(file, next, "AnimatorHolder", kUntagged, cell);
    // The holder's child carries the cell's animator, whose controller shows its ring while the cell is highlighted.
    if (holder == nullptr || AddCellAnimator(file, sprites, *holder, next + 3, controller) == nullptr)
        return nullptr;
    next += 10;
    const ColorRGBAf grey(0.3f, 0.3f, 0.3f, 1.0f), light(0.8f, 0.8f, 0.8f, 1.0f), yellow(1.0f, 0.9f, 0.2f, 1.0f);
    const ColorRGBAf red(1.0f, 0.2f, 0.2f, 1.0f), cyan(0.2f, 0.9f, 1.0f, 1.0f), blue(0.3f, 0.4f, 1.0f, 1.0f);
    // The highlight and the denied feedback show only when asked for.
    Ref<ManagedObject> highlight = look("Highlight", yellow, false, false);
    Ref<ManagedObject> disabledLook = look("DisabledLook", grey, false);
    Ref<ManagedObject> enabledLook = look("EnabledLook", light, false);
    Ref<ManagedObject> denied = look("DeniedFeedback", red, true, false);
    const char* emptyNames[] = {"EmptyEffectUp", "EmptyEffectDown", "EmptyEffectLeft", "EmptyEffectRight", "EmptyEffectAll"};
    const char* disabledNames[] = {"DisabledEffectUp", "DisabledEffectDown", "DisabledEffectLeft", "DisabledEffectRight",
        "DisabledEffectAll"};
    Ref<ManagedObject> emptyEffects[5], disabledEffects[5];
    for (int i = 0; i < 5; ++i)
        emptyEffects[i] = look(emptyNames[i], cyan, true);
    for (int i = 0; i < 5; ++i)
        disabledEffects[i] = look(disabledNames[i], grey, true);
    Ref<ManagedObject> occupied = look("OccupiedEffect", blue, true);

    ::GameObject* hint = MakeLevelObject(file, next, "IdleHint", kUntagged, cell);
    const int64_t hintID = next;
    next += 10;
    Game::ColorFader* first = nullptr;
    Game::ColorFader* second = nullptr;
    if (hint == nullptr || AddLook(sprites, file, scripts, *hint, next, "HintA", yellow, true, hold, &first) == nullptr ||
        AddLook(sprites, file, scripts, *hint, next + 10, "HintB", yellow, true, hold, &second) == nullptr)
        return nullptr;
    next += 20;
    // After its two faders and before the cell's script: a script's reference is read only to an object read before it.
    auto* toggle = LevelScriptAs<Game::ActivationToggleF>(scripts.Add(*hint, hintID + 29, Game::ActivationToggleF::StaticClass()));
    auto* grid = LevelScriptAs<Game::GridCell>(scripts.Add(*cell, next, Game::GridCell::StaticClass()));
    if (holder == nullptr || toggle == nullptr || grid == nullptr)
        return nullptr;
    toggle->faderA = first;
    toggle->faderB = second;
    grid->animatorHolder = LevelWrapperAs<ManagedObject>(holder);
    grid->highlight = highlight;
    grid->disabledLook = disabledLook;
    grid->enabledLook = enabledLook;
    grid->deniedFeedback = denied;
    grid->emptyEffectUp = emptyEffects[0];
    grid->emptyEffectDown = emptyEffects[1];
    grid->emptyEffectLeft = emptyEffects[2];
    grid->emptyEffectRight = emptyEffects[3];
    grid->emptyEffectAll = emptyEffects[4];
    grid->disabledEffectUp = disabledEffects[0];
    grid->disabledEffectDown = disabledEffects[1];
    grid->disabledEffectLeft = disabledEffects[2];
    grid->disabledEffectRight = disabledEffects[3];
    grid->disabledEffectAll = disabledEffects[4];
    grid->occupiedEffect = occupied;
    grid->idleHint = toggle;
    return cell;
}

// What the piece's switch parts clone while they are on (they clone one every 30 seconds, and nothing answers the
// replaced child's message): a small ring that goes by itself a few seconds after it shows. Before the piece
// prefab, so the parts' references point backwards.
::GameObject* AddSwitchMarkPrefab(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites)
{
    ::GameObject* mark = MakeLevelObject(file, kSwitchMarkPrefabLocalID, "SwitchMark", kUntagged, nullptr);
    if (mark == nullptr ||
        sprites.Draw(file, *mark, kSwitchMarkPrefabLocalID + 2, "SwitchMark", looks::kSwitchMark, kLevelIconOrder + 1) == nullptr)
        return nullptr;
    auto* lifetime = LevelScriptAs<Game::DestroyAfterTime>(
        scripts.Add(*mark, kSwitchMarkPrefabLocalID + 3, Game::DestroyAfterTime::StaticClass()));
    if (lifetime == nullptr)
        return nullptr;
    lifetime->delay = kSwitchMarkSeconds;
    return mark;
}

// The piece prefab: a kinematic body, its parts, elements and countdowns first, the piece script, then the
// countdowns' watcher.
::GameObject* AddPiecePrefab(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites)
{
    ::GameObject* switchMark = AddSwitchMarkPrefab(file, scripts, sprites);
    if (switchMark == nullptr)
        return nullptr;
    ::GameObject* piece = MakeLevelObject(file, kPiecePrefabLocalID, "Piece", kUntagged, nullptr);
    Rigidbody2D* body = file.Create<Rigidbody2D>(kPiecePrefabLocalID + 2);
    if (piece == nullptr || body == nullptr)
        return nullptr;
    piece->AppendComponentNoAwake(*body);
    SpriteRenderer* tint = sprites.Draw(file, *piece, kPiecePrefabLocalID + 3, "PieceTint", looks::kPieceTint, kLevelPieceOrder);
    int64_t next = kPiecePrefabLocalID + 10;
    int64_t childID = 0;
    auto child = [&](const char* name, ::GameObject& parent, bool active) {
        childID = next;
        ::GameObject* go = MakeLevelObject(file, next, name, kUntagged, &parent);
        if (go != nullptr)
            go->SetIsActiveInternal(active);
        next += 10;
        return go;
    };
    ::GameObject* icon = child("KindIcon", *piece, true);
    ::GameObject* marker = child("PlayerMarker", *piece, false);
    ::GameObject* cooldown = marker != nullptr ? child("TapCooldown", *marker, true) : nullptr;
    const int64_t cooldownID = childID;
    ::GameObject* extra = child("PlayerExtra", *piece, false);
    ::GameObject* visualA = child("RunVisualA", *piece, false);
    ::GameObject* visualB = child("RunVisualB", *piece, false);
    ::GameObject* overlay = child("EditOverlay", *piece, false);
    if (icon == nullptr || cooldown == nullptr || extra == nullptr || visualA == nullptr || visualB == nullptr ||
        overlay == nullptr || tint == nullptr)
        return nullptr;
    sprites.Draw(file, *icon, kPiecePrefabLocalID + 12, KindName(0).c_str(), LevelKindLook(0), kLevelIconOrder);
    auto* orienter = LevelScriptAs<Game::SpriteOrienter>(scripts.Add(*icon, kPiecePrefabLocalID + 13, Game::SpriteOrienter::StaticClass()));
    scripts.Add(*cooldown, cooldownID + 2, Game::TapCooldown::StaticClass());
    if (orienter == nullptr)
        return nullptr;
    // One sprite per kind, 0 to 11.
    orienter->sprites = AddKindSprites(sprites);
    if (zorbel::IsNull(orienter->sprites))
        return nullptr;

    // Kinds 1 to 4 push up, down, left and right as the board's spread runs for them; kind 5 is the player's
    // body; the field kind is a force field; the others switch the level's switches.
    Game::LevelElement* elements[12] = {};
    const char* names[12] = {"", "Element1", "Element2", "Element3", "Element4", "Element5", "Element6", "Element7",
        "Element8", "Element9", "Element10", "Element11"};
    const int32_t pushDirection[5] = {0, 3, 1, 2, 0};
    for (int kind = 1; kind <= 11; ++kind)
    {
        ::GameObject* go = child(names[kind], *piece, false);
        if (go == nullptr)
            return nullptr;
        const int64_t id = childID + 2;
        if (kind <= 4)
        {
            auto* push = LevelScriptAs<Game::ImpulseBody>(scripts.Add(*go, id, Game::ImpulseBody::StaticClass()));
            if (push != nullptr)
                push->direction = pushDirection[kind];
            elements[kind] = push;
        }
        else if (kind == 5)
            elements[kind] = LevelScriptAs<Game::PlayerBody>(scripts.Add(*go, id, Game::PlayerBody::StaticClass()));
        else if (kind == kLevelFieldPieceKind)
            elements[kind] = AddLevelFieldElement(file, scripts, *go, childID);
        else
            elements[kind] = LevelScriptAs<Game::LevelSwitchElement>(scripts.Add(*go, id, Game::LevelSwitchElement::StaticClass()));
        if (elements[kind] == nullptr)
            return nullptr;
    }
    // The four parts the force-field elements switch, each with its on flag.
    Game::DelayedReparent* parts[4] = {};
    const char* partNames[4] = {"SwitchPartA", "SwitchPartB", "SwitchPartC", "SwitchPartD"};
    for (int i = 0; i < 4; ++i)
    {
        ::GameObject* go = child(partNames[i], *piece, true);
        if (go == nullptr ||
            (parts[i] = LevelScriptAs<Game::DelayedReparent>(scripts.Add(*go, childID + 2, Game::DelayedReparent::StaticClass()))) == nullptr)
            return nullptr;
        // Off until the piece is tapped or its field turns on.
        parts[i]->replacing = false;
        parts[i]->childPrefab = LevelWrapperAs<ManagedObject>(switchMark);
    }
    const LevelPieceCountdowns countdowns = AddLevelPieceCountdowns(file, scripts, sprites, *piece, next);
    next += kLevelPieceCountdownIDs;
    auto* script = countdowns.time != nullptr ? LevelScriptAs<Game::BoardPiece>(scripts.Add(*piece, next, Game::BoardPiece::StaticClass())) : nullptr;
    if (script == nullptr || !AddLevelPieceCountdownWatcher(scripts, *piece, *script, countdowns, next + 1))
        return nullptr;
    script->switchPartA = parts[0];
    script->switchPartB = parts[1];
    script->switchPartC = parts[2];
    script->switchPartD = parts[3];
    for (int kind = 1; kind <= 11; ++kind)
        elements[kind]->owner = script;
    script->playerMarker = LevelWrapperAs<ManagedObject>(marker);
    script->kindIcon = LevelWrapperAs<ManagedObject>(icon);
    script->playerExtra = LevelWrapperAs<ManagedObject>(extra);
    script->runVisualA = LevelWrapperAs<ManagedObject>(visualA);
    script->runVisualB = LevelWrapperAs<ManagedObject>(visualB);
    script->editOverlay = LevelWrapperAs<ManagedObject>(overlay);
    script->tintRenderer = LevelWrapperAs<Managed::OrvanEngine::SpriteRenderer>(tint);
    script->elementKind1 = elements[1];
    script->elementKind2 = elements[2];
    script->elementKind3 = elements[3];
    script->elementKind4 = elements[4];
    script->elementKind5 = elements[5];
    script->elementKind6 = elements[6];
    script->elementKind7 = elements[7];
    script->elementKind8 = elements[8];
    script->elementKind9 = elements[9];
    script->elementKind10 = elements[10];
    script->elementKind11 = elements[11];
    return piece;
}
}

::GameObject* AddBoardObject(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs, LevelSprites& sprites,
    ::GameObject& parent, float x, float y, float effectHold)
{
    LevelScripts prefabScripts(prefabs);
    ::GameObject* cellPrefab =
        AddCellPrefab(prefabs, prefabScripts, sprites, prefabs.InstanceIDOf(kCellHighlightControllerLocalID), effectHold);
    ::GameObject* piecePrefab = AddPiecePrefab(prefabs, prefabScripts, sprites);
    if (cellPrefab == nullptr || piecePrefab == nullptr)
    {
        ErrorString("The level's board could not be made.");
        return nullptr;
    }
    ::GameObject* board = MakeLevelObject(scene, kLevelBoardLocalID, "Board", kUntagged, &parent);
    ::GameObject* pieces = board != nullptr ? MakeLevelObject(scene, kLevelPiecesLocalID, "Pieces", kUntagged, board) : nullptr;
    if (pieces == nullptr)
        return nullptr;
    board->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    if (auto* grid = LevelScriptAs<Game::GridBoard>(scripts.Add(*board, kLevelBoardLocalID + 2, Game::GridBoard::StaticClass())))
        grid->cellPrefab = LevelWrapperAs<ManagedObject>(cellPrefab);
    if (auto* mode = LevelScriptAs<Game::ModeController>(scripts.Add(*board, kLevelBoardLocalID + 3, Game::ModeController::StaticClass())))
    {
        mode->piecePrefab = LevelWrapperAs<ManagedObject>(piecePrefab);
        mode->boardObject = LevelWrapperAs<ManagedObject>(board);
        mode->attachContainer = LevelWrapperAs<ManagedObject>(board);
        mode->pieceContainer = LevelWrapperAs<ManagedObject>(pieces);
    }
    return board;
}

::GameObject* AddLevelBoardObjects(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs, LevelSprites& sprites)
{
    ::GameObject* root = dynamic_cast<::GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kLevelRootLocalID)));
    if (root == nullptr)
    {
        ErrorString("The level's board could not be made.");
        return nullptr;
    }
    // Under the game root, so the board's cells and logger hear the events the hub sends from the root down.
    ::GameObject* board = AddBoardObject(scene, scripts, prefabs, sprites, *root, kLevelBoardX, kLevelBoardY, kLevelCellEffectHold);
    if (board == nullptr)
        return nullptr;
    // A placement asks the director whether the level has a playable sequence: the level flow's director under the
    // root answers.
    if (auto* logger = LevelScriptAs<Game::BoardEventLogger>(scripts.Add(*board, kLevelBoardLocalID + 5, Game::BoardEventLogger::StaticClass())))
    {
        logger->enableFrame = kLevelBoardEnableFrame;
        logger->requestKind = kLevelBoardRequestKind;
        logger->reportFrame = kLevelBoardReportFrame;
    }
    return board;
}
}
