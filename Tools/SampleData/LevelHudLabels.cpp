/*
 * Builds the text labels of the level's HUD as objects in a scene file, one label prefab in a
 * second file, and the resource paths by which prefabs are found. AddLevelHudLabels runs the
 * building steps in order and stops at the first that fails, while MapLevelResources is a separate
 * entry that works on the global managers' file. Objects are reached by local ID, so the distance
 * label, the speed buttons and the marker's skin part must exist in the scene file before the
 * labels are added. Every text goes through MakeLevelTextMesh, which fixes the ID layout the
 * script components are placed after.
 */
#include "Tools/SampleData/LevelHudLabels.h"

#include <string>

#include "Game/Framework/HudTexts.h"
#include "Game/Framework/LevelLabels.h"
#include "Game/Framework/Skins.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Game/Stages/LevelNumberFeed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/TextComponents/TextMesh.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelDistanceLabel.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelSkins.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Local IDs in the scene, each object with its transform at + 1 and its components from + 2.
constexpr int64_t kGroupID = kLevelHudLabelsLocalID;
constexpr int64_t kNameLabelID = kLevelHudLabelsLocalID + 10;
constexpr int64_t kGoalLabelID = kLevelHudLabelsLocalID + 20;
// After the labels it refers to: a file's objects load in local-ID order.
constexpr int64_t kUpdaterID = kLevelHudLabelsLocalID + 30;
// The level number beside the name: its label at + 4, the feed that sets it at + 5, its logger at + 6.
constexpr int64_t kNumberLabelID = kLevelHudLabelsLocalID + 40;
// The speed labels take IDs from here in steps of 10 and the skin selector sits at + 200, so ten
// labels fit (+ 100 to + 190); an eleventh would land on the selector's ID.
constexpr int64_t kSpeedLabelsID = kLevelHudLabelsLocalID + 100;
constexpr int64_t kSkinSelectorID = kLevelHudLabelsLocalID + 200;
// The distance label's script component.
constexpr int64_t kDistanceScriptID = kLevelDistanceLabelLocalID + 6;
// Drawn over the level's sprites and buttons.
constexpr int16_t kHudLabelOrder = 110;

// Casts the managed instance behind a script reference to its class. The cast is checked at run
// time, so a failed add or an instance of another class gives null, which callers test before
// setting fields.
template<class T>
T* HudInstance(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// For components that are native objects, such as a text mesh: takes the object's scripting
// wrapper and casts it to T. Instances that come straight from LevelScripts::Add don't need it.
template<class T>
zorbel::Ref<T> HudWrapper(Object* object)
{
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(object))));
}

GameObject* HudText(SampleFileBuilder& file, int64_t localID, const char* name, GameObject* parent, float x, float y,
    float characterSize, const char* text)
{
    return MakeLevelTextMesh(file, localID, name, parent, x, y, characterSize, text, kHudLabelOrder);
}

// "Level " and the running level's number on the map, set as each level starts; empty before the first.
bool AddLevelNumberLabel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& group)
{
    GameObject* object = HudText(file, kNumberLabelID, "LevelNumberLabel", &group, kLevelNumberLabelX, kLevelNameLabelY,
        kLevelHudLabelCharacterSize, "");
    if (object == nullptr)
        return false;
    // The scripts start at + 4 because the object, its transform, the text mesh and the renderer
    // already take + 0 to + 3.
    auto* label = HudInstance<Game::NumberLabel>(scripts.Add(*object, kNumberLabelID + 4, Game::NumberLabel::StaticClass()));
    auto* feed = HudInstance<Game::LevelNumberFeed>(scripts.Add(*object, kNumberLabelID + 5, Game::LevelNumberFeed::StaticClass()));
    auto* logger = HudInstance<Game::LevelEventLogger>(scripts.Add(*object, kNumberLabelID + 6, Game::LevelEventLogger::StaticClass()));
    if (label == nullptr || feed == nullptr || logger == nullptr)
        return false;
    label->prefix = Managed::System::String::FromUtf8(kLevelNumberPrefix);
    feed->label = zorbel::Ref<Game::NumberLabel>(label);
    logger->poseFrames = LevelPoseFrames();
    // The text mesh is looked up by its ID, + 2 in MakeLevelTextMesh's layout; changing that
    // layout means changing this lookup too.
    logger->textMesh = HudWrapper<Managed::OrvanEngine::TextMesh>(InstanceIdToObject(file.InstanceIDOf(kNumberLabelID + 2)));
    return !zorbel::IsNull(logger->textMesh);
}

