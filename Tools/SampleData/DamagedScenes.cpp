#include "Tools/SampleData/DamagedScenes.h"

#include <cstring>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/SampleData/BootNegativeCases.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Root's stored list: the entry count, then the first entry's file ID and path ID.
constexpr size_t kFirstEntryPathIDOffset = 8;
constexpr int64_t kAbsentLocalID = 99;

test::WrittenObject& RootData(test::SerializedFileContents& contents)
{
    for (test::WrittenObject& object : contents.objects)
        if (object.localID == kRootGameObjectLocalID)
            return object;
    return contents.objects.front();
}

void SetFirstEntryPathID(test::SerializedFileContents& contents, int64_t localID)
{
    std::vector<uint8_t>& data = RootData(contents).data;
    std::memcpy(data.data() + kFirstEntryPathIDOffset, &localID, sizeof(localID));
}

void RenameComponentField(test::SerializedFileContents& contents)
{
    const int32_t gameObjectClassID = GameObject::GetClassTypeStatic()->persistentTypeID;
    for (test::WrittenType& type : contents.types)
        if (type.classID == gameObjectClassID)
            for (test::WrittenTypeTreeNode& node : type.tree)
                if (node.fieldName == "component")
                    node.fieldName = "componenu";
}
}

std::vector<uint8_t> MakeDamagedScene(SampleDataSession& session, SceneDamage damage)
{
    SampleFileBuilder scene(session, "level0");
    FillFirstScene(scene);
    if (scene.Failed())
        return {};
    test::SerializedFileContents contents = scene.Contents();
    switch (damage)
    {
    case SceneDamage::DanglingComponent: SetFirstEntryPathID(contents, kAbsentLocalID); break;
    case SceneDamage::WrongClassComponent: SetFirstEntryPathID(contents, kRootGameObjectLocalID); break;
    case SceneDamage::RenamedComponentField: RenameComponentField(contents); break;
    case SceneDamage::Truncated: break;
    }
    std::vector<uint8_t> bytes = test::WriteSerializedFile(contents);
    if (damage == SceneDamage::Truncated)
        bytes.resize(bytes.size() - contents.objects.back().data.size() / 2);
    return bytes;
}

const std::vector<DamagedSceneFolder>& DamagedSceneFolders()
{
    const std::string level = std::string(kDataFolderPlaceholder) + "/level0";
    static const std::vector<DamagedSceneFolder> folders = {
        {"renamed-component-field", SceneDamage::RenamedComponentField, 0,
            {"The game object 'Root' in 'level0' lists 1 component that could not be loaded. Removed the entry."}},
        {"truncated-level0", SceneDamage::Truncated, 1,
            {"The file '" + level + "' is truncated: ", "The first scene's file '" + level + "' is damaged and cannot be loaded.",
                "first scene load failed"}},
        {"missing-level0", std::nullopt, 1, {"The first scene's file '" + level + "' is missing.", "first scene load failed"}},
    };
    return folders;
}

DataFiles MakeDamagedSceneFolder(SampleDataSession& session, const DamagedSceneFolder& folder)
{
    DataFiles files = MakeBootData(session);
    if (files.empty())
        return files;
    if (!folder.damage)
    {
        files.erase("level0");
        return files;
    }
    std::vector<uint8_t> scene = MakeDamagedScene(session, *folder.damage);
    if (scene.empty())
        return {};
    files["level0"] = std::move(scene);
    return files;
}

std::string DamagedSceneManifest()
{
    std::string manifest = "# folder\texit status\ttext the player prints (C escapes; " + std::string(kDataFolderPlaceholder) +
        " is the data folder given to the player)\n";
    for (const DamagedSceneFolder& folder : DamagedSceneFolders())
        for (const std::string& text : folder.expectedTexts)
            manifest += std::string(folder.folder) + "\t" + std::to_string(folder.exitStatus) + "\t" + EscapeManifestText(text) + "\n";
    return manifest;
}
}
