// The light-probe asset: its stored layout in every transfer kind, the probe-set map, the realtime
// coefficients and the check of loaded data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/LightProbeInterpolation.h"
#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/Cameras/LightProbeGrid.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
using orvan::test::MemoryReadTransfer;

// The callback list takes a plain function pointer, which can carry no state, so the count lives
// at namespace scope. SetUp sets it back to zero; without that, calls from one test would count in
// the next.
int gChangedCalls = 0;
void CountChange()
{
    ++gChangedCalls;
}

// The low argument fills u64[0] (bytes 0 to 7) and the high one u64[1] (bytes 8 to 15), so a test
// can make two hashes that differ in a single word.
Hash128 MakeHash(uint64_t low, uint64_t high)
{
    Hash128 hash;
    hash.u64[0] = low;
    hash.u64[1] = high;
    return hash;
}

// Copies four bytes out because the offset need not be aligned for a float. There is no bounds
// check: offset + 4 must not pass the end of the bytes.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class LightProbesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        gChangedCalls = 0;
        GetGlobalCallbacks().lightProbesChanged.Register(&CountChange);
    }
    // Must pass the same function as SetUp registered. The fixture's objects are destroyed after
    // this runs, so a change told during their destruction does not reach the counter.
    void TearDown() override { GetGlobalCallbacks().lightProbesChanged.Unregister(&CountChange); }

    // A 2 x 2 x 2 grid (6 cells) with one probe set, two map pairs and distinct lighting per probe.
    LightProbes* MakeFilled()
    {
        LightProbes* probes = objects.Create();
        probes->SetName("Probes");
        BuildLightProbeGrid(probes->m_Data, Vector3f(-1, 0, 0), Vector3f(2, 1, 1), 2, 2, 2);
        // The hull rays are written by probe index, so the grid builder must already have sized
        // that array to the eight probes. Coefficients and occlusion are appended here and end up
        // with eight entries as well. Coefficient c of probe i is i + 0.01 * c, for example 3.05
        // for probe 3 and c = 5, so a swapped element or probe changes the bytes.
        for (size_t i = 0; i < probes->m_Data.m_Positions.size(); ++i)
        {
            probes->m_Data.m_Tetrahedralization.m_HullRays[i] = ProbeVector3(Vector3f(float(i), -1.0f, 0.5f));
            LightProbeSH sh;
            for (int c = 0; c < SphericalHarmonicsL2::kFloatCount; ++c)
                sh.sh[c] = float(i) + 0.01f * float(c);
            probes->m_BakedCoefficients.push_back(sh);
            LightProbeOcclusion occlusion;
            occlusion.m_ProbeOcclusionLightIndex[0] = int32_t(i);
            occlusion.m_Occlusion[0] = 0.25f;
            occlusion.m_OcclusionMaskChannel[0] = 2;
            probes->m_BakedLightOcclusion.push_back(occlusion);
        }
        ProbeSetIndex set;
        set.m_Hash = MakeHash(5, 6);
        // Offset 0 and size 8 cover exactly the eight probes. A size one larger would run past the
        // end, which the "probe set range" case below relies on.
        set.m_Offset = 0;
        set.m_Size = 8;
        probes->m_Data.m_ProbeSets.push_back(set);
        // The pairs are added with hash word 9 before 2, out of sorted order on purpose: a
        // transfer that sorted the map would be noticed when the pairs are read back by index.
        ProbeSetMapPair pair;
        pair.first = MakeHash(9, 1);
        pair.second = 3;
        probes->m_Data.m_NonTetrahedralizedProbeSetIndexMap.push_back(pair);
        pair.first = MakeHash(2, 1);
        pair.second = 4;
        probes->m_Data.m_NonTetrahedralizedProbeSetIndexMap.push_back(pair);
        return probes;
    }

    orvan::test::CreatedObjects<LightProbes> objects;
};

