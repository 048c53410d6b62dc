/*
 * Builds the sample game's levels as inactive object trees under one root and returns a
 * GameLevelParts record for each. AddGameLevels walks the level tables and makes the base object
 * first. From kGameFirstBoardLevel on it then calls AddBoardLevel; before that it adds a ball and
 * a goal zone and calls the builder for that level's number. The builders share the build, whose
 * nextObject they read for component ids, and the parts record, which they fill in. The base must
 * exist before a builder dereferences parts.level, and the ball before the tilt script goes onto
 * it.
 */
#include "Tools/SampleData/GameStageLevels.h"

#include <string>

#include "Game/Board/BoardPiece.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/LevelFlowLogger.h"
#include "Game/Flow/LevelGoal.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/TiltControl.h"
#include "Game/Mechanics/TouchGrab.h"
#include "Game/Stages/GameBoardGoal.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/GameStageBuild.h"
#include "Tools/SampleData/GameStageScreens.h"
#include "Tools/SampleData/LevelParticleCues.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
namespace game_looks
{
inline constexpr LevelSpriteLook kBall{LevelShape::Disc, 0.8f, 0.8f, {255, 100, 190, 255}};
// Floors, ledges and paths are all 0.5 thick; the offsets 0.65 and 0.85 used below count on half
// of that, 0.25, so a new thickness means new offsets.
inline constexpr LevelSpriteLook kFloor{LevelShape::Box, 4.0f, 0.5f, {120, 92, 64, 255}};
inline constexpr LevelSpriteLook kLedge{LevelShape::Box, 3.4f, 0.5f, {120, 92, 64, 255}};
inline constexpr LevelSpriteLook kStop{LevelShape::Box, 0.4f, 2.6f, {120, 92, 64, 255}};
inline constexpr LevelSpriteLook kUpperPath{LevelShape::Box, 5.0f, 0.5f, {120, 92, 64, 255}};
inline constexpr LevelSpriteLook kLowerPath{LevelShape::Box, 10.0f, 0.5f, {120, 92, 64, 255}};
inline constexpr LevelSpriteLook kGoal{LevelShape::Outline, 2.4f, 1.2f, {120, 240, 90, 255}};
// Half as wide again would not fit the corner: in level 2 this zone runs from x -4.9 to -3.5,
// starting exactly at the corner stop's face.
inline constexpr LevelSpriteLook kCornerGoal{LevelShape::Outline, 1.4f, 1.2f, {120, 240, 90, 255}};
}

constexpr uint8_t kBurstColour[3] = {255, 230, 0};
// Half of kBall's drawn width of 0.8, so that the collider matches the picture; change the two
// together.
constexpr float kBallRadius = 0.4f;
// The header only forward-declares GameBoardGoal and cannot name its enum, so it writes the mode
// as a plain 5. This stops the build if the two values ever part.
static_assert(kGameBesideMode == Game::GameBoardGoal::BesideMode);

// Every cell of the board, as a cell list.
std::string AllCellsList()
{
    // Gives "0,1,2" and so on up to "80" for the 9 × 9 board; the test against 80 keeps a comma
    // from trailing the last cell.
    std::string list;
    for (int cell = 0; cell < 81; ++cell)
        list += std::to_string(cell) + (cell < 80 ? "," : "");
    return list;
}

// The level object with its scripts and children, stored inactive: the director activates it when it starts it.
GameObject* AddLevelBase(GameStageBuild& build, GameObject& root, int number, const GameLevelSpec& spec)
{
    const std::string name = std::string("Level") + std::to_string(number);
    // Levels are stacked downwards 200 apart: level 1 lies at y -200, level 2 at -400. Positions
    // given to the children below are relative to this point.
    GameObject* level = GameObjectAt(build, name.c_str(), &root, 0.0f, kGameLevelStepY * static_cast<float>(number));
    if (level == nullptr)
        return nullptr;
    level->SetIsActiveInternal(false);
    GameObjectAt(build, Game::FlowText::BoardChildName, level, 0.0f, 0.0f);
    GameObjectAt(build, Game::FlowText::PanelChildName, level, 0.0f, 0.0f);
    if (auto* progress = build.Script<Game::LevelProgressController>(*level))
    {
        progress->levelName = Managed::System::String::FromUtf8(spec.name);
        progress->levelNumber = number;
        // The common size of 12 goes in here for every level; a different starting view, such as
        // level 4's 8, travels in parts.viewSize instead.
        progress->cameraSize = static_cast<int32_t>(kGameLevelViewSize);
        progress->firstCell = 0;
        progress->textA = Managed::System::String::FromUtf8(spec.goal);
        progress->textACopy = progress->textA;
    }
    build.Script<Game::LevelElementRules>(*level);
    if (auto* logger = build.Script<Game::LevelFlowLogger>(*level))
        logger->role = Game::LevelFlowLogger::LevelRole;
    return level;
}