bool AddLabelGroup(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root)
{
    // A null from any step here carries on down the chain: without the group there is no name
    // label, and without the name label no goal label. The one test of goal below therefore covers
    // all three.
    GameObject* group = MakeLevelObject(file, kGroupID, "LevelLabels", kUntagged, &root);
    GameObject* name = group != nullptr ? HudText(file, kNameLabelID, "LevelNameLabel", group, kLevelNameLabelX, kLevelNameLabelY,
                                               kLevelHudLabelCharacterSize, "") : nullptr;
    GameObject* goal = name != nullptr ? HudText(file, kGoalLabelID, "LevelGoalLabel", group, kLevelNameLabelX, kLevelGoalLabelY,
                                             kLevelHudLabelCharacterSize, "") : nullptr;
    // The distance label isn't made here, only looked up, so it has to be in the file already;
    // otherwise the whole group counts as failed.
    auto* distance = dynamic_cast<MonoBehaviour*>(InstanceIdToObject(file.InstanceIDOf(kDistanceScriptID)));
    if (goal == nullptr || distance == nullptr)
        return false;
    auto* nameLabel = HudInstance<Game::LevelNameLabel>(scripts.Add(*name, kNameLabelID + 4, Game::LevelNameLabel::StaticClass()));
    auto* goalLabel = HudInstance<Game::LevelGoalTextLabel>(scripts.Add(*goal, kGoalLabelID + 4, Game::LevelGoalTextLabel::StaticClass()));
    // The updater sits on the group object itself rather than on a label, and holds references to
    // the name, goal and distance labels.
    auto* updater = HudInstance<Game::LevelLabelUpdater>(scripts.Add(*group, kUpdaterID, Game::LevelLabelUpdater::StaticClass()));
    if (nameLabel == nullptr || goalLabel == nullptr || updater == nullptr)
        return false;
    updater->zoomValue = kLevelHudZoom;
    updater->labelA = zorbel::Ref<Game::TextLabel>(nameLabel);
    updater->labelB = zorbel::Ref<Game::TextLabel>(goalLabel);
    updater->distanceLabel = HudWrapper<Game::TaggedDistanceLabel>(distance);
    return !zorbel::IsNull(updater->distanceLabel) && AddLevelNumberLabel(file, scripts, *group);
}

// Puts one text on each listed speed button, as a child of the button, so the offset is relative
// to the button and the label moves with it.
bool AddSpeedLabels(SampleFileBuilder& file)
{
    int64_t localID = kSpeedLabelsID;
    for (const LevelSpeedLabel& speed : kLevelSpeedLabels)
    {
        // Finds the button by its place in the row: index 3 gives 2310 + 10 * 3 = 2340. The flow
        // objects must have been added first.
        auto* button = dynamic_cast<GameObject*>(InstanceIdToObject(
            file.InstanceIDOf(kLevelFlowFirstButtonLocalID + kLevelFlowButtonIDStep * speed.buttonIndex)));
        const std::string name = std::string("SpeedLabel") + speed.text;
        if (button == nullptr ||
            HudText(file, localID, name.c_str(), button, 0.0f, kLevelSpeedLabelOffsetY, kLevelSpeedLabelCharacterSize, speed.text) == nullptr)
            return false;
        // Each label uses four IDs (object, transform, mesh, renderer), so a step of 10 keeps
        // neighbours apart.
        localID += 10;
    }
    return true;
}

// The map's markers pick their skin by their level's kind.
bool AddMarkerSkinSelector(LevelScripts& scripts, SampleFileBuilder& file)
{
    auto* skin = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelMarkerSkinLocalID)));
    return skin != nullptr && scripts.Add(*skin, kSkinSelectorID, Game::SkinSelectorButton::StaticClass());
}

