/*
 * Builds the data of two measuring stages, a grid of sprites and a pile of boxes with two shot
 * balls, and parses the command-line options that shape them. Both public makers hand a fill
 * function to MakeScriptedStageData, which passes it to MakeBootData as a hook that writes the
 * first scene. A fill adds the camera first, and the scripted root before the items that become
 * its children. The helpers return null or false when an object can't be made, and the fill then
 * stops. Objects are told apart in the file by fixed local IDs, so the ID ranges must not overlap.
 */
#include "Tools/SampleData/MeasureStages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "Game/Stages/StageFrameStats.h"
#include "Game/Stages/StageShot.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/PileLayout.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/ShotLayout.h"

namespace orvan::sample
{
namespace
{
// Local IDs: the script asset from 1, the shot's script, the camera, the root with its script, the ground, then each sprite or box in
// a slot of its own.
// The shot's script asset, after the root's (from 1).
constexpr int64_t kStageShotScriptLocalID = 50;
constexpr int64_t kStageCameraLocalID = 100;
constexpr int64_t kStageRootLocalID = 200;
constexpr int64_t kStageGroundLocalID = 300;
constexpr int64_t kStageWallLocalID = 400;
constexpr int64_t kStageBulletLocalID = 500;
constexpr int64_t kStageTwinLocalID = 600;
// Items take the highest range because their number varies with the count; a fixed ID placed above
// this one could collide with a late item.
constexpr int64_t kStageFirstItemLocalID = 1000;
// Must stay above the highest offset used within an item: a box uses up to +4, its collider.
constexpr int64_t kStageItemSlot = 8;
constexpr float kStageCameraZ = -10.0f;

// Writes count only on success; on failure it keeps its old value and error holds the message.
bool ReadCount(const std::string& text, int& count, std::string& error)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that isn't part of the number, so "12x" leaves last
    // short of end and is refused. It skips no leading space and takes no plus sign, and a number
    // too large for int comes back as a failure.
    if (text.empty() || failure != std::errc() || last != end || value < kMinStageCount || value > kMaxStageCount)
    {
        error = FormatString("--count must be a whole number from %d to %d, not '%s'.", kMinStageCount, kMaxStageCount,
            text.c_str()).c_str();
        return false;
    }
    count = value;
    return true;
}

// Makes the orthographic main camera centred on (x, y); size is half the view's height in world
// units. Returns null when the object or its camera component could not be made.
GameObject* AddStageCamera(SampleFileBuilder& file, float x, float y, float size)
{
    GameObject* camera = MakeLevelObject(file, kStageCameraLocalID, "Main Camera", kMainCameraTag, nullptr);
    Camera* view = camera != nullptr ? file.Create<Camera>(kStageCameraLocalID + 2) : nullptr;
    if (view == nullptr)
        return nullptr;
    // The sprites lie at z 0, so the camera has to stand back from that plane to see them.
    camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, kStageCameraZ));
    FillMainCamera(*view);
    // Set after FillMainCamera, so that the stage's own size is the one that stays.
    view->SetOrthographicSize(size);
    camera->AppendComponentNoAwake(*view);
    return camera;
}

// The stage script of class T on gameObject at localID, its fields to fill; null, logged, when it could not be made.
template<class T>
T* AddStageScript(LevelScripts& scripts, GameObject& gameObject, int64_t localID, const char* what)
{
    ScriptingObjectRef instance = scripts.Add(gameObject, localID, T::StaticClass());
    // dynamic_cast gives null for a null instance as well as for one of another class, so the one
    // test below covers both failures.
    auto* script = dynamic_cast<T*>(static_cast<Managed::System::Object*>(instance));
    if (script == nullptr)
        ErrorString(FormatString("The stage's %s script could not be made.", what).c_str());
    return script;
}

