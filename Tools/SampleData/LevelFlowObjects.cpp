/*
 * Builds the scene objects of the level flow, from director, levels, intro, loader and map to the
 * tap buttons, and writes the data that goes with them: touch and app events for the input script,
 * and JSON level files. AddLevelFlowObjects gives objects fixed local IDs and hands script
 * components rising IDs from one shared counter, so the order of its calls decides each script's
 * ID and which scripts may refer to which. The controller it returns is later joined to the board
 * by LinkLevelFlowToBoard. The tap lines compute their points from the same layout constants that
 * place the buttons.
 */
#include "Tools/SampleData/LevelFlowObjects.h"

#include <cstdio>

#include "Game/Board/BoardPiece.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/IntroOverlay.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/LevelFileScreen.h"
#include "Game/Flow/LevelFlowLogger.h"
#include "Game/Flow/LevelGoal.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Flow/SpeedControls.h"
#include "Game/Framework/AdsManager.h"
#include "Game/Framework/LocalNotificationScheduler.h"
#include "Game/Framework/SocialShare.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/MapNodeTap.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Game/Mechanics/TapScripts.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Animation/Animation.h"
#include "Tools/SampleData/LevelClips.h"
#include "Tools/SampleData/LevelDistanceLabel.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelSprites.h"

namespace orvan::sample
{
namespace
{
// Local IDs of the flow's objects, each with its transform at + 1 and its components from + 2.
constexpr int64_t kDirectorID = kLevelFlowLocalID;
constexpr int64_t kEditorLevelID = kLevelFlowLocalID + 20;
constexpr int64_t kEditorBoardChildID = kLevelFlowLocalID + 30;
constexpr int64_t kEditorPanelChildID = kLevelFlowLocalID + 33;
constexpr int64_t kMapManagerID = kLevelFlowLocalID + 40;
constexpr int64_t kMapContainerID = kLevelFlowLocalID + 50;
constexpr int64_t kLoaderID = kLevelFlowLocalID + 60;
constexpr int64_t kIntroID = kLevelFlowLocalID + 70;
constexpr int64_t kIntroPanelID = kLevelIntroPanelLocalID;
constexpr int64_t kIntroMarkerID = kLevelFlowLocalID + 90;
constexpr int64_t kIntroPanelAnimationSlot = 7;
// The panel's holder, high in the intro's view, where the panel slides in without covering the level's bodies.
constexpr int64_t kIntroPanelHolderID = kLevelFlowLocalID + 96;
constexpr float kIntroPanelHolderX = 1.5f;
constexpr float kIntroPanelHolderY = 5.0f;
constexpr int64_t kPrefabsID = kLevelFlowLocalID + 100;
constexpr int64_t kMarkerPrefabID = kLevelFlowLocalID + 110;
constexpr int64_t kMarkerTapID = kLevelFlowLocalID + 114;
// Four parts ten apart, at + 120 to + 150, so the title can start at + 160.
constexpr int64_t kMarkerPartsID = kLevelFlowLocalID + 120;
constexpr int64_t kTitleID = kLevelFlowLocalID + 160;
constexpr int64_t kPlayID = kLevelFlowLocalID + 170;
// The delayed mover under the root, with its carrier and, among the prefabs, the object it attaches.
constexpr int64_t kMoverID = kLevelFlowLocalID + 185;
constexpr int64_t kMoverCarrierID = kLevelFlowLocalID + 188;
constexpr int64_t kMoverPrefabID = kLevelFlowLocalID + 191;
constexpr int64_t kNotificationsID = kLevelFlowLocalID + 195;
constexpr int64_t kLevelID = kLevelFlowLocalID + 200;
constexpr int64_t kBoardChildID = kLevelFlowLocalID + 220;
constexpr int64_t kPanelChildID = kLevelFlowLocalID + 230;
constexpr int64_t kGoalID = kLevelGoalLocalID;
constexpr int64_t kSlowZoneID = kLevelFlowLocalID + 250;
constexpr int64_t kPauseZoneID = kLevelPauseZoneLocalID;
constexpr int64_t kPieceID = kLevelFlowLocalID + 270;
constexpr int64_t kFloorID = kLevelFlowLocalID + 280;
// The level's start object, on the ground under the box's start.
constexpr int64_t kStartPointID = kLevelFlowLocalID + 290;
constexpr int64_t kButtonsID = kLevelFlowLocalID + 300;
// Below the row, left: the next level's button, tapped only by the player test that plays on to the next level.
constexpr int64_t kNextButtonID = kButtonsID + 90;
// The header names these two IDs for use elsewhere, and the build stops if the layout here drifts
// from them. The skin is the third part, index 2, so its ID is the parts' base plus 2 times 10.
static_assert(kLevelMarkerSkinLocalID == kMarkerPartsID + 20 && kLevelFlowFirstButtonLocalID == kButtonsID + 10);

// The buttons in their row, left to right: the engine message each one's tap sends from the game root down.
struct FlowButton
{
    const char* name;
    const char* message;
    // The press falls on this frame and the release two frames later, so the taps from 112 to 142,
    // six frames apart, never overlap.
    uint64_t tapFrame;
};
// The order of the entries matters in several places: it sets a button's position in the row, its
// local ID, its look and the finger number of its tap. An entry put in the middle shifts all of
// these for the ones after it, and kSpeedSixButton has to be moved by hand.
constexpr FlowButton kFlowButtons[] = {
    {"IntroCloseButton", "Close", kLevelIntroCloseFrame},
    {"Speed2Button", "SetSpeed2", 112},
    {"Speed4Button", "SetSpeed4", 118},
    {"Speed6Button", "SetSpeed6", 124},
    {"Speed1Button", "SetSpeed1", 130},
    {"RestartButton", "Restart", 136},
    {"ShowButton", "ShowLevel", 142},
};
// Index into the table above: the close button is 0, and speeds 2, 4 and 6 follow at 1, 2 and 3.
constexpr size_t kSpeedSixButton = 3;

// A one-finger tap at window points: down on the frame, up two frames later.
std::string PointTapLines(uint64_t frame, int finger, double px, double py)
{
    std::string lines;
    for (const auto& [at, phase] : {std::pair{frame, "began"}, std::pair{frame + 2, "ended"}})
    {
        char text[160];
        std::snprintf(text, sizeof text,
            "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":%d,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
            static_cast<unsigned long long>(at), finger, phase, px, py);
        lines += text;
    }
    return lines;
}

// Window points of the row's button at that index, through the camera zoomed in to size 8 over the 375 by 667
// point screen (the spread's zoom, which the input script's button taps come after).
std::pair<double, double> FlowButtonPoints(size_t index)
{
    // An orthographic size is half the view's height, so size 8 shows 16 units over 667 points, or
    // 41.6875 points to a unit.
    const double pointsPerUnit = 667.0 / 16.0;
    float x = kLevelButtonFirstX;    // stepped as the row is laid out, so the points match its buttons to the bit
    for (size_t i = 0; i < index; ++i)
        x += kLevelButtonStep;
    // The camera's centre falls on 187.5, 333.5. Window y counts down from the top, so a button
    // above the centre gets a smaller y than 333.5.
    return {375.0 / 2.0 + x * pointsPerUnit, 667.0 / 2.0 - kLevelButtonY * pointsPerUnit};
}

// Script components come after every object of the flow: a file's objects load in local-ID order, and a script
// field may only name an object that is already loaded.
struct FlowScriptIDs
{
    // The fixed IDs in this file's list reach + 390 for the next button, with its components just
    // above. Starting at + 800 leaves room for more objects while scripts still load after them.
    int64_t next = kLevelFlowLocalID + 800;
    // The first call gives + 800, the next + 801. An ID is used up even when the component cannot
    // be made, so a failure does not move the IDs of later scripts.
    int64_t Next() { return next++; }
};

// Null for a null reference or an instance of another class, which lets callers declare the result
// inside an if and skip the field settings.
template<class T>
T* FlowInstance(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// The callers test their pointer before they come here, so a field whose object could not be made
// is left as its script set it.
zorbel::Ref<Managed::OrvanEngine::GameObject> FlowWrapped(GameObject* object)
{
    return zorbel::As<Managed::OrvanEngine::GameObject>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(object))));
}

