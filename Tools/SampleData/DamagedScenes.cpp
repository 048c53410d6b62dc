/*
 * Makes the boot scene properly first and then spoils its stored form, so each file carries one
 * fault and is otherwise sound. Most faults are edits of an object's stored bytes or of the type
 * tree between collecting the contents and writing the file; truncation cuts the finished bytes
 * instead. The edits work at fixed offsets, so they depend on how game objects and transforms are
 * stored. The folder table pairs some of the faults with the exit status and texts expected of the
 * player, and the manifest is printed from that table.
 */
#include "Tools/SampleData/DamagedScenes.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/BootNegativeCases.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Root's stored list: the entry count, then the first entry's file ID and path ID.
constexpr size_t kFirstEntryPathIDOffset = 8;
// No object of the scene may take this ID, or the dangling references would find something.
constexpr int64_t kAbsentLocalID = 99;

// Finds Root by local ID and falls back to the first object, so the contents must hold at least
// one object.
test::WrittenObject& RootData(test::SerializedFileContents& contents)
{
    for (test::WrittenObject& object : contents.objects)
        if (object.localID == kRootGameObjectLocalID)
            return object;
    return contents.objects.front();
}

// Overwrites bytes 8 to 15, after the 4-byte count and the 4-byte file ID. The file ID stays as it
// was, so the reference still points into the same file. Root's data must be at least 16 bytes
// long.
void SetFirstEntryPathID(test::SerializedFileContents& contents, int64_t localID)
{
    std::vector<uint8_t>& data = RootData(contents).data;
    std::memcpy(data.data() + kFirstEntryPathIDOffset, &localID, sizeof(localID));
}

// "Child" and its transform, under Root.
constexpr int64_t kChildGameObjectLocalID = 3;
constexpr int64_t kChildTransformLocalID = 4;

// A stored transform: its game object, rotation, position and scale (52 bytes), the child count,
// one file ID and path ID per child, then the parent's file ID and path ID.
constexpr size_t kFirstChildPathIDOffset = 60;
// The 52 bytes and the 4-byte child count make 56; each child takes 4 + 8 = 12 bytes, and the
// parent's file ID another 4. Without children the offset is 60, with one child 72.
size_t FatherPathIDOffset(int32_t childCount)
{
    return 56 + 12 * size_t(childCount) + 4;
}

// Null when no object has the ID, unlike RootData, which falls back.
test::WrittenObject* ObjectData(test::SerializedFileContents& contents, int64_t localID)
{
    for (test::WrittenObject& object : contents.objects)
        if (object.localID == localID)
            return &object;
    return nullptr;
}

// Writes localID at offset of the object's data; false when the data is not the expected size.
bool SetPathID(test::SerializedFileContents& contents, int64_t objectID, size_t expectedSize, size_t offset, int64_t localID)
{
    test::WrittenObject* object = ObjectData(contents, objectID);
    // The exact size is the check that the offsets still fit: if a transform were stored
    // differently, the write would hit some other field and make a different fault from the one
    // asked for.
    if (object == nullptr || object->data.size() != expectedSize)
        return false;
    std::memcpy(object->data.data() + offset, &localID, sizeof(localID));
    return true;
}

// Links the child through SetParent, so Root's child list and Child's parent agree before the
// damage breaks one side. Root and its transform must already be in the scene.
bool AddChild(SampleFileBuilder& scene)
{
    GameObject* child = scene.Create<GameObject>(kChildGameObjectLocalID);
    Transform* transform = scene.Create<Transform>(kChildTransformLocalID);
    Transform* rootTransform = dynamic_object_cast<Transform>(InstanceIdToObject(scene.InstanceIDOf(kRootTransformLocalID)));
    if (child == nullptr || transform == nullptr || rootTransform == nullptr)
        return false;
    child->SetName("Child");
    child->InsertTransformFirst(*transform);
    return transform->SetParent(rootTransform);
}

