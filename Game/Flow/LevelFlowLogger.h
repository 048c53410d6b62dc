// The level stage's log of its flow: the level events the game's hub sends from the root down, the texts a level
// start hands its own level, the intro's opening, every change of the time scale, and once, at a fixed frame, the
// level map. Replays and the player tests compare these lines.
#pragma once
#include <cstdint>
#include <string>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class LevelFlowLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelFlowLogger, Managed::OrvanEngine::MonoBehaviour)
    // What this logger writes: the hub's events, the time scale and the map (0), a level's texts (1), the intro (2),
    // its object's delayed mover gaining or losing its attached object (3).
    int32_t role;
    // The frame whose level map is logged; none when 0 or below.
    int32_t mapFrame;
    float lastScale;
    bool lastAttached;

    static constexpr int32_t HubRole = 0;
    static constexpr int32_t LevelRole = 1;
    static constexpr int32_t IntroRole = 2;
    static constexpr int32_t HazardRole = 3;
    static constexpr const char* Prefix = "Flow: ";
    static constexpr const char* HazardPrefix = "Hazard: ";

    void ctor();
    void Update();
    void LogMap();
    void LogHazard();

    void OnLevelStarting() { Hub("level starting"); }
    void OnLevelBegin() { Hub("level begin"); }
    void OnCameraSize(Ref<Managed::System::Object> size) { Hub("camera size " + TextOf(size)); }
    void OnCameraPosition(Ref<Managed::System::Object> position) { Hub("camera position " + TextOf(position)); }
    void OnAllCells() { Hub("all cells"); }
    void OnCellList(Ref<Managed::System::Object> cells) { Hub("cell list " + TextOf(cells)); }
    void OnFirstCell(Ref<Managed::System::Object> cell) { Hub("first cell " + TextOf(cell)); }
    void OnCellSelected() { Hub("cell selected"); }
    void OnSequenceEnded() { Hub("sequence ended"); }
    void OnNoticeBegin() { Hub("notice begin"); }
    void OnNoticeEnd() { Hub("notice end"); }
    void OnLevelStarted() { Hub("level started"); }
    void OnLevelReady() { Hub("level ready"); }
    void OnShowLevel() { Hub("show level"); }
    void OnMapFocus(Ref<Managed::System::Object> position) { Hub("map focus " + TextOf(position)); }
    void OnChooseLevel() { Hub("choose level"); }
    void OnGoalReached() { Hub("goal reached"); }
    void OnPopupOpened() { Hub("popup opened"); }
    void OnPopupClosed() { Hub("popup closed"); }
    void OnLimit(Ref<Managed::System::Object> limit) { Hub("limit " + TextOf(limit)); }
    void OnLevelEnd() { Hub("level end"); }
    void OnTextA(Ref<Managed::System::Object> text) { Write(LevelRole, "text A " + TextOf(text)); }
    void OnTextB(Ref<Managed::System::Object> text) { Write(LevelRole, "text B " + TextOf(text)); }
    void OnIntroOpened() { Write(IntroRole, "intro opened"); }

private:
    void Hub(const std::string& text) { Write(HubRole, text); }
    void Write(int32_t forRole, const std::string& text);
    static std::string TextOf(Ref<Managed::System::Object> value);
};

void RegisterLevelFlowLogger(zorbel::ImageBuilder& b);

}  // namespace Game