template<class T>
zorbel::Ref<T> FlowWrappedComponent(Orvan::Component* component)
{
    return zorbel::As<T>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(component))));
}

// The position is relative to the parent, or to the scene when parent is null. MakeLevelObject
// also takes localID + 1 for the transform, so a caller's components may start at localID + 2.
GameObject* FlowObject(SampleFileBuilder& file, int64_t localID, const char* name, GameObject* parent, float x, float y)
{
    GameObject* go = MakeLevelObject(file, localID, name, kUntagged, parent);
    if (go != nullptr)
        go->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    return go;
}

// A trigger reports what enters it but stops nothing, while a solid collider blocks bodies. The
// size or radius is left as created, and callers that need another set it on the result.
template<class C>
C* AddFlowCollider(SampleFileBuilder& file, GameObject& go, int64_t localID, bool trigger)
{
    C* collider = file.Create<C>(localID);
    if (collider == nullptr)
        return nullptr;
    collider->SetIsTrigger(trigger);
    go.AppendComponentNoAwake(*collider);
    return collider;
}

// The intro panel slides and fades in by its legacy clip when the intro shows it.
void AddIntroPanelAnimation(SampleFileBuilder& file, GameObject& panel)
{
    Animation* animation = file.Create<Animation>(kIntroPanelID + kIntroPanelAnimationSlot);
    if (animation == nullptr)
        return;
    animation->Reset();
    // Automatic play uses the default clip, so the panel starts with the way in. The out clip is
    // only listed, to be there when a script asks for it.
    animation->SetDefaultClip(file.InstanceIDOf(kLevelClipsLocalID + kPanelInClipSlot));
    dynamic_array<int32_t> clips(kMemAnimation);
    clips.push_back(file.InstanceIDOf(kLevelClipsLocalID + kPanelInClipSlot));
    clips.push_back(file.InstanceIDOf(kLevelClipsLocalID + kPanelOutClipSlot));
    animation->SetClips(clips);
    // The panel is stored inactive, so automatic play does not begin at load but when the panel is
    // activated.
    animation->SetPlayAutomatically(true);
    panel.AppendComponentNoAwake(*animation);
}