// The pink ball: the level's player piece.
GameObject* AddBall(GameStageBuild& build, GameObject& level, const GameLevelLayout& layout)
{
    // Read before GameSprite makes the object, because the body and the circle take their ids as
    // offsets from this number (id + 2 and id + 3). Read afterwards, it would no longer be the
    // ball's own starting number.
    const int64_t id = build.nextObject;
    GameObject* ball = GameSprite(build, "Ball", &level, layout.ballX, layout.ballY, game_looks::kBall, kLevelBodyOrder);
    if (ball == nullptr)
        return nullptr;
    ball->SetTag(LevelUserTag(Game::GameText::PieceTag));
    if (Rigidbody2D* body = build.file.Create<Rigidbody2D>(id + 2))
        ball->AppendComponentNoAwake(*body);
    if (CircleCollider2D* circle = build.file.Create<CircleCollider2D>(id + 3))
    {
        circle->SetRadius(kBallRadius);
        ball->AppendComponentNoAwake(*circle);
    }
    // The goal knows the player's piece by it; stored off, it takes no taps of its own (a board piece's tap acts on
    // the board it stands on, and the ball stands on none).
    if (auto* piece = build.Script<Game::BoardPiece>(*ball, false))
        piece->kind = 5;
    return ball;
}

// The goal zone with its burst, which the stage's flow plays on the win.
ParticleSystem* AddGoal(GameStageBuild& build, GameObject& level, const GameLevelLayout& layout, const LevelSpriteLook& look, int32_t seed)
{
    const int64_t id = build.nextObject;
    GameObject* goal = GameSprite(build, "Goal", &level, layout.goalX, layout.goalY, look, kLevelZoneOrder);
    if (goal == nullptr)
        return nullptr;
    if (BoxCollider2D* box = build.file.Create<BoxCollider2D>(id + 2))
    {
        // The zone is as large as the drawn outline, and as a trigger it lets the ball pass in
        // instead of bouncing off it.
        box->SetSize(Vector2f(look.width, look.height));
        box->SetIsTrigger(true);
        goal->AppendComponentNoAwake(*box);
    }
    build.Script<Game::LevelGoal>(*goal);
    // Read again, since the goal's own object has moved the number on; the particle system's id is
    // counted from the holder's.
    const int64_t burstID = build.nextObject;
    GameObject* holder = GameObjectAt(build, "GoalBurst", goal, 0.0f, 0.0f);
    ParticleSystem* burst = holder != nullptr ? AddLevelCueBurst(build.file, *holder, burstID + 2, seed, 40, 1.0f, 4.0f, 0.3f, kBurstColour) : nullptr;
    // Without this the burst would go off as soon as the level is activated, not on the win.
    if (burst != nullptr)
        burst->readOnlyState->playOnAwake = false;
    return burst;
}

// The floor the ball starts on, and the ledge under the goal with a stop beyond it, so the ball stays in the goal.
void AddFloorAndLedge(GameStageBuild& build, GameObject& level, const GameLevelLayout& layout)
{
    // The box centre lies 0.65 under the ball's: radius 0.4 plus half the thickness, 0.25. In
    // level 1 the ball at y -5.35 thus rests on a floor whose top is at -5.75.
    GameSolidBox(build, "Floor", &level, layout.ballX, layout.ballY - 0.65f, game_looks::kFloor);
    // 0.85 is half the goal's height, 0.6, plus half the ledge's thickness, so the ledge's top is
    // the goal zone's lower edge.
    GameSolidBox(build, "Ledge", &level, layout.goalX, layout.goalY - 0.85f, game_looks::kLedge);
    // The ledge ends 1.7 right of the goal's centre and the stop is 0.4 wide, so at 1.9 its left
    // face meets that end. The left side stays open, as the ball arrives from there.
    GameSolidBox(build, "LedgeStop", &level, layout.goalX + 1.9f, layout.goalY + 0.45f, game_looks::kStop);
}