// The root whose children the stage's script counts or moves.
GameObject* AddStageRoot(SampleFileBuilder& file, const char* name, const char* stage, bool moving, bool countSleepers)
{
    GameObject* root = MakeLevelObject(file, kStageRootLocalID, name, kUntagged, nullptr);
    if (root == nullptr)
        return nullptr;
    // Numbers its script asset from the default first ID; the shot's LevelScripts starts at
    // kStageShotScriptLocalID instead, which keeps the two assets apart in one file.
    LevelScripts scripts(file);
    auto* stats = AddStageScript<Game::StageFrameStats>(scripts, *root, kStageRootLocalID + 2, "frame");
    if (stats == nullptr)
        return nullptr;
    stats->stage = Managed::System::String::FromUtf8(stage);
    stats->moving = moving;
    stats->countSleepers = countSleepers;
    return root;
}

// A child of root at slot `index` placed at (x, y), scaled, drawing the sample sprite; null when it could not be made.
GameObject* AddSpriteItem(SampleFileBuilder& file, GameObject& root, int index, const char* name, float x, float y,
    Vector3f scale)
{
    // Index 3 gives 1000 + 8 * 3 = 1024, with its renderer at 1026. FillPhysicsScene repeats this
    // sum to place a box's body and collider, so change both together.
    const int64_t localID = kStageFirstItemLocalID + kStageItemSlot * index;
    GameObject* item = MakeLevelObject(file, localID, name, kUntagged, &root);
    SpriteRenderer* renderer = item != nullptr ? file.Create<SpriteRenderer>(localID + 2) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    Transform* transform = item->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(x, y, 0.0f));
    transform->SetLocalScale(scale);
    FillSampleSpriteRenderer(file, *item, *renderer);
    return item;
}

// Fills the sprite stage: count unit-scale sprites under one root, seen by a camera of fixed size.
// The spot of a sprite depends on the total as well as its index.
void FillSpritesScene(SampleFileBuilder& file, const StageOptions& options)
{
    if (AddStageCamera(file, 0.0f, 0.0f, kStageCameraHalfHeight) == nullptr)
        return;
    GameObject* root = AddStageRoot(file, "Sprites", options.moving ? "sprites (moving)" : "sprites", options.moving, false);
    if (root == nullptr)
        return;
    for (int i = 0; i < options.count; ++i)
    {
        const GridSpot spot = SpriteGridSpot(i, options.count);
        if (AddSpriteItem(file, *root, i, "Sprite", spot.x, spot.y, Vector3f(1.0f, 1.0f, 1.0f)) == nullptr)
            return;
    }
}

// A static box of the sample sprite scaled to size, centred at (x, y): the collider's unit size follows the scale.
GameObject* AddStaticBox(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y, float width,
    float height)
{
    // Each creation runs only if the one before it succeeded, so testing the last pointer covers
    // the whole chain. No Rigidbody2D is added, which is what makes the collider static.
    GameObject* box = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    BoxCollider2D* collider = box != nullptr ? file.Create<BoxCollider2D>(localID + 2) : nullptr;
    SpriteRenderer* sprite = collider != nullptr ? file.Create<SpriteRenderer>(localID + 3) : nullptr;
    if (sprite == nullptr)
        return nullptr;
    Transform* transform = box->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(x, y, 0.0f));
    transform->SetLocalScale(Vector3f(width, height, 1.0f));
    box->AppendComponentNoAwake(*collider);
    FillSampleSpriteRenderer(file, *box, *sprite);
    return box;
}

// A ball of the shot flying from wallX - kShotStartDistance at height y; false when it could not be made.
bool AddShotBall(SampleFileBuilder& file, LevelScripts& scripts, int64_t localID, const char* name, bool bullet, float wallX, float y)
{
    GameObject* ball = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    SpriteRenderer* sprite = ball != nullptr ? file.Create<SpriteRenderer>(localID + 2) : nullptr;
    Rigidbody2D* body = sprite != nullptr ? file.Create<Rigidbody2D>(localID + 3) : nullptr;
    CircleCollider2D* circle = body != nullptr ? file.Create<CircleCollider2D>(localID + 4) : nullptr;
    if (circle == nullptr)
        return false;
    Transform* transform = ball->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(wallX - kShotStartDistance, y, 0.0f));
    transform->SetLocalScale(Vector3f(kShotBallSize, kShotBallSize, 1.0f));
    FillSampleSpriteRenderer(file, *ball, *sprite);
    // Without gravity the ball keeps the height it starts at, so it meets the wall at y.
    body->SetGravityScale(0.0f);
    // At mass 1 an impulse and the speed it gives are the same number, which lets kShotSpeed serve
    // as the impulse below.
    body->SetMass(1.0f);
    // Apart from their names, IDs and heights, this mode is the one difference between the two
    // balls.
    body->SetCollisionDetection(bullet ? 1 : 0);
    ball->AppendComponentNoAwake(*body);
    ball->AppendComponentNoAwake(*circle);
    auto* shot = AddStageScript<Game::StageShot>(scripts, *ball, localID + 5, "shot");
    if (shot == nullptr)
        return false;
    shot->label = Managed::System::String::FromUtf8(name);
    shot->impulse = kShotSpeed;
    // The script gets the wall's place as plain numbers: the wall spans wallX - wallHalfWidth to
    // wallX + wallHalfWidth. These must agree with the box that AddShot makes.
    shot->wallX = wallX;
    shot->wallHalfWidth = 0.5f * kShotWallWidth;
    return true;
}