// The role tells one logger class which object it sits on. mapFrame stays 0 except on the
// director, whose logger gets kLevelMapFrame.
ScriptingObjectRef AddFlowLogger(LevelScripts& scripts, FlowScriptIDs& ids, GameObject& go, int32_t role, int32_t mapFrame = 0)
{
    ScriptingObjectRef ref = scripts.Add(go, ids.Next(), Game::LevelFlowLogger::StaticClass());
    if (auto* logger = FlowInstance<Game::LevelFlowLogger>(ref))
    {
        logger->role = role;
        logger->mapFrame = mapFrame;
    }
    return ref;
}

// A trigger zone of the level, as wide and high as its look, with its script.
GameObject* FlowZone(SampleFileBuilder& file, LevelScripts& scripts, FlowScriptIDs& ids, LevelSprites& sprites, int64_t localID,
    const char* name, GameObject& level, float y, const LevelSpriteLook& look, const zorbel::Class& klass, ScriptingObjectRef* script)
{
    GameObject* zone = FlowObject(file, localID, name, &level, 0.0f, y);
    if (zone == nullptr)
        return nullptr;
    // Zones must not stop the falling piece, so the box is a trigger; its size comes from the
    // look, which keeps the drawn area and the sensitive area the same.
    if (BoxCollider2D* box = AddFlowCollider<BoxCollider2D>(file, *zone, localID + 2, true))
        box->SetSize(Vector2f(look.width, look.height));
    sprites.Draw(file, *zone, localID + kLevelSpriteSlot, name, look, kLevelZoneOrder);
    *script = scripts.Add(*zone, ids.Next(), klass);
    return zone;
}

