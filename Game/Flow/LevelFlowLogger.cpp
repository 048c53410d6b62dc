/*
 * Writes level flow as text lines that can be compared between runs. Event handlers in the header
 * build a line and pass it through Write, which drops it unless this logger has the matching role.
 * Update covers what is polled instead of announced: the time scale and the map frame for the hub
 * role, the attached object for the hazard role. The last seen scale and attachment are kept so
 * that only changes produce a line.
 */
#include "Game/Flow/LevelFlowLogger.h"

#include <cstdio>

#include "Game/Flow/SessionManager.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

// Starting at 1 means that normal speed writes nothing; the first line appears when the scale
// differs from 1.
void LevelFlowLogger::ctor() {
    lastScale = 1.0f;
    MonoBehaviour::ctor();
}

void LevelFlowLogger::Write(int32_t forRole, const std::string& text) {
    // A level logger (role 1) that receives OnLevelBegin gets here with forRole 0 and writes
    // nothing, while OnTextA arrives with 1 and is logged.
    if (forRole != role) return;
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(Prefix + text));
}

// Numbers and points as plain text; other values as their runtime text.
std::string LevelFlowLogger::TextOf(Ref<Managed::System::Object> value) {
    if (!value) return "null";
    Managed::System::Object* object = value.Get();
    char text[96];
    // The class must match exactly: only a boxed int32_t takes this branch, and other number types
    // such as float fall through to ToString.
    if (object->klass_ == &zorbel::ClassOf<int32_t>()) return std::to_string(zorbel::UnboxAs<int32_t>(object));
    if (object->klass_ == &zorbel::ClassOf<Managed::OrvanEngine::Vector3>()) {
        const auto p = zorbel::UnboxAs<Managed::OrvanEngine::Vector3>(object);
        // Two fixed decimals keep the text uniform: (1, 2.5, -3) becomes "(1.00, 2.50, -3.00)".
        // Text beyond the buffer is cut off.
        std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
            static_cast<double>(p.z));
        return text;
    }
    return value->ToString()->ToUtf8();
}

void LevelFlowLogger::Update() {
    if (role == HazardRole) LogHazard();
    // A hazard logger also leaves here, so it never reports the time scale or the map.
    if (role != HubRole) return;
    const float scale = Managed::OrvanEngine::Time::get_timeScale();
    // Compares the exact values, not the printed ones: a change from 0.501 to 0.502 is logged
    // although both lines read 0.50.
    if (scale != lastScale) {
        char text[64];
        std::snprintf(text, sizeof text, "time scale %.2f", static_cast<double>(scale));
        Hub(text);
        lastScale = scale;
    }
    // Tests for equality, so the map is logged in that one frame; if this component does not
    // update in it, no later frame makes up for it.
    if (mapFrame > 0 && Managed::OrvanEngine::Time::get_frameCount() == mapFrame) LogMap();
}

void LevelFlowLogger::LogHazard() {
    Ref<DelayedMover> mover = GetComponent<DelayedMover>();
    // A missing mover counts as nothing attached, so losing the mover itself is logged as
    // "removed" if something was attached before.
    const bool attached = mover && mover->GetCopy() != nullptr;
    if (attached == lastAttached) return;
    lastAttached = attached;
    char text[96];
    std::snprintf(text, sizeof text, "%sframe %d, %s", HazardPrefix, Managed::OrvanEngine::Time::get_frameCount(),
        attached ? "attached" : "removed");
    // Logs directly instead of through Write, so the line starts with "Hazard: " and not "Flow: ".
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(text));
}

// Writes through Hub, so calling it on a logger of another role gives no lines.
void LevelFlowLogger::LogMap() {
    Ref<SessionManager> map = SessionManager::get_Instance();
    if (zorbel::IsNull(map)) {
        Hub("no level map");
        return;
    }
    for (int32_t i = 0; i < map->markers->get_Count(); ++i) {
        Ref<ILevelMarker> marker = map->markers->get_Item(i);
        // Null for a marker of another type, which is then printed as "locked".
        const ObjectSpawner* node = dynamic_cast<ObjectSpawner*>(marker.Get());
        // The position comes from the component behind the marker interface, so every marker in
        // the list has to be a Component.
        const Managed::OrvanEngine::Vector3 at =
            dynamic_cast<Managed::OrvanEngine::Component*>(marker.Get())->get_transform()->get_position();
        // Long marker names are cut to fit. The temporary string behind c_str() lives until the
        // snprintf call ends.
        char text[160];
        std::snprintf(text, sizeof text, "marker %d %s at (%.1f, %.1f) %s", marker->MarkerNumber(),
            marker->MarkerEntry()->name->ToUtf8().c_str(), static_cast<double>(at.x), static_cast<double>(at.y),
            node != nullptr && node->flagDone ? "unlocked" : "locked");
        Hub(text);
    }
}

ZORBEL_CLASS_BEGIN(LevelFlowLogger, "", "LevelFlowLogger", GameImage)
    ZORBEL_FIELD(role, zorbel::kPublic)
    ZORBEL_FIELD(mapFrame, zorbel::kPublic)
    ZORBEL_FIELD(lastScale, zorbel::kPrivate)
    ZORBEL_FIELD(lastAttached, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(LogMap, zorbel::kPublic)
    ZORBEL_METHOD(LogHazard, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelStarting, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelBegin, zorbel::kPublic)
    ZORBEL_METHOD(OnCameraSize, zorbel::kPublic)
    ZORBEL_METHOD(OnCameraPosition, zorbel::kPublic)
    ZORBEL_METHOD(OnAllCells, zorbel::kPublic)
    ZORBEL_METHOD(OnCellList, zorbel::kPublic)
    ZORBEL_METHOD(OnFirstCell, zorbel::kPublic)
    ZORBEL_METHOD(OnCellSelected, zorbel::kPublic)
    ZORBEL_METHOD(OnSequenceEnded, zorbel::kPublic)
    ZORBEL_METHOD(OnNoticeBegin, zorbel::kPublic)
    ZORBEL_METHOD(OnNoticeEnd, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelStarted, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelReady, zorbel::kPublic)
    ZORBEL_METHOD(OnShowLevel, zorbel::kPublic)
    ZORBEL_METHOD(OnMapFocus, zorbel::kPublic)
    ZORBEL_METHOD(OnChooseLevel, zorbel::kPublic)
    ZORBEL_METHOD(OnGoalReached, zorbel::kPublic)
    ZORBEL_METHOD(OnPopupOpened, zorbel::kPublic)
    ZORBEL_METHOD(OnPopupClosed, zorbel::kPublic)
    ZORBEL_METHOD(OnLimit, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelEnd, zorbel::kPublic)
    ZORBEL_METHOD(OnTextA, zorbel::kPublic)
    ZORBEL_METHOD(OnTextB, zorbel::kPublic)
    ZORBEL_METHOD(OnIntroOpened, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterLevelFlowLogger(zorbel::ImageBuilder& b) { b.Add<LevelFlowLogger>(); }

}  // namespace Game
