// The level list and level setup records, read and written with the engine's JSON utility: every public field is a
// JSON member of the same name.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Game {

using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

class LevelEntry final : public Managed::System::Object {
    ZORBEL_CLASS(LevelEntry, Managed::System::Object)
    Ref<String> name;
    Ref<String> kind;
    Ref<String> text1;
    Ref<String> text2;
    Ref<String> text3;
    bool registered;
    bool flag;

    void ctor();
    Ref<String> ToString() override;
};

class LevelDataStore final : public Managed::System::Object {
    ZORBEL_CLASS(LevelDataStore, Managed::System::Object)
    Ref<Managed::System::Collections::Generic::List<Ref<LevelEntry>>> entries;

    void ctor();
    // Null for a null or empty text; invalid JSON raises the serializer's exception.
    static Ref<LevelDataStore> FromJson(Ref<String> text);
    // The entries a map can be built from, checked before any marker is made: a null entry, a missing or
    // repeated name, or a name that is one of the progress keys is logged and skipped.
    Ref<Managed::System::Collections::Generic::List<Ref<LevelEntry>>> ValidEntries();
    // Hands the level list of the streaming-assets folder to the level map; a missing file is logged.
    static void LoadAll();
    static void LoadFrom(Ref<String> folder);
};

struct PositionRecord {
    ZORBEL_STRUCT(PositionRecord)
    float x;
    float y;

    Managed::OrvanEngine::Vector2 ToVector2() { return {x, y}; }
    Managed::OrvanEngine::Vector3 ToVector3(float z) { return {x, y, z}; }
};

struct BoardRecord {
    ZORBEL_STRUCT(BoardRecord)
    Ref<String> kind;
    Ref<String> textA;
    Ref<String> textB;
    PositionRecord position;
};

struct CellRecord {
    ZORBEL_STRUCT(CellRecord)
    int32_t cellIndex;
    int32_t kind;
    int32_t startDelay;
    int32_t duration;

    // A placed piece's record: its delay and duration in whole seconds, truncated toward zero.
    static CellRecord Of(int32_t cellIndex, int32_t kind, float startDelay, float duration);
};

class Rule;

struct RuleRecord {
    ZORBEL_STRUCT(RuleRecord)
    Ref<String> kind;
    bool enabled;

    // The rule's kind by its value name, and its state.
    static RuleRecord FromRule(Ref<Rule> rule);
};

struct NamedPosition {
    ZORBEL_STRUCT(NamedPosition)
    Ref<String> name;
    Managed::OrvanEngine::Vector2 position;
};

class LevelSetup final : public Managed::System::Object {
    ZORBEL_CLASS(LevelSetup, Managed::System::Object)
    Ref<String> levelName;
    int32_t cameraSize;
    PositionRecord cameraPosition;
    BoardRecord board;
    Ref<String> cellListText;
    Ref<Array<CellRecord>> cells;
    bool pairAEnabled;
    bool pairBEnabled;
    Ref<Array<RuleRecord>> rules;
    Ref<String> category;
    bool categoryFlag;
    Ref<String> hint;
    Ref<Array<NamedPosition>> anchors;
};

// The engine's serializable event with one text argument; the level file list screen owns one.
class TextEvent final : public Managed::OrvanEngine::Events::OrvanEvent1<Ref<String>> {
    ZORBEL_CLASS(TextEvent, Managed::OrvanEngine::Events::OrvanEvent1<Ref<String>>)
};

class JsonRecord final : public Managed::System::Object {
    ZORBEL_CLASS(JsonRecord, Managed::System::Object)
    Ref<String> text;

    static Ref<JsonRecord> Parse(Ref<String> text);
};

class JsonExportHelper final : public Managed::System::Object {
    ZORBEL_CLASS(JsonExportHelper, Managed::System::Object)
    static Ref<String> ToJson(Ref<Managed::System::Object> object);
    // A setup without a board kind gets the name of level kind 0; an unknown kind name raises.
    static Ref<LevelSetup> ParseSetup(Ref<String> text);
};

}  // namespace Game
