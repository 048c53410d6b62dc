/*
 * Turns a level name into a started level: the name becomes a file path, the file's bytes are
 * checked, and the resulting setup goes to the director. LoadFromFolder drives the steps and
 * CheckedSetup does the checking, trying each parse the level start depends on and logging the
 * first failure. Every refusal returns before the first visible change, which is hiding the map
 * panels. Load is the same path with the streaming-assets folder.
 */
#include "Game/Flow/LevelFileScreen.h"

#include <filesystem>
#include <functional>
#include <string>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelFileText.h"
#include "Game/Flow/LevelKinds.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/LevelElement.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"
#include "Runtime/Files/FileUtilities.h"
#include "Zorbel/Exception.h"

namespace Game {

namespace {

using Managed::OrvanEngine::JsonUtility;

// Callers pass the complete sentence with the file's name; only the common prefix is added here.
void RefuseSetup(const std::string& line) {
    Managed::OrvanEngine::Debug::LogError(Ref<Managed::System::Object>(String::FromUtf8(FlowText::SetupFileLinePrefix + line)));
}

// Turns a parser's exception into a yes or no, dropping the parsed value unless the check stores
// it itself. Only managed exceptions count as a refusal; any other C++ exception passes through to
// the caller.
bool Raises(const std::function<void()>& check) {
    try {
        check();
        return false;
    } catch (const zorbel::ManagedException&) {
        return true;
    }
}

// The setup of a file's text, or null when the file is empty, not JSON, or holds a field the level cannot start
// from: each of those is one logged line naming the file (and the field).
Ref<LevelSetup> CheckedSetup(const std::string& path, const std::string& bytes) {
    // These four characters are JSON's whitespace, so a file of blank lines counts as empty just
    // like one of zero bytes.
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        RefuseSetup("'" + path + "'" + FlowText::EmptySetupFileSuffix);
        return nullptr;
    }
    // Runs before FromJson so that broken syntax is reported with its line and column; FromJson is
    // then left with text that is JSON but gives no setup.
    const std::string syntax = JsonSyntaxError(path, bytes);
    if (!syntax.empty()) {
        RefuseSetup(syntax);
        return nullptr;
    }
    Ref<String> text = String::FromUtf8(bytes);
    Ref<LevelSetup> stored;
    if (Raises([&] { stored = JsonUtility::FromJson<LevelSetup>(text); }) || zorbel::IsNull(stored)) {
        RefuseSetup("'" + path + FlowText::NotAnObjectSuffix);
        return nullptr;
    }
    // The chain stops at the first damaged field, so one line names one field. An empty board.kind
    // is accepted, while a null cellListText is refused without being parsed; category is always
    // parsed.
    const char* damaged = nullptr;
    if (!String::IsNullOrEmpty(stored->board.kind) && Raises([&] { EnumNames<LevelKind>::Parse(stored->board.kind); }))
        damaged = "board.kind";
    else if (zorbel::IsNull(stored->cellListText) || Raises([&] { GridBoard::ParseCellList(stored->cellListText); }))
        damaged = "cellListText";
    else if (Raises([&] { EnumNames<LevelCategory>::Parse(stored->category); }))
        damaged = "category";
    if (damaged != nullptr) {
        RefuseSetup("'" + path + "'" + FlowText::DamagedFieldMiddle + damaged + FlowText::DamagedFieldSuffix);
        return nullptr;
    }
    // What the level would place and switch: a piece the board has no kind for, or a rule for no element, would
    // end the level's start half-way (the map hidden, nothing shown).
    for (int32_t i = 0; !zorbel::IsNull(stored->cells) && i < stored->cells->get_Length(); ++i) {
        const CellRecord& cell = stored->cells[i];
        // Both ranges start at 0, but LastPieceKind is itself valid while CellCount is one past
        // the last cell: a cellIndex equal to CellCount is refused. A null cell list skips the
        // loop.
        if (cell.kind < 0 || cell.kind > FlowText::LastPieceKind || cell.cellIndex < 0 || cell.cellIndex >= GridBoard::CellCount) {
            RefuseSetup("'" + path + "'" + FlowText::UnknownPieceMiddle + std::to_string(cell.kind) + FlowText::UnknownPieceCell +
                        std::to_string(cell.cellIndex) + ".");
            return nullptr;
        }
    }
    for (int32_t i = 0; !zorbel::IsNull(stored->rules) && i < stored->rules->get_Length(); ++i) {
        Ref<String> kind = stored->rules[i].kind;
        // The same parse that LevelElementRules::ApplySetup makes without catching, so a bad name
        // is found here, before the level starts.
        if (Raises([&] { EnumNames<SwitchId>::Parse(kind); })) {
            RefuseSetup("'" + path + "'" + FlowText::UnknownRuleMiddle + (kind ? kind->ToUtf8() : std::string()) +
                        FlowText::UnknownRuleSuffix);
            return nullptr;
        }
    }
    // The object checked above is dropped; the level gets a setup that ParseSetup builds anew from
    // the same text.
    return JsonExportHelper::ParseSetup(text);
}

}  // namespace