// The built-in level, stored inactive: the director activates it when it starts it.
GameObject* AddFlowBuiltInLevel(SampleFileBuilder& file, LevelScripts& scripts, FlowScriptIDs& ids, GameObject& root, LevelSprites& sprites)
{
    // What hangs below is placed relative to this point, so moving kLevelPlayX or kLevelPlayY
    // moves the whole level, zones, floor and piece together.
    GameObject* level = FlowObject(file, kLevelID, "LevelFirst", &root, kLevelPlayX, kLevelPlayY);
    if (level == nullptr)
        return nullptr;
    level->SetIsActiveInternal(false);
    if (auto* progress = FlowInstance<Game::LevelProgressController>(
            scripts.Add(*level, ids.Next(), Game::LevelProgressController::StaticClass())))
    {
        progress->levelName = Managed::System::String::FromUtf8(Game::GameConstants::FirstLevelName);
        progress->levelNumber = 1;
        progress->cameraSize = 300;
        progress->firstCell = 40;
        progress->textA = Managed::System::String::FromUtf8(kLevelGoalTexts[0]);
        // Both fields refer to the same string object; no second string is made.
        progress->textACopy = progress->textA;
    }
    scripts.Add(*level, ids.Next(), Game::LevelElementRules::StaticClass());
    AddFlowLogger(scripts, ids, *level, Game::LevelFlowLogger::LevelRole);
    FlowObject(file, kBoardChildID, Game::FlowText::BoardChildName, level, 0.0f, 0.0f);
    FlowObject(file, kPanelChildID, Game::FlowText::PanelChildName, level, 0.0f, 0.0f);

    // From the piece down: the slow zone, the one-time pause, then the goal.
    ScriptingObjectRef script = nullptr;
    // The y values are local to the level: 1.0 for the slow zone, -0.5 for the pause zone, then
    // kLevelGoalY. The one script variable is reused, so each zone's fields are set before the
    // next zone is made.
    FlowZone(file, scripts, ids, sprites, kSlowZoneID, "SlowZone", *level, 1.0f, looks::kSlowZone, Game::TimeScaleSwitch::StaticClass(), &script);
    if (auto* zone = FlowInstance<Game::TimeScaleSwitch>(script))
        zone->playerOnly = true;
    FlowZone(file, scripts, ids, sprites, kPauseZoneID, "PauseZone", *level, -0.5f, looks::kPauseZone, Game::TimeScaleTrigger::StaticClass(), &script);
    if (auto* pause = FlowInstance<Game::TimeScaleTrigger>(script))
        pause->playerOnly = true;
    if (GameObject* goal = FlowZone(file, scripts, ids, sprites, kGoalID, "Goal", *level, kLevelGoalY, looks::kGoal, Game::LevelGoal::StaticClass(), &script))
        scripts.Add(*goal, ids.Next(), Game::LevelEventLogger::StaticClass());
    // A floor inside the goal, so the piece comes to rest there.
    if (GameObject* floor = FlowObject(file, kFloorID, "GoalFloor", level, 0.0f, -2.6f))
    {
        // Solid, unlike the zones: as a trigger it would let the piece fall on through the goal.
        if (BoxCollider2D* box = AddFlowCollider<BoxCollider2D>(file, *floor, kFloorID + 2, false))
            box->SetSize(Vector2f(looks::kGoalFloor.width, looks::kGoalFloor.height));
        sprites.Draw(file, *floor, kFloorID + kLevelSpriteSlot, "GoalFloor", looks::kGoalFloor, kLevelGroundOrder);
    }

    // The start point's constants are scene positions, but FlowObject places things relative to
    // the parent, so the level's own position is taken off first.
    if (GameObject* start = FlowObject(file, kStartPointID, Game::FlowText::StartObjectName, level, kLevelStartPointX - kLevelPlayX,
            kLevelStartPointY - kLevelPlayY))
        start->SetTag(LevelUserTag(Game::FlowText::StartObjectName));

    if (GameObject* piece = FlowObject(file, kPieceID, "PlayerPiece", level, 0.0f, kLevelPieceStartY))
    {
        sprites.Draw(file, *piece, kPieceID + kLevelSpriteSlot, "PlayerPiece", looks::kPlayerPiece, kLevelBodyOrder);
        piece->SetTag(LevelUserTag(Game::GameText::PieceTag));
        // The body takes the lower ID, + 2, and the circle + 3, so the body is loaded when its
        // collider is. Without a body the piece would not fall at all.
        if (Rigidbody2D* body = file.Create<Rigidbody2D>(kPieceID + 2))
            piece->AppendComponentNoAwake(*body);
        if (CircleCollider2D* circle = AddFlowCollider<CircleCollider2D>(file, *piece, kPieceID + 3, false))
            circle->SetRadius(0.3f);
        if (auto* board = FlowInstance<Game::BoardPiece>(scripts.Add(*piece, ids.Next(), Game::BoardPiece::StaticClass())))
            board->kind = 5;
        // Its poses at the captured frames, on its way to the goal.
        if (auto* logger = FlowInstance<Game::LevelEventLogger>(scripts.Add(*piece, ids.Next(), Game::LevelEventLogger::StaticClass())))
            logger->poseFrames = LevelPoseFrames();
        // The label wants the start in world space, so the level's position and the piece's local
        // start are added up; the piece's local x is 0. The label has its own ID range and takes
        // nothing from the shared counter.
        AddLevelDistanceLabel(file, scripts, *piece, Vector3f(kLevelPlayX, kLevelPlayY + kLevelPieceStartY, 0.0f));
    }
    return level;
}

