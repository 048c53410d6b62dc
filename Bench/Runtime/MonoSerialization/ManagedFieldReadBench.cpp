// Reading script instances through their command lists, against reading the same bytes into plain C++ structs,
// and the converting read against the binary read of the same data.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/EngineImages.h"
#include "Bench/Runtime/Mono/BenchMonoManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/TransferCommandListBuilder.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Zorbel/Runtime.h"

namespace BenchFields {

using Managed::System::String;
using Managed::System::Object;
using zorbel::Ref;
namespace E = Managed::OrvanEngine;

// Defines a script class with ten fields of mixed types, writes 10000 instances of it into one
// byte buffer and times several ways of reading that buffer back. GetFixture builds the instances,
// the bytes and the type tree on first use, and both benchmarks share them. ReadAllManaged is the
// measured side of the first benchmark and the baseline of the second. The field order in Mixed,
// in its field list and in PlainMixed::Read has to agree, because the plain read follows the
// written bytes by position.
ZORBEL_IMAGE(BenchFieldsImage, "BenchFields.dll", "BenchFields")

class Mixed final : public E::MonoBehaviour {
    ZORBEL_CLASS(Mixed, E::MonoBehaviour)
    int32_t a;
    float b;
    bool c;
    Ref<String> d;
    E::Vector3 e;
    int64_t f;
    double g;
    int16_t h;
    E::Color32 i;
    E::Vector2 j;
};

ZORBEL_CLASS_BEGIN(Mixed, "Bench", "Mixed", BenchFieldsImage)
    ZORBEL_FIELD(a, zorbel::kPublic)
    ZORBEL_FIELD(b, zorbel::kPublic)
    ZORBEL_FIELD(c, zorbel::kPublic)
    ZORBEL_FIELD(d, zorbel::kPublic)
    ZORBEL_FIELD(e, zorbel::kPublic)
    ZORBEL_FIELD(f, zorbel::kPublic)
    ZORBEL_FIELD(g, zorbel::kPublic)
    ZORBEL_FIELD(h, zorbel::kPublic)
    ZORBEL_FIELD(i, zorbel::kPublic)
    ZORBEL_FIELD(j, zorbel::kPublic)
ZORBEL_CLASS_END()

void Register(zorbel::ImageBuilder& b) { b.Add<Mixed>(); }

}  // namespace BenchFields

namespace {

using BenchFields::Mixed;
// Also the divisor that turns the buffer size into the size of one record, so the fixture must
// write exactly this many instances.
constexpr int kInstances = 10000;

// The same fields as a plain C++ record read field by field.
struct PlainMixed
{
    int32_t a;
    float b;
    bool c;
    core::string d;
    float e[3];
    int64_t f;
    double g;
    int16_t h;
    // Stands for the four bytes of the Color32 in Mixed, taken in one 32-bit read.
    uint32_t i;
    float j[2];

    // Consumes one record and leaves the reader at the start of the next. The names "x" and "y"
    // each occur twice, so the order of the calls, not the name, decides which bytes a member
    // gets.
    void Read(StreamReadTransfer& t)
    {
        t.Transfer(a, "a");
        t.Transfer(b, "b");
        t.Transfer(c, "c");
        // a and b take eight bytes and the bool one more, which leaves the reader nine bytes into
        // the record. This skips the padding before the string; without it d would begin in the
        // padding.
        t.Align();
        t.Transfer(d, "d");
        t.Transfer(e[0], "x");
        t.Transfer(e[1], "y");
        t.Transfer(e[2], "z");
        t.Transfer(f, "f");
        t.Transfer(g, "g");
        t.Transfer(h, "h");
        // The two bytes of h leave the reader off the boundary again, and the colour starts after
        // the padding.
        t.Align();
        t.Transfer(i, "i");
        t.Transfer(j[0], "x");
        t.Transfer(j[1], "y");
    }
};

struct Fixture
{
    MonoScriptCache cache;
    // Native memory is not scanned by the collector: the instances stay alive through a rooted managed array.
    std::vector<Mixed*> instances;
    uint32_t rootHandle = 0;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    // Bytes one instance takes in the buffer; record n starts at n * instanceSize.
    size_t instanceSize = 0;
    TypeTree tree;

