/*
 * Collects objects by local ID and turns them into the contents of one serialized file. Create
 * makes each object under the instance ID that the session's manager maps to this file's name and
 * the local ID; Contents then walks the objects, adds a type record when a type first appears, and
 * stores each object's bytes. The manager is shared through the session and holds the path and ID
 * mappings, so the file's externals are read back from it last, after the objects are written.
 */
#include "Tools/SampleData/SampleFileBuilder.h"

#include <map>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tools/SampleData/SampleDataSession.h"

namespace orvan::sample
{
namespace
{
// The engine's tree as the file writer's pre-order node list (names resolved to text).
std::vector<test::WrittenTypeTreeNode> WrittenNodes(const TypeTree& tree)
{
    // The levels carry the nesting, so the nodes must stay in the tree's own order.
    std::vector<test::WrittenTypeTreeNode> nodes;
    for (const TypeTreeNode& node : tree.m_Nodes)
    {
        test::WrittenTypeTreeNode written;
        written.typeName = tree.GetTypeName(node);
        written.fieldName = tree.GetFieldName(node);
        written.byteSize = node.m_ByteSize;
        written.level = node.m_Level;
        written.isArray = node.m_IsArray != 0;
        written.version = node.m_Version;
        written.index = node.m_Index;
        written.metaFlags = node.m_MetaFlag;
        nodes.push_back(written);
    }
    return nodes;
}
}

SampleFileBuilder::SampleFileBuilder(SampleDataSession& session, std::string name)
    : m_Session(session)
    , m_Name(std::move(name))
{
}

SampleFileBuilder::~SampleFileBuilder()
{
    // The builder owns the objects, so pointers returned by Create must not be used after it is
    // gone.
    for (auto& [localID, object] : m_Objects)
        DeleteObject(object);
}

Object* SampleFileBuilder::Create(const TypeDescriptor* type, int64_t localID)
{
    // A null type, a taken local ID and a factory that returns null all end in the same failure
    // branch. The taken ID is tested first, so the object already there is neither replaced nor
    // leaked.
    Object* object = nullptr;
    if (type != nullptr && m_Objects.count(localID) == 0)
    {
        const int32_t instanceID = m_Session.Manager().GetInstanceIDFromPathAndFileID(m_Name.c_str(), localID);
        object = CreateObjectOfType(type, type, instanceID, kMemBaseObject, kCreateObjectDefault);
    }
    if (object == nullptr)
    {
        ErrorString(FormatString("Cannot create a %s at local ID %lld of %s.", type != nullptr ? type->className : "class the build lacks",
            static_cast<long long>(localID), m_Name.c_str()).c_str());
        // Nothing clears this flag, so a caller can make many objects and check Failed() once at
        // the end.
        m_Failed = true;
        return nullptr;
    }
    object->Reset();
    object->ResetWithContext();
    // From here on the object is written by Contents and deleted by the destructor.
    m_Objects[localID] = object;
    return object;
}

int32_t SampleFileBuilder::InstanceIDOf(int64_t localID) const
{
    // Does not look in m_Objects, so a reference can be set before its target is created.
    return m_Session.Manager().GetInstanceIDFromPathAndFileID(m_Name.c_str(), localID);
}

std::vector<uint8_t> SampleFileBuilder::Write(const SampleFileFormat& format) const
{
    return test::WriteSerializedFile(Contents(format));
}

test::SerializedFileContents SampleFileBuilder::Contents(const SampleFileFormat& format) const
{
    TestPathPersistentManager& manager = m_Session.Manager();
    const int32_t fileIndex = manager.InsertPathName(m_Name.c_str(), 1);
    // References are written in this file's numbering while it is written.
    manager.SetActiveNameSpace(fileIndex);

    test::SerializedFileContents contents;
    contents.version = format.version;
    contents.targetPlatform = format.targetPlatform;
    contents.typeTreesPresent = format.typeTrees;
    contents.engineVersion = format.engineVersion;
    // Script components store their script's own fields: one type record per script, not per class.
    std::map<std::pair<int32_t, int32_t>, int32_t> typeIndexOfClass;
    for (const auto& [localID, object] : m_Objects)
    {
        const TypeDescriptor* type = object->GetTypeDescriptor();
        const auto* behaviour = dynamic_cast<const MonoBehaviour*>(object);
        // Objects that are not script components use 0, so for them the key comes down to the
        // class alone.
        const int32_t script = behaviour != nullptr ? behaviour->GetScriptReference().GetScriptInstanceID() : 0;
        // The candidate index is the size before the new record is pushed, and emplace keeps the
        // old index when the key exists. Objects of classes A, B, A get type indices 0, 1, 0; two
        // components with different scripts get two records.
        auto [found, added] = typeIndexOfClass.emplace(std::make_pair(type->persistentTypeID, script),
            static_cast<int32_t>(contents.types.size()));
        if (added)
        {
            test::WrittenType written;
            written.classID = type->persistentTypeID;
            // A build names each script type's asset, so the loader knows a component's class before reading it
            // (a reference read ahead of the component needs it).
            if (script != 0)
            {
                LocalSerializedObjectIdentifier stored;
                manager.InstanceIDToLocalFileID(script, stored);
                // Without a stored identifier no script entry is added, and the record keeps its
                // default script index.
                if (stored.localIdentifierInFile != 0)
                {
                    written.scriptTypeIndex = static_cast<int16_t>(contents.scriptTypes.size());
                    contents.scriptTypes.push_back({stored.localSerializedFileIndex, stored.localIdentifierInFile});
                }
            }
            if (format.typeTrees)
            {
                // The layout comes from the first object of the type, with the same transfer flag
                // as the write below, so that it describes the bytes stored.
                TypeTree tree(kMemTypeTree);
                GenerateTypeTree(*object, tree, kReadWriteFromSerializedFile);
                written.tree = WrittenNodes(tree);
            }
            contents.types.push_back(written);
        }
        test::WrittenObject stored;
        stored.localID = localID;
        stored.typeIndex = found->second;
        stored.scriptTypeIndex = contents.types[static_cast<size_t>(found->second)].scriptTypeIndex;
        // Given bytes replace only the data. The object must still have been created, since its
        // type record comes from it; bytes set for a local ID without an object are not used.
        const auto given = m_WrittenData.find(localID);
        if (given != m_WrittenData.end())
        {
            stored.data = given->second;
        }
        else
        {
            test::MemoryWriteTransfer writer(kReadWriteFromSerializedFile);
            object->TransferWrite(writer);
            stored.data = writer.Bytes();
        }
        contents.objects.push_back(stored);
    }
    // External file IDs start at 1 and the first negative answer ends the list, so ID n lands at
    // position n - 1. Stored references name files by these numbers, so the order must not change.
    for (int32_t fileID = 1;; ++fileID)
    {
        const int32_t referenced = manager.LocalToGlobal(fileIndex, fileID);
        if (referenced < 0)
            break;
        test::WrittenExternal external;
        external.path = manager.PathIDToPathName(referenced).c_str();
        contents.externals.push_back(external);
    }
    // The manager outlives this call; left set, this file's numbering would still be active for
    // whatever uses the manager next.
    manager.SetActiveNameSpace(-1);
    return contents;
}
}
