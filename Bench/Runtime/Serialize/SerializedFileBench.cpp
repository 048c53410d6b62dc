// Reading serialized files: opening a file of 10^4 objects (header and metadata) against reading
// its bytes, and reading objects of one class by converting read (fields asked in stored and in
// reversed order) against the binary read of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/SerializedFileWriter.h"

namespace
{
using namespace orvan::test;

// Layout, object data and both read loops all use this count. At 4 bytes a field, an object takes
// 64 bytes.
constexpr int kFieldCount = 16;

// The index must be from 0 to 15; it is not checked. The names are literals, so asking for one
// inside a timed loop costs only an array read.
const char* FieldName(int i)
{
    static const char* const names[kFieldCount] = {"m_F0", "m_F1", "m_F2", "m_F3", "m_F4", "m_F5", "m_F6", "m_F7",
                                                   "m_F8", "m_F9", "m_F10", "m_F11", "m_F12", "m_F13", "m_F14", "m_F15"};
    return names[i];
}

// Gives the root at index 0 and the fields at 1 to 16 in stored order. The written file and the
// tree for the converting read both come from this list, so they can't drift apart.
std::vector<WrittenTypeTreeNode> ClassLayout()
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    for (int i = 0; i < kFieldCount; ++i)
        AddValueNode(nodes, 1, "int", FieldName(i), 4);
    FinishTree(nodes);
    return nodes;
}

// All objects share one type entry, so the metadata grows with the object count and not with
// repeated type trees.
SerializedFileContents ManyObjects(int objectCount)
{
    SerializedFileContents contents;
    WrittenType type;
    type.classID = 1;
    type.tree = ClassLayout();
    contents.types.push_back(type);
    for (int i = 0; i < objectCount; ++i)
    {
        WrittenObject object;
        // Local IDs start at 1: 10,000 objects get 1 to 10,000.
        object.localID = i + 1;
        SerializedByteWriter data;
        // Object 3, for example, holds the values 3 to 18.
        for (int f = 0; f < kFieldCount; ++f)
            data.WriteInt32(i + f);
        object.data = data.Bytes();
        contents.objects.push_back(object);
    }
    return contents;
}

// Holds the file on disk together with the bytes it was written from, whose size tells the
// baseline how much to read. The file is removed again at destruction.
struct Environment
{
    Environment()
    {
        EnsureObjectSystemStarted();
        CreateFileSystem();
        // The process ID keeps two runs at the same time from writing to one file.
        path = (std::filesystem::temp_directory_path() / ("orvan-bench-" + std::to_string(::getpid()) + ".assets")).string();
        bytes = WriteSerializedFile(ManyObjects(10000));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~Environment()
    {
        std::remove(path.c_str());
        DestroyFileSystem();
    }
    std::string path;
    std::vector<uint8_t> bytes;
};

// Built on first use. The converting benchmark doesn't call it, so running that one alone writes
// no file.
Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

void BM_OpenFileOf10000Objects(benchmark::State& state)
{
    Environment& environment = GetEnvironment();
    // Sized once outside the timing, so the baseline doesn't measure the allocation of its target.
    std::vector<uint8_t> copy(environment.bytes.size());
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
            // Any result other than 0 counts as a failed open and marks the benchmark as failed.
            if (file->Open(environment.path.c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0) != 0)
                state.SkipWithError("the file did not open");
            benchmark::DoNotOptimize(file->GetObjects().size());
            // Each round releases its file, so the next one opens and parses it from the start.
            file->Release();
        },
        [&] {
            // Baseline: the same file's bytes read whole through a file cacher.
            FileCacherRead cacher(kMemSerialization, environment.path.c_str(), FileCacherRead::kSerializedFileCacheSize, false);
            // The cacher is built inside the lambda with the same cache size as the subject, so
            // both sides pay for opening the file.
            ReadFromCacher(cacher, copy.data(), 0, copy.size());
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_OpenFileOf10000Objects)->Unit(benchmark::kMillisecond);

// N objects of one class: converting read against the binary read of the same bytes.
void BM_ConvertingReadAgainstBinaryRead(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    const bool reversed = state.range(0) != 0;
    const int objectCount = 1000;
    TypeTree tree;
    {
        // The stored tree, built from the same node list the writer uses.
        const std::vector<WrittenTypeTreeNode> nodes = ClassLayout();
        // Starts at 1 because a new tree already has its root as node 0, which is named after the
        // loop. Each field is added directly under that root.
        for (size_t i = 1; i < nodes.size(); ++i)
        {
            const size_t index = tree.AddChild(0);
            tree.AddNodeString(tree.m_Nodes[index].m_TypeStrOffset, nodes[i].typeName.c_str());
            tree.AddNodeString(tree.m_Nodes[index].m_NameStrOffset, nodes[i].fieldName.c_str());
            tree.m_Nodes[index].m_ByteSize = 4;
        }
        // These strings have to match those given to BeginField in the timed loop.
        tree.AddNodeString(tree.m_Nodes[0].m_NameStrOffset, "Base");
        tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "Foo");
    }
    SerializedByteWriter data;
    // Writes 16,000 consecutive integers with no gaps between objects. Field f of object n holds n
    // * 16 + f, so field 3 of object 2 is 35.
    for (int i = 0; i < objectCount * kFieldCount; ++i)
        data.WriteInt32(i);
    // A reference into data, which the cacher reads through, so data must outlive both.
    const std::vector<uint8_t>& bytes = data.Bytes();
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    const size_t objectSize = kFieldCount * 4;
    int32_t fields[kFieldCount];
    // One transfer serves all the objects; each pass sets it up on the next object's bytes and
    // ends it again.
    ConvertingReadTransfer transfer;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            for (int object = 0; object < objectCount; ++object)
            {
                // Object 2, for example, covers bytes 128 to 191.
                transfer.SetupConvertingRead(tree.Root(), cacher, object * objectSize, objectSize, 0, kMemSerialization);
                transfer.BeginField("Base", "Foo", true);
                for (int f = 0; f < kFieldCount; ++f)
                {
                    // Reversed, the first request is for field 15 and the last for field 0. The
                    // value still goes to the slot of its own field, so only the order of asking
                    // changes.
                    const int field = reversed ? kFieldCount - 1 - f : f;
                    transfer.TransferValue(fields[field], FieldName(field), "int");
                }
                transfer.EndField();
                transfer.End();
                // Done for each object, because the next one overwrites the same 16 fields and the
                // earlier reads could otherwise be dropped.
                benchmark::DoNotOptimize(fields);
            }
        },
        [&] {
            for (int object = 0; object < objectCount; ++object)
            {
                CachedStreamReader reader;
                // A new reader is set up for each object, so the baseline also carries a set-up
                // per object and not just the value reads.
                reader.Init(cacher, object * objectSize, objectSize);
                for (int f = 0; f < kFieldCount; ++f)
                    reader.Read(fields[f]);
                reader.End();
                benchmark::DoNotOptimize(fields);
            }
        });
}
// Registers two runs: 0 asks for the fields in stored order and 1 in reversed order.
BENCHMARK(BM_ConvertingReadAgainstBinaryRead)->Arg(0)->Arg(1)->ArgNames({"reversed"})->Unit(benchmark::kMicrosecond);
}