// Changes the last letter only, so the name keeps its nine characters. Just the GameObject type is
// touched, and the objects' stored bytes stay as they are.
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
    // The child is added only for the faults that need it; the others keep the plain boot scene,
    // whose last object the truncation counts on.
    const bool withChild = damage == SceneDamage::DanglingChild || damage == SceneDamage::ChildWithAnotherParent ||
                           damage == SceneDamage::ParentLoop || damage == SceneDamage::ComponentOfAnother;
    if (withChild && !AddChild(scene))
    {
        ErrorString("Cannot add the child to the damaged scene.");
        return {};
    }
    if (scene.Failed())
        return {};
    // From here on the damage is done to the collected contents, not to the live objects, which
    // could refuse or repair such a state.
    test::SerializedFileContents contents = scene.Contents();
    // The root's transform with its one child, and the child's with none.
    const size_t rootTransformSize = 56 + 12 + 12;
    // 80 bytes for the root and 68 for the child. In each the parent's path ID is the last 8
    // bytes: 72 + 8 and 60 + 8.
    const size_t childTransformSize = 56 + 12;
    bool placed = true;
    switch (damage)
    {
    case SceneDamage::DanglingComponent: SetFirstEntryPathID(contents, kAbsentLocalID); break;
    case SceneDamage::WrongClassComponent: SetFirstEntryPathID(contents, kRootGameObjectLocalID); break;
    case SceneDamage::RenamedComponentField: RenameComponentField(contents); break;
    case SceneDamage::Truncated: break;
    case SceneDamage::ObjectPastItsEnd: RootData(contents).data.pop_back(); break;
    case SceneDamage::DanglingChild:
        placed = SetPathID(contents, kRootTransformLocalID, rootTransformSize, kFirstChildPathIDOffset, kAbsentLocalID);
        break;
    case SceneDamage::ChildWithAnotherParent:
        // Path ID 0 is the null reference, so Child reads as a root while Root still lists it.
        placed = SetPathID(contents, kChildTransformLocalID, childTransformSize, FatherPathIDOffset(0), 0);
        break;
    // The target exists and is a Transform, so neither a missing object nor a wrong class gives
    // this fault away; only its owner does.
    case SceneDamage::ComponentOfAnother: SetFirstEntryPathID(contents, kChildTransformLocalID); break;
    case SceneDamage::ParentLoop:
        // Child already names Root's transform as its parent, so this one write closes the loop.
        placed = SetPathID(contents, kRootTransformLocalID, rootTransformSize, FatherPathIDOffset(1), kChildTransformLocalID);
        break;
    }
    if (!placed)
    {
        ErrorString("The stored transform of the damaged scene does not have the expected layout.");
        return {};
    }
    std::vector<uint8_t> bytes = test::WriteSerializedFile(contents);
    // Cut after writing, because the header must still state the whole size. A childless transform
    // of 68 bytes loses its last 34.
    if (damage == SceneDamage::Truncated)
        bytes.resize(bytes.size() - contents.objects.back().data.size() / 2);
    return bytes;
}

// The list is built on the first call and kept for the life of the program, so the reference
// returned stays valid. The texts hold the placeholder, not a real path.
const std::vector<DamagedSceneFolder>& DamagedSceneFolders()
{
    const std::string level = std::string(kDataFolderPlaceholder) + "/level0";
    static const std::vector<DamagedSceneFolder> folders = {
        {"renamed-component-field", SceneDamage::RenamedComponentField, 0,
            {"The game object 'Root' in 'level0' lists 1 component that could not be loaded. Removed the entry."}},
        {"truncated-level0", SceneDamage::Truncated, 1,
            {"The file '" + level + "' is truncated: ", "The first scene's file '" + level + "' is damaged and cannot be loaded.",
                "first scene load failed"}},
        {"root-past-its-end", SceneDamage::ObjectPastItsEnd, 1,
            {"The file '" + level + "' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]",
                "The first scene's file '" + level + "' is damaged and cannot be loaded.", "first scene load failed"}},
        {"missing-level0", std::nullopt, 1, {"The first scene's file '" + level + "' is missing.", "first scene load failed"}},
    };
    return folders;
}

// Starts from good boot data and swaps or removes level0 alone, so the other files cannot be the
// cause of what the player reports. An empty result means the folder could not be made.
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

// A folder with several texts repeats its name and status on each line: truncated-level0 takes
// three. Only the texts are escaped, so folder names must be free of tabs and line breaks.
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