void AddSpringLedge(GameStageBuild& build, GameLevelParts& parts, const GameLevelLayout& layout)
{
    GameObject& level = *parts.level;
    AddFloorAndLedge(build, level, layout);
    // The finger's spring: it grabs the ball under a touch and drags it after the finger.
    if (GameObject* grab = GameObjectAt(build, "TouchGrab", &level, 0.0f, 0.0f))
        build.Script<Game::TouchGrab>(*grab);
}

// Two paths, one above the other, with the ball on the upper one. The upper spans x -5 to 0 and
// the lower -5 to 5, so a ball leaving the upper path's right end lands on the lower one and can
// roll back left under it to the goal.
void AddTiltPath(GameStageBuild& build, GameLevelParts& parts, const GameLevelLayout& layout)
{
    GameObject& level = *parts.level;
    GameSolidBox(build, "UpperPath", &level, -2.5f, layout.ballY - 0.65f, game_looks::kUpperPath);
    GameSolidBox(build, "LowerPath", &level, 0.0f, layout.goalY - 0.85f, game_looks::kLowerPath);
    GameSolidBox(build, "CornerStop", &level, layout.goalX - 0.9f, layout.goalY + 0.45f, game_looks::kStop);
    // Its left face is at x 5, flush with the lower path's right end, so a ball tilted too far
    // right is held there. The 5.2 follows from kLowerPath's width and the stop's, not from the
    // layout.
    GameSolidBox(build, "RightStop", &level, 5.2f, layout.goalY + 0.45f, game_looks::kStop);
    // The script sits on the ball itself, which may have failed to be made; AddGameLevels tests
    // for that after this builder returns.
    if (parts.piece != nullptr)
        if (auto* tilt = build.Script<Game::TiltControl>(*parts.piece))
            tilt->speed = kGameTiltSpeed;
}

// A field of the level, stored off: a point effector pushing away from its centre within radius.
GameObject* AddField(GameStageBuild& build, GameObject& level, const char* name, float x, float y, float radius, float force)
{
    const int64_t id = build.nextObject;
    GameObject* field = GameSprite(build, name, &level, x, y, LevelSpriteLook{LevelShape::RingOutline, 2.0f * radius, 2.0f * radius,
        {90, 220, 230, 255}}, kLevelZoneOrder);
    // Each part is tried only if the one before it exists, so the single test of effector below
    // covers all three.
    CircleCollider2D* circle = field != nullptr ? build.file.Create<CircleCollider2D>(id + 2) : nullptr;
    PointEffector2D* effector = circle != nullptr ? build.file.Create<PointEffector2D>(id + 3) : nullptr;
    if (effector == nullptr)
        return nullptr;
    circle->SetRadius(radius);
    // As a trigger the circle does not block the ball; marked as used by the effector, it becomes
    // the area in which the push acts.
    circle->SetIsTrigger(true);
    circle->SetUsedByEffector(true);
    // Reset comes before the force is set, so that it cannot put a default back over it.
    effector->Reset();
    effector->SetForceMagnitude(force);
    field->AppendComponentNoAwake(*circle);
    field->AppendComponentNoAwake(*effector);
    field->SetIsActiveInternal(false);
    return field;
}

// The ball lies 0.7 right of the field's centre and 1.4 above it, about 1.57 away and so inside
// the radius of 2. The push therefore starts twice as strong upwards as sideways, which carries
// the ball over the gap. Moving the field changes this angle.
void AddFieldLift(GameStageBuild& build, GameLevelParts& parts, const GameLevelLayout& layout)
{
    GameObject& level = *parts.level;
    AddFloorAndLedge(build, level, layout);
    // Below and left of the ball, so it pushes the ball up and to the right while it is on.
    parts.toggled = AddField(build, level, "Field", layout.ballX - 0.7f, layout.ballY - 1.4f, 2.0f, kGameFieldForce);
    if (const GameControl* control = FindGameControl("FieldButton"))
        GameButton(build, control->name, &level, control->at.x, control->at.y, control->width, control->height, "Field", "OnGameSwitch",
            {60, 170, 200, 255});
}

