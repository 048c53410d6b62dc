#include "Game/Flow/LevelFileScreen.h"

#include <filesystem>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Runtime/Files/FileUtilities.h"

namespace Game {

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
    std::string bytes(exists ? GetFileLength(native) : 0, '\0');
    if (!exists || (!bytes.empty() && !ReadFileRange(native, bytes.data(), 0, bytes.size()))) {
        Managed::OrvanEngine::Debug::LogError(
            Ref<Managed::System::Object>(String::Concat(Lit(MissingFileMessage), path)));
        return;
    }
    Ref<String> text = String::FromUtf8(bytes);
    AnimatedPanelGroup::Find()->Hide();
    Ref<LevelSetup> setup = JsonExportHelper::ParseSetup(text);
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