// The bullet flies at the wall's middle, the twin above it.
bool AddShot(SampleFileBuilder& file, float wallX, float wallY)
{
    LevelScripts scripts(file, kStageShotScriptLocalID);
    // The balls fly half a spacing below and above wallY: with wallY 10 and a spacing of 2, at 9
    // and 11. The chain stops at the first part that can't be made.
    return AddStaticBox(file, kStageWallLocalID, "Wall", wallX, wallY, kShotWallWidth, kShotWallHeight) != nullptr &&
        AddShotBall(file, scripts, kStageBulletLocalID, "bullet", true, wallX, wallY - 0.5f * kShotBallSpacing) &&
        AddShotBall(file, scripts, kStageTwinLocalID, "twin", false, wallX, wallY + 0.5f * kShotBallSpacing);
}

// Fills the physics stage from one layout, so that ground, wall and camera fit the same pile.
void FillPhysicsScene(SampleFileBuilder& file, const StageOptions& options)
{
    const PhysicsStageLayout layout = MakePhysicsStageLayout(options.count);
    if (AddStageCamera(file, 0.0f, layout.cameraY, layout.cameraSize) == nullptr)
        return;
    // The ground's centre lies half its thickness below zero, which puts its top at y 0: a
    // thickness of 1 spans y -1 to 0.
    if (AddStaticBox(file, kStageGroundLocalID, "Ground", 0.0f, -0.5f * kPileGroundThickness, layout.groundWidth,
            kPileGroundThickness) == nullptr || !AddShot(file, layout.wallX, layout.wallY))
        return;

    // Ground, wall and balls are made without a parent, so the boxes below are the only children
    // the root's script finds.
    GameObject* root = AddStageRoot(file, "Boxes", "physics", false, true);
    if (root == nullptr)
        return;
    for (int i = 0; i < options.count; ++i)
    {
        const PileSpot spot = PileBoxSpot(i, options.count);
        GameObject* box = AddSpriteItem(file, *root, i, "Box", spot.x, spot.y, Vector3f(kPileBoxSize, kPileBoxSize, 1.0f));
        // AddSpriteItem has already used localID and localID + 2 in this slot; body and collider
        // take the next free ones.
        const int64_t localID = kStageFirstItemLocalID + kStageItemSlot * i;
        Rigidbody2D* body = box != nullptr ? file.Create<Rigidbody2D>(localID + 3) : nullptr;
        BoxCollider2D* collider = body != nullptr ? file.Create<BoxCollider2D>(localID + 4) : nullptr;
        if (collider == nullptr)
            return;
        box->AppendComponentNoAwake(*body);
        box->AppendComponentNoAwake(*collider);
    }
}