void AddWideView(GameStageBuild& build, GameLevelParts& parts, const GameLevelLayout& layout)
{
    GameObject& level = *parts.level;
    AddFloorAndLedge(build, level, layout);
    if (GameObject* grab = GameObjectAt(build, "TouchGrab", &level, 0.0f, 0.0f))
        build.Script<Game::TouchGrab>(*grab);
    // The view starts smaller than the default of 12, and zooms is what allows the pinch to widen
    // it; the level needs both.
    parts.viewSize = kGameWideStartSize;
    parts.zooms = true;
}

void AddTapOrder(GameStageBuild& build, GameLevelParts& parts, const GameLevelLayout& layout)
{
    GameObject& level = *parts.level;
    // Ball and goal share x 0 in this level's layout, so once the lid is taken away the ball drops
    // straight into the goal zone.
    parts.gate = GameSolidBox(build, "Lid", &level, layout.ballX, layout.ballY - 0.65f, LevelSpriteLook{LevelShape::Box, 2.0f, 0.5f, {200, 150, 60, 255}});
    GameSolidBox(build, "GoalFloor", &level, layout.goalX, layout.goalY - 0.85f, game_looks::kLedge);
    // Left of the ball at its height: a wrong tap switches it on and it pushes the ball off the lid.
    parts.toggled = AddField(build, level, "PushField", layout.ballX - 1.2f, layout.ballY, 1.6f, kGameFieldForce);
    const char* messages[] = {"OnGameTapFirst", "OnGameTapSecond", "OnGameTapThird"};
    // The order number picks all three things: order 2 gives the control "TapTarget2", the label
    // "2" and "OnGameTapSecond". A name missing from the control table just leaves that button
    // out.
    for (int order = 1; order <= 3; ++order)
    {
        const std::string name = "TapTarget" + std::to_string(order);
        const std::string label = std::to_string(order);
        if (const GameControl* control = FindGameControl(name.c_str()))
            GameButton(build, control->name, &level, control->at.x, control->at.y, control->width, control->height, label.c_str(),
                messages[order - 1], order == 3 ? Rgba{250, 200, 30, 255} : Rgba{40, 170, 160, 255});
    }
}