// The markers' number label: a text mesh put on the labels' sorting layer, in the prefabs' file.
bool AddLabelPrefab(SampleFileBuilder& prefabs)
{
    // The prefab lives in another file than the scene, so it needs a LevelScripts of its own; the
    // caller's one adds to the scene.
    LevelScripts scripts(prefabs, kLevelLabelPrefabAssetLocalID);
    // No parent: the label is the root of its prefab.
    GameObject* label = HudText(prefabs, kLevelLabelPrefabLocalID, "Label", nullptr, 0.0f, 0.0f, kLevelSpeedLabelCharacterSize, "");
    if (label == nullptr || !scripts.Add(*label, kLevelLabelPrefabLocalID + 4, Game::SortedTextLabel::StaticClass()))
        return false;
    auto* logger = HudInstance<Game::LevelEventLogger>(scripts.Add(*label, kLevelLabelPrefabLocalID + 5, Game::LevelEventLogger::StaticClass()));
    if (logger == nullptr)
        return false;
    logger->poseFrames = LevelPoseFrames();
    logger->textMesh = HudWrapper<Managed::OrvanEngine::TextMesh>(InstanceIdToObject(prefabs.InstanceIDOf(kLevelLabelPrefabLocalID + 2)));
    return !zorbel::IsNull(logger->textMesh);
}

// Lowers ASCII letters only; digits, slashes and the bytes of other characters stay as they are,
// so "Skins/Box1" becomes "skins/box1".
std::string LowerCaseResourcePath(const std::string& path)
{
    std::string key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}
}

// A text mesh with its renderer on a new object at (x, y) under parent: the built-in font, centred.
GameObject* MakeLevelTextMesh(SampleFileBuilder& file, int64_t localID, const char* name, GameObject* parent, float x, float y,
    float characterSize, const char* text, int16_t order)
{
    // The IDs are fixed: mesh at + 2, renderer at + 3. Each creation depends on the one before, so
    // testing the renderer alone is enough to know that all three exist.
    GameObject* object = MakeLevelObject(file, localID, name, kUntagged, parent);
    auto* mesh = object != nullptr ? file.Create<TextRenderingPrivate::TextMesh>(localID + 2) : nullptr;
    auto* renderer = mesh != nullptr ? file.Create<MeshRenderer>(localID + 3) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    object->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    // Reset comes before the assignments, since it puts the defaults back and would undo them if
    // called later; the same holds for the renderer below.
    mesh->Reset();
    mesh->m_Text = text;
    mesh->m_Anchor = TextRendering::kTextAnchorMiddleCenter;
    mesh->m_Alignment = TextRendering::kLineAlignmentCenter;
    mesh->m_CharacterSize = characterSize;
    mesh->m_FontSize = 40;
    renderer->Reset();
    // One empty slot: the text mesh fills it with its font's material.
    renderer->SetMaterialCount(1);
    renderer->SetSortingOrder(order);
    object->AppendComponentNoAwake(*renderer);
    object->AppendComponentNoAwake(*mesh);
    return object;
}

// Returns false and logs one error if any step fails. Later steps are then skipped, but objects
// already made stay in their files.
bool AddLevelHudLabels(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, SampleFileBuilder& prefabs)
{
    const bool made = AddLabelGroup(file, scripts, root) && AddSpeedLabels(file) && AddMarkerSkinSelector(scripts, file) &&
        AddLabelPrefab(prefabs);
    if (!made)
        ErrorString("The level's HUD labels could not be made");
    return made;
}

void MapLevelResources(SampleFileBuilder& managers)
{
    // Local IDs in the managers' file are one above the manager's index, hence the + 1.
    auto* resources = dynamic_cast<ResourceManager*>(InstanceIdToObject(managers.InstanceIDOf(kResourceManagerIndex + 1)));
    if (resources == nullptr)
    {
        ErrorString("The level's resources need the resource manager of the global managers.");
        return;
    }
    // Registers a lower-case path for the object with that local ID in the level prefab file; the
    // instance ID comes from the session's manager, not from the managers' file being built.
    auto map = [&](const std::string& path, int64_t localID) {
        resources->AddResource(core::string(LowerCaseResourcePath(path).c_str()),
            managers.Session().Manager().GetInstanceIDFromPathAndFileID(kLevelPrefabFileName, localID));
    };
    map(std::string(Game::ResourcePaths::LabelPrefab), kLevelLabelPrefabLocalID);
    // Skin prefabs are matched by position, not by name: the n-th entry of kLevelSkins, counted
    // from 0, maps to the first ID plus n steps, so the prefabs must be laid out in the table's
    // order.
    int64_t skinID = kLevelSkinPrefabLocalID;
    for (const LevelSkin& skin : kLevelSkins)
    {
        map(std::string(Game::ResourcePaths::BasePathC) + "/" + skin.name, skinID);
        skinID += kLevelSkinPrefabIDStep;
    }
}
}
