/*
 * Builds the tap switch object and the scripted touch that presses it. AddLevelTapSwitch gives one
 * object a collider, a sprite and two scripts, then links the cue script to the tap script;
 * LevelTapSwitchInputLines aims at the same position constants, so moving the switch moves the
 * touch with it.
 */
#include "Tools/SampleData/LevelTapSwitch.h"

#include <cstdio>

#include "Game/Framework/TapBehaviours.h"
#include "Game/Stages/LevelEffectCues.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelSprites.h"

namespace orvan::sample
{
void AddLevelTapSwitch(SampleFileBuilder& scene, LevelScripts& scripts, LevelSprites& sprites)
{
    GameObject* go = MakeLevelObject(scene, kLevelTapSwitchLocalID, "TapSwitch", kUntagged, nullptr);
    BoxCollider2D* box = go != nullptr ? scene.Create<BoxCollider2D>(kLevelTapSwitchLocalID + 2) : nullptr;
    if (box == nullptr)
    {
        ErrorString("The level's tap switch could not be made.");
        return;
    }
    go->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kLevelTapSwitchX, kLevelTapSwitchY, 0.0f));
    go->AppendComponentNoAwake(*box);
    sprites.Draw(scene, *go, kLevelTapSwitchLocalID + kLevelSpriteSlot, "TapSwitch", kLevelTapSwitchLook, kLevelBodyOrder);
    auto* tap = dynamic_cast<Game::TapBehaviourA*>(
        static_cast<Managed::System::Object*>(scripts.Add(*go, kLevelTapSwitchLocalID + 10, Game::TapBehaviourA::StaticClass())));
    auto* cue = dynamic_cast<Game::TapPressCue*>(
        static_cast<Managed::System::Object*>(scripts.Add(*go, kLevelTapSwitchLocalID + 11, Game::TapPressCue::StaticClass())));
    // A failed Add or a script of another type both end up null here. The object, its collider and
    // its sprite are in the scene by then and stay there.
    if (tap == nullptr || cue == nullptr)
    {
        ErrorString("The level's tap switch has no tap behaviour or cue logger.");
        return;
    }
    tap->useSendMessage = true;
    tap->tapMessage = Managed::System::String::FromUtf8(kLevelTapSwitchMessage);
    cue->tap = zorbel::Ref<Game::TapBehaviourBase>(tap);
}

std::string LevelTapSwitchInputLines()
{
    // The camera's size 8 is half its height, so 667 points cover 16 units, about 41.69 points a
    // unit.
    const double pointsPerUnit = 667.0 / 16.0;
    const double px = 375.0 / 2.0 + kLevelTapSwitchX * pointsPerUnit;
    // Window y runs down from the top while world y runs up, hence the minus. The switch at (3.95,
    // 3) lands near (352.2, 208.4).
    const double py = 667.0 / 2.0 - kLevelTapSwitchY * pointsPerUnit;
    std::string lines = "# The tap switch: its press plays the tap cue.\n";
    // Press at frame 256, release at 258, under one touch ID so that both belong to the same tap.
    for (const auto& [at, phase] : {std::pair{kLevelTapSwitchTapFrame, "began"}, std::pair{kLevelTapSwitchTapFrame + 2, "ended"}})
    {
        char text[160];
        std::snprintf(text, sizeof text,
            "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":31,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
            static_cast<unsigned long long>(at), phase, px, py);
        lines += text;
    }
    return lines;
}
}