// The marker prefab: an object spawner with its circle and its four parts, kept under an inactive holder.
GameObject* AddFlowMarkerPrefab(SampleFileBuilder& file, LevelScripts& scripts, FlowScriptIDs& ids, GameObject& prefabs)
{
    // The prefab itself stays active and only its holder is inactive. It therefore does not run
    // where it is stored, while a copy placed under an active parent is active at once.
    GameObject* prefab = FlowObject(file, kMarkerPrefabID, "LevelMarker", &prefabs, 0.0f, 0.0f);
    if (prefab == nullptr)
        return nullptr;
    CircleCollider2D* area = AddFlowCollider<CircleCollider2D>(file, *prefab, kMarkerPrefabID + 2, true);
    if (area != nullptr)
        area->SetRadius(0.5f);
    auto* node = FlowInstance<Game::ObjectSpawner>(scripts.Add(*prefab, ids.Next(), Game::ObjectSpawner::StaticClass()));
    // The bare prefab is still returned, so the map manager can be linked to it, but without the
    // tap child and the four parts.
    if (node == nullptr || area == nullptr)
        return prefab;
    node->area = FlowWrappedComponent<Managed::OrvanEngine::CircleCollider2D>(area);
    // The node's tap script, on a child with its own circle.
    if (GameObject* tap = FlowObject(file, kMarkerTapID, "NodeTap", prefab, 0.0f, 0.0f))
    {
        if (CircleCollider2D* circle = AddFlowCollider<CircleCollider2D>(file, *tap, kMarkerTapID + 2, true))
            circle->SetRadius(0.5f);
        scripts.Add(*tap, ids.Next(), Game::TapBehaviourG::StaticClass());
    }
    const char* partNames[] = {"Marker", "Cover", "Skin", "Badge"};
    // Names and field addresses are paired by index, which also gives the local ID: index 2 is
    // "Skin", goes into skinObject and sits at + 140. Both arrays must be changed together.
    zorbel::Ref<Managed::OrvanEngine::GameObject>* parts[] = {&node->marker, &node->cover, &node->skinObject, &node->badge};
    for (int i = 0; i < 4; ++i)
        if (GameObject* part = FlowObject(file, kMarkerPartsID + 10 * i, partNames[i], prefab, 0.0f, 0.0f))
            *parts[i] = FlowWrapped(part);
    return prefab;
}

void AddFlowButtons(SampleFileBuilder& file, LevelScripts& scripts, FlowScriptIDs& ids, LevelSprites& sprites)
{
    // The row has no parent and stands at the origin, so a button's local position is also its
    // world position. FlowButtonPoints relies on this when it turns the layout into window points.
    GameObject* row = FlowObject(file, kButtonsID, "FlowButtons", nullptr, 0.0f, 0.0f);
    if (row == nullptr)
        return;
    int64_t localID = kLevelFlowFirstButtonLocalID;
    float x = kLevelButtonFirstX;
    int index = 0;
    for (const FlowButton& button : kFlowButtons)
    {
        if (GameObject* go = FlowObject(file, localID, button.name, row, x, kLevelButtonY))
        {
            // The box lets a touch find the button. Its size is not set here, so it does not
            // follow the button's look.
            AddFlowCollider<BoxCollider2D>(file, *go, localID + 2, false);
            sprites.Draw(file, *go, localID + kLevelSpriteSlot, button.name, LevelButtonLook(index), kLevelBodyOrder);
            if (auto* pulse = FlowInstance<Game::ScalePulse>(scripts.Add(*go, ids.Next(), Game::ScalePulse::StaticClass())))
                pulse->tapEventName = Managed::System::String::FromUtf8(button.message);
        }
        // ID, position and index advance even when a button could not be made, so the rest keep
        // the places that the tap lines expect.
        localID += kLevelFlowButtonIDStep;
        x += kLevelButtonStep;
        ++index;
    }
    // It shares the first button's x but has its own y below the row. After the loop index is 7,
    // the number of buttons in the table, so this one gets the look after theirs.
    if (GameObject* go = FlowObject(file, kNextButtonID, "NextButton", row, kLevelButtonFirstX, kLevelNextButtonY))
    {
        AddFlowCollider<BoxCollider2D>(file, *go, kNextButtonID + 2, false);
        sprites.Draw(file, *go, kNextButtonID + kLevelSpriteSlot, "NextButton", LevelButtonLook(index), kLevelBodyOrder);
        if (auto* pulse = FlowInstance<Game::ScalePulse>(scripts.Add(*go, ids.Next(), Game::ScalePulse::StaticClass())))
            pulse->tapEventName = Managed::System::String::FromUtf8(kNextLevelMessage);
    }
}

// A null string gives an empty file rather than a failure.
std::vector<uint8_t> TextBytes(zorbel::Ref<Managed::System::String> text)
{
    const std::string utf8 = text ? text->ToUtf8() : std::string();
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}
}