TEST_F(LightProbesTest, EveryTransferKindRoundTripsBitForBit)
{
    LightProbes* probes = MakeFilled();
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*probes, objects, "LightProbes");
    const TypeTree tree = orvan::test::OwnTypeTree(*probes, "LightProbes");
    // The comparison covers order as well as names, so moving a top-level field in the transfer
    // fails here even if the total size stays the same.
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), (std::vector<std::string>{"m_Name", "m_Data", "m_BakedCoefficients", "m_BakedLightOcclusion"}));

    // Name (4 + 8), cells (4 + 6 x 80), hull rays (4 + 8 x 12), sets (4 + 24), positions (4 + 8 x 12),
    // map (4 + 2 x 20), SH (4 + 8 x 108), occlusion (4 + 8 x 48).
    EXPECT_EQ(bytes.size(), size_t(12 + 484 + 100 + 28 + 100 + 44 + 868 + 388));

    LightProbes* read = objects.Create();
    MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    EXPECT_TRUE(read->IsDataUsable());
    // The first pair is still the one added first, with value 3, and the second still has hash
    // word 2: stored order is kept.
    EXPECT_EQ(read->m_Data.m_NonTetrahedralizedProbeSetIndexMap[0].second, 3);
    EXPECT_EQ(read->m_Data.m_NonTetrahedralizedProbeSetIndexMap[1].first, MakeHash(2, 1));
}

TEST_F(LightProbesTest, TheCellMatrixIsStoredRowByRowAndTheNamesAreTheStoredOnes)
{
    LightProbes* probes = objects.Create();
    Tetrahedron cell;
    // Each element holds 10 * row + column, so a float found in the bytes names its own place: 23
    // is row 2, column 3.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            cell.matrix.Get(row, column) = float(10 * row + column);
    probes->m_Data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*probes);
    // Empty name (4), cell count (4), indices and neighbours (32): then e00, e01, e02, e03, e10, ...
    const size_t matrix = 4 + 4 + 32;
    // Element (row, column) is stored at 4 * (4 * row + column) from the start of the matrix: e01
    // at 4, e10 at 16, e23 at 44.
    EXPECT_EQ(FloatAt(bytes, matrix + 4), 1.0f);
    EXPECT_EQ(FloatAt(bytes, matrix + 16), 10.0f);
    EXPECT_EQ(FloatAt(bytes, matrix + 44), 23.0f);
    // In memory the matrix runs column by column, so m[1] is row 1, column 0. Copying the block as
    // it stands would store the transposed order.
    EXPECT_EQ(cell.matrix.m[1], 10.0f);

    const TypeTree tree = orvan::test::OwnTypeTree(*probes, "LightProbes");
    std::vector<std::string> names;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        names.emplace_back(tree.GetFieldName(tree.m_Nodes[i]));
    auto has = [&names](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    // Whole strings are compared, so the space in "sh[ 0]" belongs to the stored name: one-digit
    // indices are padded, "sh[26]" is not. The SH and occlusion arrays of this asset are empty,
    // yet their element fields must still be in the tree.
    for (const char* name : {"e00", "e23", "indices[3]", "neighbors[0]", "sh[ 0]", "sh[ 9]", "sh[26]", "m_HullRays", "m_ProbeSets",
             "m_NonTetrahedralizedProbeSetIndexMap", "m_ProbeOcclusionLightIndex", "m_OcclusionMaskChannel"})
        EXPECT_TRUE(has(name)) << name;
    std::vector<std::string> types;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        types.emplace_back(tree.GetTypeName(tree.m_Nodes[i]));
    for (const char* type : {"Matrix3x4f", "Tetrahedron", "ProbeSetTetrahedralization", "map", "staticvector", "SInt8", "Hash128"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
}

TEST_F(LightProbesTest, NewOcclusionElementsStartAtTheirDefaultsAndEachTakes48Bytes)
{
    LightProbes* probes = objects.Create();
    probes->m_BakedLightOcclusion.resize_initialized(3);
    for (const LightProbeOcclusion& element : probes->m_BakedLightOcclusion)
    {
        // These checks and those after the read look at different slots of the arrays, so defaults
        // set for the first slot alone would not pass.
        EXPECT_EQ(element.m_ProbeOcclusionLightIndex[3], -1);
        EXPECT_EQ(element.m_Occlusion[0], 1.0f);
        EXPECT_EQ(element.m_OcclusionMaskChannel[2], -1);
    }
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*probes);
    // An empty name (4), six empty arrays with a four-byte count (24), the occlusion count (4) and
    // three records (144) make 176 bytes.
    EXPECT_EQ(bytes.size(), size_t(4 + 6 * 4 + 4 + 3 * 48));

    LightProbes* read = objects.Create();
    orvan::test::LogCapture log;
    MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    // Three occlusion records for no probes: read as stored, but not used.
    EXPECT_FALSE(read->IsDataUsable());
    EXPECT_EQ(log.Count(), 1u);
    ASSERT_EQ(read->m_BakedLightOcclusion.size(), 3u);
    EXPECT_EQ(read->m_BakedLightOcclusion[2].m_ProbeOcclusionLightIndex[0], -1);
    EXPECT_EQ(read->m_BakedLightOcclusion[2].m_Occlusion[3], 1.0f);
    EXPECT_EQ(read->m_BakedLightOcclusion[2].m_OcclusionMaskChannel[1], -1);
}

TEST_F(LightProbesTest, EveryTransferTellsTheChangeOnce)
{
    // Filling the asset directly tells nobody: the count is still 0 here and reaches 1 with the
    // write below. The expected counts add up over the test, so the order of the transfers
    // matters. Writing, building a type tree and remapping count as transfers just as reading
    // does.
    LightProbes* probes = MakeFilled();
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*probes);
    EXPECT_EQ(gChangedCalls, 1);
    MemoryReadTransfer reader(bytes);
    probes->TransferRead(reader);
    EXPECT_EQ(gChangedCalls, 2);
    const TypeTree tree = orvan::test::OwnTypeTree(*probes, "LightProbes");
    EXPECT_EQ(gChangedCalls, 3);
    orvan::test::ReadThroughTypeTree(*probes, tree, bytes, "LightProbes");
    EXPECT_EQ(gChangedCalls, 4);
    ReferenceRemapTransfer remap(0, nullptr, false);
    probes->TransferRemap(remap);
    EXPECT_EQ(gChangedCalls, 5);
}

