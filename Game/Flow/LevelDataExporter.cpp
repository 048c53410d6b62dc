/*
 * Collects the state of one level into a LevelSetup and returns it as JSON. BuildSetupJson drives
 * the work, and each helper it calls fills its own part of the setup. Camera, cells and category
 * come from the level's progress controller, rules from its LevelElementRules, the board position
 * from the game director, and anchors from a spawner at or below the level. The level object
 * itself must carry the controller and the rules; the spawner and the board child may be absent.
 */
#include "Game/Flow/LevelDataExporter.h"

#include <string_view>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelKinds.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/ScreenPointSpawner.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {

bool IsWhiteSpace(char16_t c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed. The
    // range that ends at 0x200A leaves out the zero-width space 0x200B, so that character is kept.
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
        (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without surrounding white space; a null text raises the null-reference error.
Ref<String> Trimmed(Ref<String> text) {
    // The view only narrows over the original characters, and a new string is made at the end: " a
    // b " gives "a b", with the inner space kept. The empty test must come before front and back,
    // which need at least one character; a text of white space alone ends as an empty string.
    std::u16string_view chars = text->View();
    while (!chars.empty() && IsWhiteSpace(chars.front())) chars.remove_prefix(1);
    while (!chars.empty() && IsWhiteSpace(chars.back())) chars.remove_suffix(1);
    return String::New(chars);
}

}  // namespace

Ref<String> LevelDataExporter::BuildSetupJson(Ref<Managed::OrvanEngine::Component> exporter, Ref<String> textA,
    Ref<String> textB) {
    Ref<GameObject> level = exporter->get_gameObject();
    Ref<LevelSetup> setup = zorbel::New<LevelSetup>();
    const CameraRecordValue camera = CameraRecord(level);
    setup->cameraSize = camera.cameraSize;
    setup->cameraPosition = camera.cameraPosition;
    setup->board = BoardRecordOf(textA, textB);
    LevelStateOf(level, setup);
    setup->anchors = AnchorsOf(level);
    return JsonExportHelper::ToJson(setup);
}

Ref<Array<NamedPosition>> LevelDataExporter::AnchorsOf(Ref<GameObject> level) {
    Ref<ScreenPointSpawner> spawner = level->GetComponentInChildren<ScreenPointSpawner>(false);
    // An empty array rather than null, so the result can be walked without a test.
    if (!spawner) return Array<NamedPosition>::New(0);
    Ref<Array<Ref<AnchorPoint>>> points = spawner->Anchors();
    Ref<Array<NamedPosition>> records = Array<NamedPosition>::New(points->get_Length());
    for (int32_t i = 0; i < points->get_Length(); ++i) {
        // Each point captures its position just before its record is made; keep the two calls in
        // this order.
        points[i]->CapturePosition();
        records[i] = points[i]->ToLayoutEntry();
    }
    return records;
}

CameraRecordValue LevelDataExporter::CameraRecord(Ref<GameObject> level) {
    Ref<LevelProgressController> progress = level->GetComponent<LevelProgressController>();
    // These are the values stored in the progress controller, not read from a live camera. Only x
    // and y are kept.
    return {progress->cameraSize, {progress->cameraPosition.x, progress->cameraPosition.y}};
}

BoardRecord LevelDataExporter::BoardRecordOf(Ref<String> textA, Ref<String> textB) {
    BoardRecord record{};
    // Written first and replaced only if a board child is found, so a missing board does not stop
    // the export. The board's z is dropped.
    record.position = {DefaultBoardX, DefaultBoardY};
    record.textA = Trimmed(textA);
    record.textB = Trimmed(textB);
    Ref<GameObject> board = GameDirector::get_Instance()->BoardChild();
    if (board) {
        const Managed::OrvanEngine::Vector3 at = board->get_transform()->get_position();
        record.position = {at.x, at.y};
    } else {
        Managed::OrvanEngine::Debug::LogError(Ref<Managed::System::Object>(Lit(FlowText::MissingBoardMessage)));
    }
    // The board child's prefab loader, which holds the skin's kind, is not built yet: the kind of no skin.
    record.kind = EnumNames<LevelKind>::NameOf(LevelKind::None);
    return record;
}

Ref<Array<RuleRecord>> LevelDataExporter::RuleRecordsOf(Ref<LevelElementRules> rules) {
    // A missing rule list is exported as an empty array. The elements themselves must not be null,
    // because FromRule reads them directly.
    const int32_t count = zorbel::IsNull(rules->rules) ? 0 : rules->rules->get_Length();
    Ref<Array<RuleRecord>> records = Array<RuleRecord>::New(count);
    for (int32_t i = 0; i < count; ++i) records[i] = RuleRecord::FromRule(rules->rules[i]);
    return records;
}

void LevelDataExporter::LevelStateOf(Ref<GameObject> level, Ref<LevelSetup> setup) {
    Ref<LevelProgressController> progress = level->GetComponent<LevelProgressController>();
    setup->cellListText = progress->cellListText;
    // The setup shares this array with the controller instead of copying it. Code that changes
    // cells through the setup also changes the level.
    setup->cells = progress->cells;
    Ref<LevelElementRules> rules = level->GetComponent<LevelElementRules>();
    setup->pairAEnabled = rules->pairAEnabled;
    setup->pairBEnabled = rules->pairBEnabled;
    setup->rules = RuleRecordsOf(rules);
    setup->category = EnumNames<LevelCategory>::NameOf(progress->category);
    setup->categoryFlag = false;
}

// CameraRecord and LevelStateOf are not listed, so they can be called from C++ but are not among
// the registered methods.
ZORBEL_CLASS_BEGIN(LevelDataExporter, "", "LevelDataExporter", GameImage)
    ZORBEL_METHOD(BuildSetupJson, zorbel::kPublic)
    ZORBEL_METHOD(BoardRecordOf, zorbel::kPublic)
    ZORBEL_METHOD(AnchorsOf, zorbel::kPublic)
    ZORBEL_METHOD(RuleRecordsOf, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