// A board level: its rings over the board's cells (the board itself comes to the level when it starts), its piece
// buttons, the goal that counts rings and moves, and a burst for the win at its centre.
void AddBoardLevel(GameStageBuild& build, GameLevelParts& parts, const GameLevelSpec& spec, const GameBoardLevelSpec& board, int32_t seed)
{
    GameObject& level = *parts.level;
    // Indexed by wave mode, like the names below, so a mode in kGameBoardLevels must lie between 0
    // and 5.
    const Rgba modeColours[6] = {{170, 110, 250, 255}, {250, 150, 40, 255}, {250, 90, 90, 255}, {60, 200, 250, 255}, {250, 250, 250, 255},
        {60, 230, 150, 255}};
    std::vector<Object*> marks;
    for (int t = 0; t < board.count; ++t)
    {
        // Cells count along the rows, nine to a row. Cell 42 is row 4, column 6, which puts its
        // ring at x -3.56 + 6 × 0.89 = 1.78 and y 5.2 - 4 × 0.89 = 1.64.
        const int cell = board.targets[t];
        const float x = kGameBoardX + kGameBoardSpacing * static_cast<float>(cell % 9);
        const float y = kGameBoardY - kGameBoardSpacing * static_cast<float>(cell / 9);
        // Named by its mode: a sprite's look is drawn once per name.
        const char* names[6] = {"RingUp", "RingDown", "RingLeft", "RingRight", "RingAll", "RingBeside"};
        marks.push_back(GameSprite(build, names[board.modes[t]], &level, x, y,
            LevelSpriteLook{LevelShape::RingOutline, 0.8f, 0.8f, modeColours[board.modes[t]]}, kLevelIconOrder));
    }
    // Pairs each flag of the level's spec with its button. Level 6 shows none, level 7 only Right,
    // and level 8 all but Right.
    const struct
    {
        bool shown;
        const char* control;
        const char* label;
        const char* message;
    } buttons[] = {{board.left, "PieceLeft", "Left", "OnGamePieceLeft"}, {board.right, "PieceRight", "Right", "OnGamePieceRight"},
        {board.down, "PieceDown", "Down", "OnGamePieceDown"}, {board.up, "PieceUp", "Up", "OnGamePieceUp"}};
    for (const auto& button : buttons)
        if (button.shown)
            if (const GameControl* control = FindGameControl(button.control))
                GameButton(build, control->name, &level, control->at.x, control->at.y, control->width, control->height, button.label,
                    button.message, {60, 170, 200, 255});
    if (auto* goal = build.Script<Game::GameBoardGoal>(level))
    {
        // The same origin the rings were placed from, so that the goal's cells and the drawn rings
        // coincide.
        goal->boardOffset = {kGameBoardX, kGameBoardY, 0.0f};
        goal->enabledCells = Managed::System::String::FromUtf8(AllCellsList());
        // Sized by count, not by the spec's fixed three entries: level 6 has two targets, and its
        // unused third entry, 0, would otherwise count as the top-left cell.
        goal->targets = Managed::System::Array<int32_t>::New(board.count);
        goal->modes = Managed::System::Array<int32_t>::New(board.count);
        for (int t = 0; t < board.count; ++t)
        {
            goal->targets[t] = board.targets[t];
            goal->modes[t] = board.modes[t];
        }
        // One mark was pushed per target in the loop above, so marks, targets and modes run in the
        // same order.
        goal->marks = WrappedArray<Managed::OrvanEngine::GameObject>(marks);
        goal->moveLimit = board.moves;
        goal->goalText = Managed::System::String::FromUtf8(spec.goal);
        parts.boardGoal = goal;
    }
    const int64_t burstID = build.nextObject;
    GameObject* holder = GameObjectAt(build, "WinBurst", &level, 0.0f, 0.0f);
    parts.burst = holder != nullptr ? AddLevelCueBurst(build.file, *holder, burstID + 2, seed, 40, 1.0f, 4.0f, 0.3f, kBurstColour) : nullptr;
    if (parts.burst != nullptr)
        parts.burst->readOnlyState->playOnAwake = false;
}
}

// The tables are read in step: kGameLevels and kGameLevelLayouts by the same index,
// kGameBoardLevels by the number less kGameFirstBoardLevel. A new level needs its entry in each
// table that applies, and board levels must stay last. Any failed required part gives an empty
// list, never a shorter one.
std::vector<GameLevelParts> AddGameLevels(GameStageBuild& build, GameObject& root)
{
    std::vector<GameLevelParts> levels;
    for (size_t i = 0; i < std::size(kGameLevels); ++i)
    {
        const int number = static_cast<int>(i) + 1;
        const GameLevelLayout& layout = kGameLevelLayouts[i];
        GameLevelParts parts;
        parts.level = AddLevelBase(build, root, number, kGameLevels[i]);
        if (parts.level == nullptr)
            return {};
        // Measured on the same scale as the level's own y: level 3 gives -600 - 11 = -611.
        parts.floorY = kGameLevelStepY * static_cast<float>(number) + kGameLevelFloor;
        if (number >= kGameFirstBoardLevel)
        {
            // The seed differs from level to level, 76 to 78 here and 71 to 75 for the ball
            // levels.
            AddBoardLevel(build, parts, kGameLevels[i], kGameBoardLevels[number - kGameFirstBoardLevel], 70 + number);
            if (parts.boardGoal == nullptr || parts.burst == nullptr)
                return {};
            levels.push_back(parts);
            continue;
        }
        parts.piece = AddBall(build, *parts.level, layout);
        parts.burst = AddGoal(build, *parts.level, layout, number == 2 ? game_looks::kCornerGoal : game_looks::kGoal, 70 + number);
        if (number == 1)
            AddSpringLedge(build, parts, layout);
        else if (number == 2)
            AddTiltPath(build, parts, layout);
        else if (number == 3)
            AddFieldLift(build, parts, layout);
        else if (number == 4)
            AddWideView(build, parts, layout);
        else
            AddTapOrder(build, parts, layout);
        // Tested only now because the builders cope with a missing ball; they do need parts.level,
        // which was tested above.
        if (parts.piece == nullptr || parts.burst == nullptr)
            return {};
        levels.push_back(parts);
    }
    return levels;
}
}