    // Runs in a fixed order: start the runtime, create and root the array, fill and write the
    // instances, then close the writer, measure the record size and build the type tree from the
    // first instance.
    Fixture()
    {
        EnsureObjectSystemStarted();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&BenchFields::BenchFieldsImage, &BenchFields::Register);
        const char* argv[] = {"BenchMonoSerialization"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        orvan::bench::CreateBenchMonoManager("BenchFields.dll");

        // Set before the loop, since each TransferManagedObject call is given both this class and
        // the cache.
        cache.klass = &Mixed::StaticClass();
        auto holder = Managed::System::Array<zorbel::Ref<Mixed>>::New(kInstances);
        // The array is rooted before the first instance exists, so a collection during the loop
        // finds it reachable along with the instances already stored in it.
        rootHandle = zorbel::NewStrongHandle(holder.Get());
        MemoryCacheWriter cacher(bytes);
        StreamWriteTransfer writer;
        writer.GetCachedWriter().Init(cacher);
        for (int n = 0; n < kInstances; ++n)
        {
            Mixed* m = static_cast<Mixed*>(NewScriptingObjectAndConstruct(&Mixed::StaticClass()));
            m->a = n;
            m->b = 0.5f * static_cast<float>(n);
            m->c = (n & 1) != 0;
            // The same text for each instance keeps all records equally long. A text that varied
            // with n, such as "9" and "10", would break the offsets computed from instanceSize.
            m->d = Managed::System::String::FromUtf8("instance");
            m->e = {1, 2, 3};
            m->f = -n;
            m->g = 0.25;
            m->h = 7;
            m->i = {1, 2, 3, 4};
            m->j = {5, 6};
            holder->Data()[n] = zorbel::Ref<Mixed>(m);
            instances.push_back(m);
            TransferManagedObject(writer, m, cache.klass, &cache);
        }
        // Completes the output before bytes.size() is used below; the record size is derived from
        // that total.
        writer.GetCachedWriter().CompleteWriting();
        instanceSize = bytes.size() / kInstances;

        tree.Reset();
        TypeTreeBuilderTransfer builder(tree, 0);
        builder.BeginField("Base", "Mixed", nullptr, 0);
        // One instance is enough to describe the layout, since all share a class. The root is
        // named "Base" of type "Mixed", the same pair the converting read opens.
        TransferManagedObject(builder, instances[0], cache.klass, &cache);
        builder.EndField();
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// One reader runs over the whole buffer and visits the instances in the order they were written,
// so each read starts where the last one ended. The fields get back the values they were written
// with, which lets the pass be repeated any number of times.
void ReadAllManaged(Fixture& fixture)
{
    MemoryCacheReader cacher(fixture.bytes.data(), fixture.bytes.size());
    StreamReadTransfer reader;
    reader.GetCachedReader().Init(cacher, 0, fixture.bytes.size());
    for (Mixed* m : fixture.instances)
        TransferManagedObject(reader, m, fixture.cache.klass, &fixture.cache);
    reader.GetCachedReader().End();
}

void BM_BinaryReadOfScriptInstancesVsPlainStructs(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    // Allocated once outside the timing; each baseline pass overwrites the same structs.
    std::vector<PlainMixed> plain(kInstances);
    orvan::bench::RunAgainstBaseline(state, 1,
        [&fixture] { ReadAllManaged(fixture); },
        [&fixture, &plain] {
            MemoryCacheReader cacher(fixture.bytes.data(), fixture.bytes.size());
            StreamReadTransfer reader;
            reader.GetCachedReader().Init(cacher, 0, fixture.bytes.size());
            for (PlainMixed& p : plain)
                p.Read(reader);
            reader.GetCachedReader().End();
            benchmark::DoNotOptimize(plain.data());
        });
}
BENCHMARK(BM_BinaryReadOfScriptInstancesVsPlainStructs)->Unit(benchmark::kMillisecond);

void BM_ConvertingReadVsBinaryReadOfScriptInstances(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    orvan::bench::RunAgainstBaseline(state, 1,
        [&fixture] {
            MemoryCacheReader cacher(fixture.bytes.data(), fixture.bytes.size());
            for (int n = 0; n < kInstances; ++n)
            {
                // A fresh transfer is set up for each instance, so the ratio includes 10000
                // setups, while the baseline sets up one reader for the whole pass.
                ConvertingReadTransfer transfer;
                // Limits the transfer to one record: for n = 3 it starts at 3 * instanceSize and
                // spans instanceSize bytes, read against the root of the tree.
                transfer.SetupConvertingRead(fixture.tree.Root(), cacher, n * fixture.instanceSize, fixture.instanceSize, 0,
                    kMemSerialization);
                transfer.BeginField("Base", "Mixed", true);
                TransferManagedObject(transfer, fixture.instances[n], fixture.cache.klass, &fixture.cache);
                transfer.EndField();
                transfer.End();
            }
        },
        [&fixture] { ReadAllManaged(fixture); });
}
BENCHMARK(BM_ConvertingReadVsBinaryReadOfScriptInstances)->Unit(benchmark::kMillisecond);

}  // namespace