// Returns the editor level's progress controller, or null when it could not be made. Without the
// prefab holder nothing else is built; after that a missing object only leaves out what depends on
// it. New scripts belong at the end, since one added earlier shifts the IDs of those that follow.
Game::LevelProgressController* AddLevelFlowObjects(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, LevelSprites& sprites)
{
    // One counter serves the whole flow and is passed on by reference. A copy in a helper would
    // hand out the same IDs twice.
    FlowScriptIDs ids;
    GameObject* prefabs = FlowObject(file, kPrefabsID, "Prefabs", nullptr, 0.0f, 0.0f);
    if (prefabs == nullptr)
        return nullptr;
    prefabs->SetIsActiveInternal(false);
    GameObject* markerPrefab = AddFlowMarkerPrefab(file, scripts, ids, *prefabs);
    // Title and play are plain objects without scripts; the loader below is given them as its
    // prefabs.
    GameObject* title = FlowObject(file, kTitleID, "Title", prefabs, 0.0f, 0.0f);
    GameObject* play = FlowObject(file, kPlayID, "Play", prefabs, 0.0f, 0.0f);

    GameObject* level = AddFlowBuiltInLevel(file, scripts, ids, root, sprites);
    // The level a setup read from its file plays on.
    GameObject* editorLevel = FlowObject(file, kEditorLevelID, "EditorLevel", &root, kLevelFlowX, 20.0f);
    // Stays null when the editor level or its controller cannot be made, and LinkLevelFlowToBoard
    // accepts that.
    Game::LevelProgressController* editorProgress = nullptr;
    if (editorLevel != nullptr)
    {
        editorLevel->SetIsActiveInternal(false);
        editorProgress = FlowInstance<Game::LevelProgressController>(
            scripts.Add(*editorLevel, ids.Next(), Game::LevelProgressController::StaticClass()));
        scripts.Add(*editorLevel, ids.Next(), Game::LevelElementRules::StaticClass());
        FlowObject(file, kEditorBoardChildID, Game::FlowText::BoardChildName, editorLevel, 0.0f, 0.0f);
        FlowObject(file, kEditorPanelChildID, Game::FlowText::PanelChildName, editorLevel, 0.0f, 0.0f);
    }
    // The carrier is the mover's own child, while the object to attach lies among the inactive
    // prefabs, so it takes no part in the scene by itself.
    if (GameObject* moverObject = FlowObject(file, kMoverID, "HazardMover", &root, kLevelFlowX, -10.0f))
    {
        GameObject* carrier = FlowObject(file, kMoverCarrierID, "HazardCarrier", moverObject, 0.0f, 0.0f);
        GameObject* attachable = FlowObject(file, kMoverPrefabID, "Hazard", prefabs, 0.0f, 0.0f);
        if (auto* mover = FlowInstance<Game::DelayedMover>(scripts.Add(*moverObject, ids.Next(), Game::DelayedMover::StaticClass())))
        {
            if (carrier != nullptr)
                mover->placeholder = FlowWrapped(carrier);
            if (attachable != nullptr)
                mover->sourcePrefab = FlowWrapped(attachable);
        }
        AddFlowLogger(scripts, ids, *moverObject, Game::LevelFlowLogger::HazardRole);
    }
    if (GameObject* files = FlowObject(file, kLevelFilesID, "LevelFiles", &root, 0.0f, 0.0f))
        scripts.Add(*files, ids.Next(), Game::LevelFileScreen::StaticClass());
    if (GameObject* director = FlowObject(file, kDirectorID, "Director", &root, 0.0f, 0.0f))
    {
        if (auto* game = FlowInstance<Game::GameDirector>(scripts.Add(*director, ids.Next(), Game::GameDirector::StaticClass())))
        {
            if (level != nullptr)
            {
                // The director's list holds just the built-in level. The editor level goes into a
                // field of its own, fixedLevel, and is not counted among the levels.
                game->levels = Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::GameObject>>::New(1);
                game->levels[0] = FlowWrapped(level);
            }
            if (editorLevel != nullptr)
                game->fixedLevel = FlowWrapped(editorLevel);
        }
        scripts.Add(*director, ids.Next(), Game::TimeScaleButtons::StaticClass());
        AddFlowLogger(scripts, ids, *director, Game::LevelFlowLogger::HubRole, kLevelMapFrame);
    }
    // The container is made before the manager although its ID is higher. That does no harm,
    // because the manager's script, which names it, has an ID from the counter and loads after
    // both.
    GameObject* container = FlowObject(file, kMapContainerID, "LevelMap", &root, 0.0f, 0.0f);
    if (GameObject* manager = FlowObject(file, kMapManagerID, "LevelMapManager", &root, 0.0f, 0.0f))
        if (auto* map = FlowInstance<Game::SessionManager>(scripts.Add(*manager, ids.Next(), Game::SessionManager::StaticClass())))
        {
            if (markerPrefab != nullptr)
                map->levelPrefab = FlowWrapped(markerPrefab);
            if (container != nullptr)
                map->levelContainer = FlowWrapped(container);
        }

    GameObject* intro = FlowObject(file, kIntroID, "Intro", &root, 0.0f, 0.0f);
    GameObject* introPanel = nullptr;
    Game::IntroOverlay* overlay = nullptr;
    if (intro != nullptr)
    {
        // The overlay's script has to be added before the loader's: the loader refers to it, and
        // the counter gives the earlier one the lower ID.
        overlay = FlowInstance<Game::IntroOverlay>(scripts.Add(*intro, ids.Next(), Game::IntroOverlay::StaticClass()));
        FlowObject(file, kIntroMarkerID, Game::FlowText::IntroMarkerName, intro, 0.0f, 0.0f);
        GameObject* holder = FlowObject(file, kIntroPanelHolderID, "IntroPanelHolder", intro, kIntroPanelHolderX, kIntroPanelHolderY);
        // A clip that moves the panel writes its local position, so the place in the view, 1.5
        // right and 5 up, belongs to the holder. If the holder is missing the panel hangs from the
        // intro directly and loses that offset.
        if (GameObject* panel = FlowObject(file, kIntroPanelID, "IntroPanel", holder != nullptr ? holder : intro, 0.0f, 0.0f))
        {
            // Inactive until the intro shows it, which is also what holds back the panel's
            // animation.
            panel->SetIsActiveInternal(false);
            sprites.Draw(file, *panel, kIntroPanelID + kLevelSpriteSlot, "IntroPanel", looks::kIntroPanel, kLevelIconOrder);
            AddIntroPanelAnimation(file, *panel);
            introPanel = panel;
            AddFlowLogger(scripts, ids, *panel, Game::LevelFlowLogger::IntroRole);
            if (overlay != nullptr)
                overlay->overlay = FlowWrapped(panel);
        }
    }
    if (GameObject* loaderObject = FlowObject(file, kLoaderID, "Loader", &root, 0.0f, 0.0f))
        if (auto* loader = FlowInstance<Game::LevelLoader>(scripts.Add(*loaderObject, ids.Next(), Game::LevelLoader::StaticClass())))
        {
            if (title != nullptr)
                loader->titlePrefab = FlowWrapped(title);
            if (play != nullptr)
                loader->playPrefab = FlowWrapped(play);
            // This field takes the script instance itself, so it needs no wrapper, unlike the two
            // prefabs above.
            if (overlay != nullptr)
                loader->introOverlay = zorbel::Ref<Game::IntroOverlay>(overlay);
        }
    AddFlowButtons(file, scripts, ids, sprites);
    // The reminder notification, scheduled when the play goes to the background near its end.
    GameObject* notifications = FlowObject(file, kNotificationsID, "Notifications", &root, 0.0f, 0.0f);
    if (notifications != nullptr)
        scripts.Add(*notifications, ids.Next(), Game::LocalNotificationScheduler::StaticClass());
    // The panel's poses at the captured frames, to read its slide in the frames (last, so the other scripts keep
    // their IDs).
    if (introPanel != nullptr)
        if (auto* logger = FlowInstance<Game::LevelEventLogger>(scripts.Add(*introPanel, ids.Next(), Game::LevelEventLogger::StaticClass())))
            logger->poseFrames = LevelPoseFrames();
    // The advertising and social services beside the reminder, under the root where the director finds them.
    if (notifications != nullptr)
    {
        // Added even after the panel's logger, on the same object as the reminder, so these two
        // take the last IDs and no earlier script's ID moves.
        scripts.Add(*notifications, ids.Next(), Game::AdsManager::StaticClass());
        scripts.Add(*notifications, ids.Next(), Game::SocialShare::StaticClass());
    }
    return editorProgress;
}

