/*
 * Converts level lists and level setups between JSON text and objects, and checks what was read. A
 * level list is parsed into a store whose raw entries may be null, unnamed or repeated, so a
 * consumer takes them through ValidEntries. A setup goes through ParseSetup, which checks its
 * board kind or fills it in. The small factory functions turn live values, such as a rule or a
 * placed piece, into plain records. The registration blocks mark the records serializable and
 * expose their fields.
 */
#include "Game/Flow/LevelData.h"

#include <set>
#include <string>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/SwitchId.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"

namespace Game {

using Managed::OrvanEngine::JsonUtility;

namespace {

// The keys of the saved progress; a level named like one would overwrite it when completed.
bool IsProgressKey(Ref<String> name) {
    // A new key of the saved progress has to be added to this list as well, or a level could take
    // its name. The whole name must match, so a name that merely contains a key passes.
    for (const char* key : {GameConstants::HighestLevelKey, GameConstants::LevelNameKey, GameConstants::IntroSeenKey,
             GameConstants::FirstRunKey})
        if (String::Equals(name, Lit(key))) return true;
    return false;
}

}  // namespace

void LevelEntry::ctor() {
    // The name gets no default here: an entry that never receives one is turned away by
    // ValidEntries as unnamed.
    kind = Lit(GameText::DefaultLiteral);
    text1 = String::Empty();
    text2 = Lit(GameText::DefaultLiteral);
    text3 = Lit(GameText::DefaultLiteral);
    Object::ctor();
}

Ref<String> LevelEntry::ToString() {
    Ref<String> out = Lit(FlowText::EntryLabel1);
    // Values and labels are appended strictly in list order, so each label has to stay next to its
    // value. The kind, text1 and registered fields do not appear in the result.
    for (Ref<String> part : {name, Lit(FlowText::EntryLabel2), text2, Lit(FlowText::EntryLabel3), text3,
             Lit(FlowText::EntryLabel4), TextOf(flag), Lit(FlowText::EntryLabel5)})
        out = String::Concat(out, part);
    return out;
}

void LevelDataStore::ctor() {
    // A new store starts with an empty list, not null, so entries can be added at once.
    // ValidEntries still tests for null because the field is public and can be replaced.
    entries = zorbel::New<Managed::System::Collections::Generic::List<Ref<LevelEntry>>>();
    Object::ctor();
}

Ref<LevelDataStore> LevelDataStore::FromJson(Ref<String> text) { return JsonUtility::FromJson<LevelDataStore>(text); }

Ref<Managed::System::Collections::Generic::List<Ref<LevelEntry>>> LevelDataStore::ValidEntries() {
    auto valid = zorbel::New<Managed::System::Collections::Generic::List<Ref<LevelEntry>>>();
    const int32_t count = zorbel::IsNull(entries) ? 0 : entries->get_Count();
    // Holds the names accepted so far, so the first entry with a name wins. With the names "a",
    // "b", "a", the first two are returned and the third is logged as repeated. Names are compared
    // by code unit, so "A" and "a" count as different.
    std::set<std::u16string> seen;
    for (int32_t i = 0; i < count; ++i) {
        Ref<LevelEntry> entry = entries->get_Item(i);
        const char* problem = nullptr;
        // The order of the tests matters. The null and empty test comes first because the later
        // ones read the name, and the insertion comes last so that only accepted names enter the
        // set. A reserved name that occurs twice is therefore reported as reserved both times.
        if (zorbel::IsNull(entry) || String::IsNullOrEmpty(entry->name)) {
            problem = FlowText::UnnamedEntryMessage;
        } else if (IsProgressKey(entry->name)) {
            problem = FlowText::ReservedNameMessage;
        } else if (!seen.insert(std::u16string(entry->name->View())).second) {
            problem = FlowText::RepeatedNameMessage;
        }
        if (problem == nullptr) {
            valid->Add(entry);
            continue;
        }
        Ref<String> line = Lit(problem);
        // A null entry or a null name has nothing to append, so the log line is then the message
        // alone.
        if (!zorbel::IsNull(entry) && !zorbel::IsNull(entry->name)) line = String::Concat(line, entry->name);
        Managed::OrvanEngine::Debug::LogError(Ref<Managed::System::Object>(line));
    }
    return valid;
}

CellRecord CellRecord::Of(int32_t cellIndex, int32_t kind, float startDelay, float duration) {
    // Fractions are lost here: a delay of 1.9 and a duration of 0.5 are stored as 1 and 0. Both
    // values must fit an int32_t, as the cast has no defined result otherwise.
    return {cellIndex, kind, static_cast<int32_t>(startDelay), static_cast<int32_t>(duration)};
}

Ref<JsonRecord> JsonRecord::Parse(Ref<String> text) { return JsonUtility::FromJson<JsonRecord>(text); }

Ref<String> JsonExportHelper::ToJson(Ref<Managed::System::Object> object) { return JsonUtility::ToJson(object, false); }

Ref<LevelSetup> JsonExportHelper::ParseSetup(Ref<String> text) {
    // The text must hold a setup object, since the result is read straight away.
    Ref<LevelSetup> setup = JsonUtility::FromJson<LevelSetup>(text);
    if (!String::IsNullOrEmpty(setup->board.kind)) {
        // The parsed value is dropped on purpose: the call is made for the exception it raises on
        // an unknown name. Removing it as unused would let a bad kind through to the caller.
        EnumNames<LevelKind>::Parse(setup->board.kind);
        return setup;
    }
    // With this, a setup that is returned has a board kind that names a LevelKind, so callers need
    // no empty case.
    setup->board.kind = EnumNames<LevelKind>::NameOf(static_cast<LevelKind>(0));
    return setup;
}

ZORBEL_CLASS_BEGIN(LevelEntry, "", "LevelEntry", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(name, zorbel::kPublic)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(text1, zorbel::kPublic)
    ZORBEL_FIELD(text2, zorbel::kPublic)
    ZORBEL_FIELD(text3, zorbel::kPublic)
    ZORBEL_FIELD(registered, zorbel::kPublic)
    ZORBEL_FIELD(flag, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelDataStore, "", "LevelDataStore", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(entries, zorbel::kPublic)
    ZORBEL_METHOD(FromJson, zorbel::kPublic)
    ZORBEL_METHOD(ValidEntries, zorbel::kPublic)
    ZORBEL_METHOD(LoadAll, zorbel::kPublic)
    ZORBEL_METHOD(LoadFrom, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(PositionRecord, "", "PositionRecord", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(x, zorbel::kPublic)
    ZORBEL_FIELD(y, zorbel::kPublic)
    ZORBEL_METHOD(ToVector2, zorbel::kPublic)
    ZORBEL_METHOD(ToVector3, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BoardRecord, "", "BoardRecord", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(textA, zorbel::kPublic)
    ZORBEL_FIELD(textB, zorbel::kPublic)
    ZORBEL_FIELD(position, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(CellRecord, "", "CellRecord", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(cellIndex, zorbel::kPublic)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(duration, zorbel::kPublic)
ZORBEL_CLASS_END()

RuleRecord RuleRecord::FromRule(Ref<Rule> rule) {
    RuleRecord record{};
    // The rule holds its kind as a number, while the record holds the value's name. Renumbering
    // SwitchId therefore leaves written records valid, but renaming a value does not.
    record.kind = EnumNames<SwitchId>::NameOf(static_cast<SwitchId>(rule->kind));
    record.enabled = rule->enabled;
    return record;
}

ZORBEL_STRUCT_BEGIN(RuleRecord, "", "RuleRecord", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(enabled, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(NamedPosition, "", "NamedPosition", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(name, zorbel::kPublic)
    ZORBEL_FIELD(position, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelSetup, "", "LevelSetup", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // Renaming one of these fields also renames its JSON member, so setup texts written under the
    // former name no longer fill it.
    ZORBEL_FIELD(levelName, zorbel::kPublic)
    ZORBEL_FIELD(cameraSize, zorbel::kPublic)
    ZORBEL_FIELD(cameraPosition, zorbel::kPublic)
    ZORBEL_FIELD(board, zorbel::kPublic)
    ZORBEL_FIELD(cellListText, zorbel::kPublic)
    ZORBEL_FIELD(cells, zorbel::kPublic)
    ZORBEL_FIELD(pairAEnabled, zorbel::kPublic)
    ZORBEL_FIELD(pairBEnabled, zorbel::kPublic)
    ZORBEL_FIELD(rules, zorbel::kPublic)
    ZORBEL_FIELD(category, zorbel::kPublic)
    ZORBEL_FIELD(categoryFlag, zorbel::kPublic)
    ZORBEL_FIELD(hint, zorbel::kPublic)
    ZORBEL_FIELD(anchors, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TextEvent, "", "TextEvent", GameImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(JsonRecord, "", "JsonRecord", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(text, zorbel::kPublic)
    ZORBEL_METHOD(Parse, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(JsonExportHelper, "", "JsonExportHelper", GameImage)
    ZORBEL_METHOD(ToJson, zorbel::kPublic)
    ZORBEL_METHOD(ParseSetup, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