TEST_F(LightProbesTest, TheProbeSetMapSortsByTheFirstWordThenTheSecond)
{
    LightProbeData data;
    ProbeSetMap map;
    // Looking up a hash in an empty map gives -1, the same answer as for an unknown hash.
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(1, 1)), -1);
    // The sets are given unsorted. The all-ones first word must come last, which holds only if the
    // words are compared as unsigned; as signed values it would be -1 and come first.
    const std::pair<Hash128, int32_t> sets[] = {{MakeHash(3, 0), 30}, {MakeHash(1, 9), 19}, {MakeHash(1, 2), 12}, {MakeHash(0xFFFFFFFFFFFFFFFFull, 0), 40}};
    for (const auto& [hash, offset] : sets)
    {
        ProbeSetIndex set;
        set.m_Hash = hash;
        set.m_Offset = offset;
        data.m_ProbeSets.push_back(set);
    }
    BuildProbeSetMap(data, map);
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[0].second.m_Offset, 12);
    EXPECT_EQ(map[1].second.m_Offset, 19);
    EXPECT_EQ(map[2].second.m_Offset, 30);
    EXPECT_EQ(map[3].second.m_Offset, 40);
    // Only bytes 8 to 15 tell these apart.
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(1, 9)), 19);
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(1, 2)), 12);
    // Both unknown hashes fall between existing entries: (1, 3) lies before (1, 9), and (2, 0)
    // before (3, 0). A search that took the nearest entry without comparing it for equality would
    // return 19 or 30.
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(1, 3)), -1);
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(2, 0)), -1);
}

