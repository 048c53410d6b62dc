// Reading a stored type tree: the blob form (two block copies and a check) against the recursive
// form of the older file versions (names looked up one node at a time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Serialize/Transfer/ReadTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/TypeTreeBytes.h"

namespace
{
// A class of a few hundred nodes: plain fields, strings and arrays of structures.
TypeTree SampleTree()
{
    TypeTree tree;
    tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "ParticleSystem");
    tree.AddNodeString(tree.m_Nodes[0].m_NameStrOffset, "Base");
    const auto add = [&tree](size_t parent, const char* type, const char* name, int32_t size) {
        return orvan::test::AddTypeTreeNode(tree, parent, type, name, size);
    };
    for (int module = 0; module < 40; ++module)
    {
        const size_t node = add(0, "ModuleData", "module", -1);
        add(node, "bool", "enabled", 1);
        add(node, "float", "m_Speed", 4);
        add(node, "Vector3f", "m_Offset", 12);
        const size_t curve = add(node, "vector", "m_Curve", -1);
        const size_t array = add(curve, "Array", "Array", -1);
        tree.m_Nodes[array].m_IsArray = 1;
        add(array, "int", "size", 4);
        const size_t key = add(array, "Keyframe", "data", 28);
        add(key, "float", "time", 4);
        add(key, "float", "value", 4);
    }
    return tree;
}

void BM_ReadTypeTreeRecursiveAgainstBlob(benchmark::State& state)
{
    CommonStringTableInitialize();
    const TypeTree sample = SampleTree();
    const std::vector<uint8_t> blob = orvan::test::TypeTreeBlob(sample, false);
    const std::vector<uint8_t> recursive = orvan::test::TypeTreeRecursive(sample, 9, false);
    TypeTree tree;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            const uint8_t* cursor = recursive.data();
            benchmark::DoNotOptimize(ReadTypeTree(tree, cursor, recursive.data() + recursive.size(), 9, false));
        },
        [&] {
            const uint8_t* cursor = blob.data();
            benchmark::DoNotOptimize(ReadTypeTree(tree, cursor, blob.data() + blob.size(), 17, false));
        });
    state.counters["nodes"] = static_cast<double>(sample.NodeCount());
}
BENCHMARK(BM_ReadTypeTreeRecursiveAgainstBlob);
}