// The event exists before the base constructor runs, so code reached from there already finds it.
void LevelFileScreen::ctor() {
    textEvent = zorbel::New<TextEvent>();
    ScreenBase::ctor();
}

Ref<LevelFileScreen> LevelFileScreen::Find() {
    Ref<GameObject> root = GameObject::FindGameObjectWithTag(Lit(GameText::RootTag));
    if (root == nullptr) return nullptr;
    return root->GetComponentInChildren<LevelFileScreen>(false);
}

void LevelFileScreen::Load(Ref<String> name) {
    LoadFromFolder(Managed::OrvanEngine::Application::get_streamingAssetsPath(), name);
}

void LevelFileScreen::LoadFromFolder(Ref<String> folder, Ref<String> name) {
    // A null name becomes an empty one and passes the check below; the file looked for is then the
    // prefix directly followed by the suffix.
    const std::string plain = name ? name->ToUtf8() : std::string();
    // The name comes from a text field or the stored preferences: it may not reach outside the folder.
    if (plain.find('/') != std::string::npos || plain.find('\\') != std::string::npos || plain.find("..") != std::string::npos) {
        Managed::OrvanEngine::Debug::LogError(Ref<Managed::System::Object>(String::Concat(Lit(RefusedNameMessage), name)));
        return;
    }
    const std::string file = std::string(FlowText::LevelFilePrefix) + plain + FlowText::LevelFileSuffix;
    Ref<String> path = String::FromUtf8((std::filesystem::path(folder->ToUtf8()) / file).string());
    const core::string native = path->ToUtf8().c_str();
    const bool exists = IsFileCreated(native);
    // The length is asked for only when the file exists, and the buffer is sized to it before the
    // read fills it.
    std::string bytes(exists ? GetFileLength(native) : 0, '\0');
    // A file of zero length skips the read and goes on, so it is reported as empty by CheckedSetup
    // and not as unreadable.
    if (!exists || (!bytes.empty() && !ReadFileRange(native, bytes.data(), 0, bytes.size()))) {
        Managed::OrvanEngine::Debug::LogError(
            Ref<Managed::System::Object>(String::Concat(Lit(MissingFileMessage), path)));
        return;
    }
    // Must come before the check: the JSON parser would reject the mark as a syntax error, and a
    // file holding only the mark would not count as empty.
    SkipByteOrderMark(bytes);
    // A damaged setup is refused with one line that names the file, before the map is hidden: the map stays usable.
    Ref<LevelSetup> setup = CheckedSetup(path->ToUtf8(), bytes);
    if (zorbel::IsNull(setup)) return;
    AnimatedPanelGroup::Find()->Hide();
    // Replaces any name the file carries, and has to happen before the director receives the
    // setup.
    setup->levelName = name;
    GameDirector::ChooseLevelStatic(setup);
    TimestampLogger::Log(
        String::Concat(String::Concat(String::Concat(Lit(LoadLogPrefix), name), Lit(LoadLogMiddle)), path));
}

ZORBEL_CLASS_BEGIN(ScreenBase, "", "ScreenBase", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelFileScreen, "", "LevelFileScreen", GameImage)
    ZORBEL_FIELD(textEvent, zorbel::kPublic)
    ZORBEL_METHOD(Find, zorbel::kPublic)
    ZORBEL_METHOD(Load, zorbel::kPublic)
    ZORBEL_METHOD(LoadFromFolder, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
