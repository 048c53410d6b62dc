#include "Tools/SampleData/DamagedScenes.h"

#include <cstring>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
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
}