// Runs fill inside MakeBootData's first-scene hook, with the managed scripting a stage's scripts
// need brought up just before it.
DataFiles MakeScriptedStageData(SampleDataSession& session, float fixedTimestep,
    void (*fill)(SampleFileBuilder&, const StageOptions&), const StageOptions& options, bool flatSprites)
{
    BootDataVariation variation;
    variation.flatSpriteStage = flatSprites;
    variation.spriteShaders = true;
    variation.fixedTimestep = fixedTimestep;
    variation.physicsJobs = options.jobs;
    // Declared outside the hook so that the scripting outlives it and lasts until MakeBootData has
    // returned.
    std::optional<LevelScripting> scripting;
    // Holds references to scripting and options, so the hook may run only during this call and
    // must not be kept afterwards.
    variation.fillFirstScene = [&scripting, fill, &options](SampleFileBuilder& file) {
        // Made after the global managers' file, whose own stored scripting manager would take its place.
        scripting.emplace();
        // Without the runtime the error is logged and fill is skipped, so the stage adds nothing
        // to the scene.
        if (scripting->Ready())
            fill(file, options);
        else
            ErrorString("The stage's script needs the managed runtime, which did not start.");
    };
    return MakeBootData(session, variation);
}
}

// Reads the arguments in order and stops at the first bad one, with error set; options set by
// earlier arguments stay changed. A repeated --count takes the last value.
bool ParseStageOptions(const std::vector<std::string>& arguments, StageOptions& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--moving")
            options.moving = true;
        else if (argument == "--jobs")
            options.jobs = true;
        else if (argument == "--audio-fixtures")
            options.audioFixtures = true;
        else if (argument == "--services")
            options.services = true;
        else if (argument == "--plain")
            options.plain = true;
        else if (argument == "--depth-view")
            options.depthView = true;
        else if (argument == "--steady")
            options.steady = true;
        else if (argument.rfind("--count=", 0) == 0)
        {
            // "--count=" is 8 characters long, so "--count=50" passes on "50"; a bare "--count="
            // passes an empty text, which ReadCount refuses.
            if (!ReadCount(argument.substr(8), options.count, error))
                return false;
        }
        else if (argument == "--count")
        {
            if (i + 1 >= arguments.size())
            {
                error = FormatString("--count needs a number from %d to %d.", kMinStageCount, kMaxStageCount).c_str();
                return false;
            }
            // Steps over the value so that the loop doesn't read it as an option. Whatever follows
            // is taken as the number: "--count --moving" fails in ReadCount.
            if (!ReadCount(arguments[++i], options.count, error))
                return false;
        }
        else
        {
            error = FormatString("Unknown option '%s' (the stage options are --count N, --moving, --jobs, --plain, --audio-fixtures, --services, --depth-view and --steady).",
                argument.c_str()).c_str();
            return false;
        }
    }
    return true;
}

// Places wall and camera from the pile's size, with the ground's top at y 0 and its middle at x 0.
PhysicsStageLayout MakePhysicsStageLayout(int count)
{
    PhysicsStageLayout layout;
    layout.groundWidth = PileGroundWidth(count);
    layout.pileHeight = static_cast<float>(PileRows(count)) * kPilePitch;
    // The wall stands right of the pile's middle, above its top row.
    layout.wallX = 0.25f * layout.groundWidth;
    // This is the wall's centre; its lower edge is kShotClearance above the pile. For a pile 8
    // high, a clearance of 1 and a wall 4 high, the centre is at 8 + 1 + 2 = 11.
    layout.wallY = layout.pileHeight + kShotClearance + 0.5f * kShotWallHeight;
    // The whole pile and the wall in view with a metre to spare, on a portrait screen.
    const float height = layout.pileHeight + kShotClearance + kShotWallHeight;
    const float aspect = static_cast<float>(kStageViewWidth) / static_cast<float>(kStageViewHeight);
    layout.cameraY = 0.5f * height;
    // The size is half the view's height, so the half width needed is divided by the aspect to
    // compare the two. With height 12, ground 20 wide and aspect 0.5, the height needs 7 and the
    // width 11 / 0.5 = 22, so 22 is used.
    layout.cameraSize = std::max(0.5f * height + 1.0f, (0.5f * layout.groundWidth + 1.0f) / aspect);
    return layout;
}

DataFiles MakeSpritesData(SampleDataSession& session, const StageOptions& options)
{
    return MakeScriptedStageData(session, 0.0f, &FillSpritesScene, options, true);
}

DataFiles MakePhysicsData(SampleDataSession& session, const StageOptions& options)
{
    // Physics advances in fixed steps of a sixtieth of a second, whatever the frame rate.
    return MakeScriptedStageData(session, 1.0f / 60.0f, &FillPhysicsScene, options, false);
}
}