// A separate step, because the flow does not make the board itself. Either argument may be null,
// and then nothing is linked. As a script field can only name an object already loaded, the
// board's local ID must be lower than the controller's.
void LinkLevelFlowToBoard(Game::LevelProgressController* editorProgress, GameObject* board)
{
    if (editorProgress != nullptr && board != nullptr)
        editorProgress->boardOwner = FlowWrapped(board);
}

std::string NextLevelTapLines(uint64_t frame, double cameraSize)
{
    // The size is a parameter because the tap must match the zoom at its frame: size 8 gives
    // 41.6875 points to a unit, size 12 only about 27.8, which brings the button nearer the middle
    // of the window.
    const double pointsPerUnit = 667.0 / (2.0 * cameraSize);
    return "# The next level's button.\n" +
           PointTapLines(frame, 30, 375.0 / 2.0 + kLevelButtonFirstX * pointsPerUnit, 667.0 / 2.0 - kLevelNextButtonY * pointsPerUnit);
}

// Repeats the tap on the speed 6 button at another frame. The points hold for a camera of size 8
// only, as in FlowButtonPoints, and the caller picks the finger number.
std::string LevelSpeedSixTapLines(uint64_t frame, int finger)
{
    const auto [px, py] = FlowButtonPoints(kSpeedSixButton);
    return PointTapLines(frame, finger, px, py);
}

