#include "Tools/SampleData/MeasureStages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "Game/Stages/StageFrameStats.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/PileLayout.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Local IDs: the script asset from 1, the camera, the root with its script, the ground, then each sprite or box in
// a slot of its own.
constexpr int64_t kStageCameraLocalID = 100;
constexpr int64_t kStageRootLocalID = 200;
constexpr int64_t kStageGroundLocalID = 300;
constexpr int64_t kStageFirstItemLocalID = 1000;
constexpr int64_t kStageItemSlot = 8;
constexpr float kStageCameraZ = -10.0f;

bool ReadCount(const std::string& text, int& count, std::string& error)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc() || last != end || value < kMinStageCount || value > kMaxStageCount)
    {
        error = FormatString("--count must be a whole number from %d to %d, not '%s'.", kMinStageCount, kMaxStageCount,
            text.c_str()).c_str();
        return false;
    }
    count = value;
    return true;
}

GameObject* AddStageCamera(SampleFileBuilder& file, float x, float y, float size)
{
    GameObject* camera = MakeLevelObject(file, kStageCameraLocalID, "Main Camera", kMainCameraTag, nullptr);
    Camera* view = camera != nullptr ? file.Create<Camera>(kStageCameraLocalID + 2) : nullptr;
    if (view == nullptr)
        return nullptr;
    camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, kStageCameraZ));
    FillMainCamera(*view);
    view->SetOrthographicSize(size);
    camera->AppendComponentNoAwake(*view);
    return camera;
}

// The root whose children the stage's script counts or moves.
GameObject* AddStageRoot(SampleFileBuilder& file, const char* name, const char* stage, bool moving, bool countSleepers)
{
    GameObject* root = MakeLevelObject(file, kStageRootLocalID, name, kUntagged, nullptr);
    if (root == nullptr)
        return nullptr;
    LevelScripts scripts(file);
    ScriptingObjectRef instance = scripts.Add(*root, kStageRootLocalID + 2, Game::StageFrameStats::StaticClass());
    auto* stats = dynamic_cast<Game::StageFrameStats*>(static_cast<Managed::System::Object*>(instance));
    if (stats == nullptr)
    {
        ErrorString("The stage's frame script could not be made.");
        return nullptr;
    }
    stats->stage = Managed::System::String::FromUtf8(stage);
    stats->moving = moving;
    stats->countSleepers = countSleepers;
    return root;
}

// A child of root at slot `index` placed at (x, y), scaled, drawing the sample sprite; null when it could not be made.
GameObject* AddSpriteItem(SampleFileBuilder& file, GameObject& root, int index, const char* name, float x, float y,
    Vector3f scale)
{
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

void FillPhysicsScene(SampleFileBuilder& file, const StageOptions& options)
{
    // The whole pile in view with a metre to spare, on a portrait screen.
    const float width = PileGroundWidth(options.count);
    const float height = static_cast<float>(PileRows(options.count)) * kPilePitch;
    const float aspect = static_cast<float>(kStageViewWidth) / static_cast<float>(kStageViewHeight);
    const float size = std::max(0.5f * height + 1.0f, (0.5f * width + 1.0f) / aspect);
    if (AddStageCamera(file, 0.0f, 0.5f * height, size) == nullptr)
        return;
    GameObject* ground = MakeLevelObject(file, kStageGroundLocalID, "Ground", kUntagged, nullptr);
    BoxCollider2D* groundBox = ground != nullptr ? file.Create<BoxCollider2D>(kStageGroundLocalID + 2) : nullptr;
    SpriteRenderer* groundSprite = groundBox != nullptr ? file.Create<SpriteRenderer>(kStageGroundLocalID + 3) : nullptr;
    if (groundSprite == nullptr)
        return;
    // A unit box scaled to the ground: the collider's default unit size follows the scale.
    Transform* groundTransform = ground->GetTransformPtr<Transform>();
    groundTransform->SetLocalPosition(Vector3f(0.0f, -0.5f * kPileGroundThickness, 0.0f));
    groundTransform->SetLocalScale(Vector3f(width, kPileGroundThickness, 1.0f));
    ground->AppendComponentNoAwake(*groundBox);
    FillSampleSpriteRenderer(file, *ground, *groundSprite);

    GameObject* root = AddStageRoot(file, "Boxes", "physics", false, true);
    if (root == nullptr)
        return;
    for (int i = 0; i < options.count; ++i)
    {
        const PileSpot spot = PileBoxSpot(i, options.count);
        GameObject* box = AddSpriteItem(file, *root, i, "Box", spot.x, spot.y, Vector3f(kPileBoxSize, kPileBoxSize, 1.0f));
        const int64_t localID = kStageFirstItemLocalID + kStageItemSlot * i;
        Rigidbody2D* body = box != nullptr ? file.Create<Rigidbody2D>(localID + 3) : nullptr;
        BoxCollider2D* collider = body != nullptr ? file.Create<BoxCollider2D>(localID + 4) : nullptr;
        if (collider == nullptr)
            return;
        box->AppendComponentNoAwake(*body);
        box->AppendComponentNoAwake(*collider);
    }
}

DataFiles MakeScriptedStageData(SampleDataSession& session, float fixedTimestep,
    void (*fill)(SampleFileBuilder&, const StageOptions&), const StageOptions& options)
{
    BootDataVariation variation;
    variation.spriteShaders = true;
    variation.fixedTimestep = fixedTimestep;
    std::optional<LevelScripting> scripting;
    variation.fillFirstScene = [&scripting, fill, &options](SampleFileBuilder& file) {
        // Made after the global managers' file, whose own stored scripting manager would take its place.
        scripting.emplace();
        if (scripting->Ready())
            fill(file, options);
        else
            ErrorString("The stage's script needs the managed runtime, which did not start.");
    };
    return MakeBootData(session, variation);
}
}

bool ParseStageOptions(const std::vector<std::string>& arguments, StageOptions& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--moving")
            options.moving = true;
        else if (argument.rfind("--count=", 0) == 0)
        {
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
            if (!ReadCount(arguments[++i], options.count, error))
                return false;
        }
        else
        {
            error = FormatString("Unknown option '%s' (the stage options are --count N and --moving).",
                argument.c_str()).c_str();
            return false;
        }
    }
    return true;
}

DataFiles MakeSpritesData(SampleDataSession& session, const StageOptions& options)
{
    return MakeScriptedStageData(session, 0.0f, &FillSpritesScene, options);
}

DataFiles MakePhysicsData(SampleDataSession& session, const StageOptions& options)
{
    return MakeScriptedStageData(session, 1.0f / 60.0f, &FillPhysicsScene, options);
}
}
