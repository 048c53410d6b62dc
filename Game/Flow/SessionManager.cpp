/*
 * Builds the level map from the level list file and keeps track of the current, highlighted and
 * last registered levels. LevelDataStore locates the file; SessionManager reads and parses it,
 * clones one marker per valid entry and then unlocks markers from the saved progress. levelNames
 * and markers run in parallel: the name at an index belongs to the marker at the same index, and
 * every lookup by name depends on that. SaveData holds what must outlast the run.
 */
#include "Game/Flow/SessionManager.h"

#include <filesystem>
#include <optional>
#include <string>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Flow/LevelFileText.h"
#include "Game/Flow/SaveData.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Exception.h"

namespace Game {

namespace {

using Managed::OrvanEngine::Debug;
using Managed::System::Collections::Generic::List;

void LogMapError(Ref<String> line) { Debug::LogError(Ref<Managed::System::Object>(line)); }

}  // namespace

void LevelDataStore::LoadAll() { LoadFrom(Managed::OrvanEngine::Application::get_streamingAssetsPath()); }

void LevelDataStore::LoadFrom(Ref<String> folder) {
    const std::filesystem::path path = std::filesystem::path(folder->ToUtf8()) / GameConstants::LevelListFile;
    std::error_code error;
    // With the error code passed in, a path that cannot be examined counts as missing and does not
    // throw. The manager is then never called, so its loaded flag stays as it was.
    if (!std::filesystem::is_regular_file(path, error)) {
        TimestampLogger::LogWithPrefix(Lit(FlowText::MissingListMessage));
        return;
    }
    TimestampLogger::Log(Lit(FlowText::LoadingListMessage));
    SessionManager::get_Instance()->LoadFromFile(String::FromUtf8(path.string()));
}

void SessionManager::ctor() {
    // Both lists start empty and grow together in RegisterLevel.
    levelNames = zorbel::New<List<Ref<String>>>();
    markers = zorbel::New<List<Ref<ILevelMarker>>>();
    TapDetector::ctor();
}

Ref<SessionManager> SessionManager::get_Instance() {
    // Searches once and keeps the result. While no active manager exists under the game root the
    // field stays null, so each call searches again and callers can get null.
    if (instance == nullptr) instance = GameRoot::Find()->GetComponentInChildren<SessionManager>(false);
    return instance;
}

Ref<LevelEntry> SessionManager::MakeEntry(Ref<String> name, Ref<String> kind) {
    Ref<LevelEntry> entry = zorbel::New<LevelEntry>();
    entry->name = name;
    entry->kind = kind;
    return entry;
}

void SessionManager::LoadFromFile(Ref<String> path) {
    const std::optional<std::string> bytes = ReadLevelFileBytes(path->ToUtf8());
    // An unreadable file becomes a null string, so it shares the branch below with an empty one.
    levelFileText = bytes ? String::FromUtf8(*bytes) : Ref<String>();
    if (String::IsNullOrEmpty(levelFileText)) {
        LogMapError(Lit(FlowText::EmptyLevelFileMessage));
        // The flag means that loading has finished, not that there are levels: an empty file sets
        // it, while a file that fails to parse leaves it unset.
        loaded = true;
        return;
    }
    // Every entry is checked before the first marker is made, so a bad list never leaves half a map behind. The
    // serializer's exception does not say which file failed, nor where: the line before it does.
    Ref<LevelDataStore> store;
    try {
        store = LevelDataStore::FromJson(levelFileText);
    } catch (const zorbel::ManagedException&) {
        // The bytes are certain to exist here, since a failed read has already returned above. An
        // empty answer means that no syntax error was found, so the line says instead that the
        // text is not an object.
        std::string where = JsonSyntaxError(path->ToUtf8(), *bytes);
        if (where.empty()) where = "'" + path->ToUtf8() + FlowText::NotAnObjectSuffix;
        LogMapError(String::FromUtf8(FlowText::ListFileLinePrefix + where));
        // Passes the same exception on to the caller; the log line only adds the place.
        throw;
    }
    loaded = true;
    Ref<List<Ref<LevelEntry>>> entries = store->ValidEntries();
    // List order matters: it decides the level numbers and the order that UnlockReached relies on.
    for (int32_t i = 0; i < entries->get_Count(); ++i) RegisterEntry(entries->get_Item(i));
    UnlockReached();
}

Ref<ILevelMarker> SessionManager::RegisterEntry(Ref<LevelEntry> entry) {
    entry->registered = true;
    RegisterLevel(entry);
    // RegisterLevel returns nothing, so the new marker is found again by name. If that fails, the
    // error is logged and currentLevel, which RegisterLevel has just set, is returned.
    for (int32_t i = 0; i < levelNames->get_Count(); ++i)
        if (String::Equals(levelNames->get_Item(i), entry->name)) return markers->get_Item(i);
    LogMapError(String::Concat(Lit(FlowText::MissingRegisteredMessage), entry->name));
    return currentLevel;
}

LevelLook SessionManager::NewLevelLook() {
    // The number is the running count, so RegisterLevel has to raise it before asking for a look.
    // The upper bound of an integer Range is exclusive, so looks run from 0 to MarkerLookCount -
    // 1.
    return {levelCount, Managed::OrvanEngine::Random::Range(0, MarkerLookCount)};
}

void SessionManager::SelectAt(Managed::OrvanEngine::Vector3 point) {
    bool found = false;
    for (int32_t i = 0; i < markers->get_Count(); ++i) {
        Ref<ILevelMarker> marker = markers->get_Item(i);
        // Only the first marker containing the point is selected. The loop still visits the
        // others, because each has to be deselected and lose its path mark.
        if (!found && marker->MarkerContains(point)) {
            found = true;
            highlighted = marker;
            marker->SetSelected(true);
            if (GameSettings::get_Instance()->variantC) {
                const Managed::OrvanEngine::Vector3 position = marker->MapPosition();
                CameraController::SendCameraPosition(position.x, position.y, position.z);
            }
        } else {
            marker->SetSelected(false);
        }
        marker->ClearPathMark();
    }
    // Set after the loop, since the clearing inside it would wipe the mark again. When the point
    // hits nothing, highlighted still holds the earlier marker, which gets its path mark back
    // although it is no longer selected.
    if (!zorbel::IsNull(highlighted)) highlighted->SetPathMark();
}

void SessionManager::PrintMapNotice() { Debug::Log(Ref<Managed::System::Object>(Lit(FlowText::MapNoticeMessage))); }

Ref<Managed::System::Collections::Generic::Dictionary<int32_t, Managed::OrvanEngine::Vector3>> SessionManager::DistanceTable(
    Ref<Array<Managed::OrvanEngine::Vector3>> points, Managed::OrvanEngine::Vector3 point) {
    auto table = zorbel::New<Managed::System::Collections::Generic::Dictionary<int32_t, Managed::OrvanEngine::Vector3>>();
    for (int32_t i = 0; i < points->get_Length(); ++i) {
        const Managed::OrvanEngine::Vector3 each = points[i];
        // The distance is cut to a whole number, so points at 2.1 and 2.9 share key 2.
        const int32_t key = static_cast<int32_t>(Managed::OrvanEngine::Vector3::Distance(each, point));
        // The first point in array order keeps the key, whether or not a later one is nearer.
        // Without this test a second Add with the same key would raise.
        if (!table->ContainsKey(key)) table->Add(key, each);
    }
    return table;
}

void SessionManager::RegisterLevel(Ref<LevelEntry> entry) {
    // Names are unique: a repeated one is refused before anything is counted or copied, so no stray marker stays.
    for (int32_t i = 0; i < levelNames->get_Count(); ++i)
        if (String::Equals(levelNames->get_Item(i), entry->name))
            zorbel::RaiseArgument("An item with the same key has already been added.");
    // Raised before the look is made, because NewLevelLook uses the count as this level's number.
    levelCount += 1;
    Ref<GameObject> copy =
        zorbel::Cast<GameObject>(Managed::OrvanEngine::Object::Instantiate(levelPrefab, get_transform()));
    Ref<ILevelMarker> marker = FindImplementer<ILevelMarker>(copy);
    // The prefab has to carry a marker script. Without one the call raises before either list is
    // touched, so the two stay in step.
    if (zorbel::IsNull(marker)) zorbel::RaiseNullReference();
    // The true argument keeps the copy's world position while it moves under the container.
    copy->get_transform()->SetParent(levelContainer->get_transform(), true);
    currentLevel = marker;
    // The name and its marker are added as a pair, which keeps their indexes equal.
    levelNames->Add(entry->name);
    markers->Add(marker);
    // lastRegistered still holds the previous level here, so the new marker is given the selected
    // marker or, failing that, the one before it. Updating lastRegistered earlier could hand the
    // marker to itself.
    marker->SetUpMarker(SelectedOrLast(), entry);
    marker->SetLook(NewLevelLook());
    copy->get_transform()->set_position(NextPosition());
    // Completed levels are unlocked one by one here, whatever their number; UnlockReached later
    // adds those up to the highest level.
    if (SaveData::IsLevelDone(entry->name)) marker->Unlock();
    lastRegistered = marker;
}

void SessionManager::UnlockReached() {
    const int32_t reached = SaveData::HighestLevel();
    for (int32_t i = 0; i < markers->get_Count(); ++i) {
        Ref<ILevelMarker> marker = markers->get_Item(i);
        // Stops at the first number above the highest level, which works because markers stand in
        // ascending order. With 3 reached and levels 1 to 5, the first three are unlocked. Later
        // ones that were unlocked as completed stay unlocked.
        if (marker->MarkerNumber() > reached) return;
        marker->Unlock();
    }
}

Managed::OrvanEngine::Vector2 SessionManager::MapExtent() {
    const float count = static_cast<float>(levelNames->get_Count());
    // The two parts have different units: for 12 levels x is twelve spacings and y is the plain
    // count 12.
    return {Spacing * count, count};
}

Ref<ILevelMarker> SessionManager::FindLevel(Ref<String> name) {
    for (int32_t i = 0; i < levelNames->get_Count(); ++i)
        if (String::Equals(levelNames->get_Item(i), name)) return markers->get_Item(i);
    // An unknown name is logged and gives null, which callers have to test for. SelectLevel and
    // HighlightLevel add a line of their own, so one bad name there logs two errors.
    LogMapError(String::Concat(Lit(FlowText::UnknownLevelMessage), name));
    return nullptr;
}

void SessionManager::SelectLevel(Ref<String> name) {
    if (String::IsNullOrEmpty(name)) {
        LogMapError(Lit(FlowText::EmptyLevelNameMessage));
        return;
    }
    // Deselecting comes before the lookup, so an unknown name leaves no marker selected, while an
    // empty name has already returned and changes nothing.
    for (int32_t i = 0; i < markers->get_Count(); ++i) markers->get_Item(i)->SetSelected(false);
    Ref<ILevelMarker> marker = FindLevel(name);
    if (zorbel::IsNull(marker)) {
        LogMapError(String::Concat(String::Concat(Lit(FlowText::LevelLookupPrefix), name), Lit(FlowText::NotFoundSuffix)));
        return;
    }
    marker->SetVisited();
    marker->Unlock();
    // Makes the level current without selecting or highlighting its marker; HighlightLevel does
    // that and leaves the current level alone.
    currentLevel = marker;
    // Remembered for the next run, except in editor mode, where SetLastLevel writes nothing.
    SaveData::SetLastLevel(name);
}

void SessionManager::HighlightLevel(Ref<String> name) {
    if (String::IsNullOrEmpty(name)) {
        LogMapError(Lit(FlowText::EmptyLevelNameMessage));
        return;
    }
    // Looked up before anything is deselected, so an unknown name keeps the present selection,
    // unlike in SelectLevel.
    Ref<ILevelMarker> marker = FindLevel(name);
    if (zorbel::IsNull(marker)) {
        LogMapError(String::Concat(String::Concat(Lit(FlowText::LevelLookupPrefix), name), Lit(FlowText::NotFoundSuffix)));
        return;
    }
    for (int32_t i = 0; i < markers->get_Count(); ++i) markers->get_Item(i)->SetSelected(false);
    highlighted = marker;
    marker->SetSelected(true);
}

Managed::OrvanEngine::Vector3 SessionManager::LevelPosition(Ref<String> name) {
    for (int32_t i = 0; i < levelNames->get_Count(); ++i)
        if (String::Equals(levelNames->get_Item(i), name)) return markers->get_Item(i)->MapPosition();
    LogMapError(String::Concat(String::Concat(Lit(FlowText::LevelLookupPrefix), name), Lit(FlowText::NoPositionSuffix)));
    // The origin stands for an unknown name and looks the same as a marker placed there; only the
    // log tells them apart.
    return {0.0f, 0.0f, 0.0f};
}

Ref<List<Ref<String>>> SessionManager::CurrentLevelNames() {
    auto names = zorbel::New<List<Ref<String>>>();
    // The names are those of the markers that follow the current level, not of the level itself. A
    // current level must exist, so at least one has to be registered first.
    Ref<List<Ref<ILevelMarker>>> following = currentLevel->FollowingMarkers();
    for (int32_t i = 0; i < following->get_Count(); ++i) names->Add(following->get_Item(i)->MarkerEntry()->name);
    return names;
}

Ref<String> SessionManager::LastLevel() {
    // A saved name that is no longer on the map is replaced by the first level's. The value is
    // then read again, so in editor mode, where the write is skipped, the saved name comes back
    // unchanged.
    if (zorbel::IsNull(FindLevel(SaveData::LastLevel()))) SaveData::SetLastLevel(Lit(GameConstants::FirstLevelName));
    return SaveData::LastLevel();
}

Ref<ILevelMarker> SessionManager::SelectedOrLast() {
    for (int32_t i = 0; i < markers->get_Count(); ++i)
        if (markers->get_Item(i)->IsSelected()) return markers->get_Item(i);
    // Null until the first level has been registered.
    return lastRegistered;
}

ZORBEL_STRUCT_BEGIN(LevelLook, "", "LevelLook", GameImage)
    ZORBEL_FIELD(number, zorbel::kPublic)
    ZORBEL_FIELD(look, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(ILevelMarker, "", "ILevelMarker", GameImage)
    ZORBEL_METHOD(SetUpMarker, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(SetLook, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(MarkerContains, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(ClearPathMark, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(SetPathMark, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(MarkerEntry, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(MarkerNumber, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Unlock, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(SetSelected, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(IsSelected, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(SetVisited, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(MapPosition, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(FollowingMarkers, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SessionManager, "", "SessionManager", GameImage)
    ZORBEL_FIELD(levelPrefab, zorbel::kPublic)
    ZORBEL_FIELD(levelContainer, zorbel::kPublic)
    ZORBEL_FIELD(levelCount, zorbel::kPrivate)
    ZORBEL_FIELD(loaded, zorbel::kPrivate)
    ZORBEL_FIELD(levelFileText, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(instance, zorbel::kPrivate)
    ZORBEL_METHOD(get_Instance, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(LoadLevels, zorbel::kPrivate)
    ZORBEL_METHOD(MakeEntry, zorbel::kPublic)
    ZORBEL_METHOD(ShowLevels, zorbel::kPublic)
    ZORBEL_METHOD(HideLevels, zorbel::kPublic)
    ZORBEL_METHOD(LoadFromFile, zorbel::kPublic)
    ZORBEL_METHOD(RegisterLevel, zorbel::kPublic)
    ZORBEL_METHOD(RegisterEntry, zorbel::kPublic)
    ZORBEL_METHOD(NewLevelLook, zorbel::kPublic)
    ZORBEL_METHOD(SelectAt, zorbel::kPublic)
    ZORBEL_METHOD(PrintMapNotice, zorbel::kPublic)
    ZORBEL_METHOD(MapStepA, zorbel::kPublic)
    ZORBEL_METHOD(MapStepB, zorbel::kPublic)
    ZORBEL_METHOD(DistanceTable, zorbel::kPublic)
    ZORBEL_METHOD(UnlockReached, zorbel::kPublic)
    ZORBEL_METHOD(IsLoaded, zorbel::kPublic)
    ZORBEL_METHOD(MapExtent, zorbel::kPublic)
    ZORBEL_METHOD(NextPosition, zorbel::kPublic)
    ZORBEL_METHOD(GetLevelWidth, zorbel::kPublic)
    ZORBEL_METHOD(SelectLevel, zorbel::kPublic)
    ZORBEL_METHOD(HighlightLevel, zorbel::kPublic)
    ZORBEL_METHOD(LevelPosition, zorbel::kPublic)
    ZORBEL_METHOD(LastLevel, zorbel::kPublic)
    ZORBEL_METHOD(CurrentLevelNames, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game

// Stands outside the Game namespace block, so the names are written out in full.
ZORBEL_ENUM_BEGIN(Game::MarkerLook, "", "MarkerLook", Game::GameImage)
    ZORBEL_ENUM_VALUE(TopLeft)
    ZORBEL_ENUM_VALUE(TopRight)
    ZORBEL_ENUM_VALUE(BottomLeft)
    ZORBEL_ENUM_VALUE(BottomRight)
ZORBEL_ENUM_END()