void AddLevelRawFiles(DataFiles& files)
{
    auto store = zorbel::New<Game::LevelDataStore>();
    // Read with the same index as kLevelListNames, as are the goal texts further down, so a longer
    // list of names needs more entries in both.
    const char* kinds[] = {"Meadow", "Stone", "Frost"};
    for (size_t i = 0; i < std::size(kLevelListNames); ++i)
        store->entries->Add(Game::SessionManager::MakeEntry(Managed::System::String::FromUtf8(kLevelListNames[i]), Managed::System::String::FromUtf8(kinds[i])));
    files[std::string("Raw/") + Game::GameConstants::LevelListFile] = TextBytes(Game::JsonExportHelper::ToJson(store));
    // The listed levels after the first have no built-in level: each has its setup file.
    for (size_t i = 1; i < std::size(kLevelListNames); ++i)
    {
        auto setup = zorbel::New<Game::LevelSetup>();
        setup->levelName = Managed::System::String::FromUtf8(kLevelListNames[i]);
        // The built-in level's size of 300 carried on in steps of 100: the second level gets 400
        // and the third 500, with their cameras at y 2 and 4.
        setup->cameraSize = 300 + 100 * static_cast<int32_t>(i);
        setup->cameraPosition = {0.0f, 2.0f * static_cast<float>(i)};
        setup->board.kind = Managed::System::String::FromUtf8(kinds[i]);
        setup->board.textA = Managed::System::String::FromUtf8(kLevelGoalTexts[i]);
        setup->board.textB = Managed::System::String::FromUtf8(Game::FlowText::ExportDefaultTextB);
        setup->board.position = {193.0f, -105.0f};
        // Only the second level gets three cells in a run; a later one gets the two cells 10 and
        // 20.
        setup->cellListText = Managed::System::String::FromUtf8(i == 1 ? "40,41,42" : "10,20");
        setup->category = Managed::System::String::FromUtf8("Basics");
        setup->hint = Managed::System::String::Empty();
        // The file is found by its name alone, prefix, level name and suffix, so the name in the
        // list and the one in the file name come from the same entry.
        files[std::string("Raw/") + Game::FlowText::LevelFilePrefix + kLevelListNames[i] + Game::FlowText::LevelFileSuffix] =
            TextBytes(Game::JsonExportHelper::ToJson(setup));
    }
}

std::string LevelFlowInputLines()
{
    std::string lines = "# The level flow's buttons: close the intro, the four speeds, restart the level, show it.\n";
    // Each button's tap has its own finger number, counted up from the intro's, so no two taps of
    // the row share one.
    int finger = kLevelIntroCloseFinger;    // the intro's close is the first button
    for (size_t i = 0; i < std::size(kFlowButtons); ++i)
    {
        // The same index picks the point and the frame, which keeps a tap on its own button as
        // long as the table is in row order.
        const auto [px, py] = FlowButtonPoints(i);
        lines += PointTapLines(kFlowButtons[i].tapFrame, finger++, px, py);
    }
    // While in the background no frame runs, so the way back is due by time; coming to the foreground
    // makes the app active again by itself.
    lines += "# To the background and back: the reminder is scheduled, then cleared.\n";
    // The first two events share one time, so their order in the list counts: an app resigns
    // active before it enters the background. The return follows 0.1 seconds later.
    for (const auto& [time, event] : {std::pair{kLevelBackgroundTime, "resign-active"}, std::pair{kLevelBackgroundTime, "enter-background"},
             std::pair{kLevelBackgroundTime + 0.1, "enter-foreground"}})
    {
        char text[96];
        // One decimal is just enough to keep the 0.1 second gap; times set closer together would
        // print as equal.
        std::snprintf(text, sizeof text, "{\"t\":%.1f,\"type\":\"app\",\"event\":\"%s\"}\n", time, event);
        lines += text;
    }
    return lines;
}
}