TEST_F(LightProbesTest, RealtimeCoefficientsOfTheWrongLengthAreRefused)
{
    LightProbes* probes = MakeFilled();
    dynamic_array<SphericalHarmonicsL2> full(kMemTempAlloc), shorter(kMemTempAlloc);
    // The filled asset has eight probes, so eight entries are accepted and seven are refused.
    full.resize_initialized(8);
    shorter.resize_initialized(7);
    EXPECT_TRUE(probes->SetRealtimeCoefficients(&full));
    EXPECT_EQ(gChangedCalls, 1);
    EXPECT_FALSE(probes->SetRealtimeCoefficients(&shorter));
    // The asset keeps the caller's pointer, not a copy, so the array must live as long as it is
    // set. A refused call leaves the earlier pointer in place and tells no change.
    EXPECT_EQ(probes->GetRealtimeCoefficients(), &full);
    EXPECT_EQ(gChangedCalls, 1);
    // Null is accepted without a length check and clears the pointer, so the asset no longer
    // refers to the local array when the test ends.
    EXPECT_TRUE(probes->SetRealtimeCoefficients(nullptr));
    EXPECT_EQ(probes->GetRealtimeCoefficients(), nullptr);
}

TEST_F(LightProbesTest, InconsistentLoadedDataIsLoggedAndCountsAsNoProbes)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and work on nothing
        // but the asset passed to them.
        void (*damage)(LightProbes&);
    };
    // Most cases are off by exactly one: probe index 8 of 8 probes, neighbour 6 of 6 cells, seven
    // records for eight probes, a set of 9 from offset 0.
    const Case cases[] = {
        {"probe index", [](LightProbes& p) { p.m_Data.m_Tetrahedralization.m_Tetrahedra[2].indices[1] = 8; }},
        {"neighbour index", [](LightProbes& p) { p.m_Data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[0] = 6; }},
        {"coefficient count", [](LightProbes& p) { p.m_BakedCoefficients.pop_back(); }},
        {"occlusion count", [](LightProbes& p) { p.m_BakedLightOcclusion.pop_back(); }},
        {"probe set range", [](LightProbes& p) { p.m_Data.m_ProbeSets[0].m_Size = 9; }},
        {"hull rays of outer cells", [](LightProbes& p) {
             // An index of -1 in the fourth slot makes this an outer cell. Dropping a ray then
             // leaves seven for eight probes.
             p.m_Data.m_Tetrahedralization.m_Tetrahedra[0].indices[3] = -1;
             p.m_Data.m_Tetrahedralization.m_HullRays.pop_back();
         }},
    };
    for (const Case& c : cases)
    {
        LightProbes* source = MakeFilled();
        c.damage(*source);
        // The damage travels through the stored bytes: writing keeps it as it is, and the check
        // happens when the other object reads it.
        const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*source);
        LightProbes* read = objects.Create();
        // A new capture per case, so a message logged for an earlier case cannot satisfy this one.
        orvan::test::LogCapture log;
        MemoryReadTransfer reader(bytes);
        read->TransferRead(reader);
        EXPECT_FALSE(read->IsDataUsable()) << c.what;
        EXPECT_EQ(read->GetUsableProbeCount(), 0u) << c.what;
        EXPECT_EQ(MakeSceneLightingContext(read).data, nullptr) << c.what;
        EXPECT_TRUE(log.HasMessage("Light probes 'Probes' hold inconsistent data and are not used: the scene is lit without light probes."))
            << c.what;
    }
    LightProbes* good = MakeFilled();
    // The undamaged asset is the counterpart to the cases above. It was filled directly and not
    // read, so the check is called by hand. The lighting context then points at the asset's own
    // data.
    EXPECT_TRUE(good->ValidateData());
    EXPECT_EQ(MakeSceneLightingContext(good).data, &good->m_Data);
}
}
