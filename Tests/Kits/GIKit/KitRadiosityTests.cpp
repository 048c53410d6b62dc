#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/GeoStream.h"
#include "Kits/GIKit/KitBlockWriter.h"
#include "Kits/GIKit/KitRadiosity.h"
#include "Kits/GIKit/KitUpdateManager.h"
#include "Tests/Kits/GIKit/KitTestObjects.h"

namespace
{
using namespace Enlighten;
using orvan::test::BufferTexture;
using orvan::test::BufferUpdater;
using orvan::test::KitGuid;

// Form factors from per-cluster lists {source, factor}.
ClusterRadiosity Radiosity(std::vector<int32_t> texels, std::vector<float> sky, const std::vector<std::vector<FormFactor>>& gathers)
{
    ClusterRadiosity radiosity;
    radiosity.clusterCount = uint32_t(sky.size());
    radiosity.texelClusters = std::move(texels);
    radiosity.skyVisibility = std::move(sky);
    radiosity.firstFactor.push_back(0);
    for (const std::vector<FormFactor>& gather : gathers)
    {
        radiosity.factors.insert(radiosity.factors.end(), gather.begin(), gather.end());
        radiosity.firstFactor.push_back(uint32_t(radiosity.factors.size()));
    }
    return radiosity;
}

InputCluster Cluster(float x, float y, float z, float nx, float ny, float nz)
{
    InputCluster cluster;
    const float position[3] = {x, y, z};
    const float normal[3] = {nx, ny, nz};
    std::memcpy(cluster.position, position, sizeof(position));
    std::memcpy(cluster.normal, normal, sizeof(normal));
    return cluster;
}

template<typename Block, typename Reader>
Block* ReadBack(BlockKind kind, const KitBlockContents& contents, Reader reader)
{
    const ByteBuffer bytes = WriteKitBlock(kind, contents);
    Geo::MemoryInputStream stream(bytes.data(), bytes.size());
    return reader(stream);
}

TEST(KitBouncesTest, EmissionIsGatheredThroughTheFormFactorsAndBouncesAFixedNumberOfTimes)
{
    // Two clusters seeing each other by half: cluster 0 glows, both reflect half of what reaches them.
    const ClusterRadiosity radiosity = Radiosity({0, 1}, {0.0f, 0.0f}, {{{1, 0.5f}}, {{0, 0.5f}}});
    const float direct[6] = {};
    const float albedo[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const float emission[6] = {1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    struct Case
    {
        int bounces;
        float bounceScale;
        float cluster0;
        float cluster1;
    };
    // Gathers: (0, 0.5), (0.125, 0.5), (0.125, 0.53125), (0.1328125, 0.53125) for the red channel.
    const Case cases[] = {{0, 1.0f, 0.0f, 0.5f}, {1, 1.0f, 0.125f, 0.5f}, {2, 1.0f, 0.125f, 0.53125f}, {3, 1.0f, 0.1328125f, 0.53125f},
                          {3, 0.0f, 0.0f, 0.5f}};
    for (const Case& c : cases)
    {
        float incident[6] = {-1, -1, -1, -1, -1, -1};
        float scratch[6] = {};
        SolveClusterBounces(radiosity, direct, albedo, emission, c.bounceScale, c.bounces, incident, scratch);
        EXPECT_EQ(incident[0], c.cluster0) << c.bounces << " " << c.bounceScale;
        EXPECT_EQ(incident[3], c.cluster1) << c.bounces << " " << c.bounceScale;
        // Green is red twice over, blue nothing: channels do not mix.
        EXPECT_EQ(incident[4], 2.0f * c.cluster1);
        EXPECT_EQ(incident[5], 0.0f);
    }
    // Direct light is added to every gather.
    const float lit[6] = {0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float incident[6] = {};
    float scratch[6] = {};
    SolveClusterBounces(radiosity, lit, albedo, emission, 1.0f, 0, incident, scratch);
    EXPECT_EQ(incident[0], 0.25f);
}

TEST(KitDirectLightTest, LightsReachClustersByKindDistanceAndAngle)
{
    // A floor cluster at the origin facing up.
    const InputCluster floor = Cluster(0, 0, 0, 0, 1, 0);
    auto lit = [&](const InputLight& light) {
        float incident[3] = {};
        AddDirectLight(&floor, 1, &light, 1, incident);
        return incident[0];
    };
    InputLight point;
    point.kind = kPointLight;
    point.color[0] = 2.0f;
    point.range = 8.0f;
    struct PointCase
    {
        float x, y;
        float expected;
    };
    // Straight above at a quarter of the range the default table gives its entry 8; at the range
    // and beyond nothing; below the floor nothing; at 45 degrees the cosine.
    const float quarter = kDefaultLightFalloffTable[8];
    const PointCase points[] = {{0, 2, 2.0f * quarter}, {0, 8, 0.0f}, {0, 9, 0.0f}, {0, -2, 0.0f}, {2 / std::sqrt(2.0f), 2 / std::sqrt(2.0f), 2.0f * quarter * std::sqrt(0.5f)}};
    for (const PointCase& c : points)
    {
        point.position[0] = c.x;
        point.position[1] = c.y;
        EXPECT_NEAR(lit(point), c.expected, 1e-6f) << c.x << "," << c.y;
    }
    EXPECT_EQ(SampleFalloff(kDefaultLightFalloffTable, 0.0f), 1.0f);
    // Between two samples the table is interpolated.
    const float between = 0.5f * (kLightFalloffDistances[8] + kLightFalloffDistances[7]);
    EXPECT_NEAR(SampleFalloff(kDefaultLightFalloffTable, between), 0.5f * (kDefaultLightFalloffTable[8] + kDefaultLightFalloffTable[7]), 1e-6f);
    // A light's own table is used.
    float flat[kLightFalloffTableSize];
    std::fill(flat, flat + kLightFalloffTableSize, 0.5f);
    point.falloffTable = flat;
    point.position[0] = 0;
    point.position[1] = 2;
    EXPECT_NEAR(lit(point), 1.0f, 1e-6f);

    InputLight sun;
    sun.kind = kDirectionalLight;
    sun.color[0] = 1.0f;
    sun.direction[1] = -1.0f;
    EXPECT_NEAR(lit(sun), 1.0f, 1e-6f);
    sun.direction[1] = 1.0f;
    EXPECT_EQ(lit(sun), 0.0f);

    // A spot light 2 above, its inner cone 60 degrees and outer 90 degrees wide.
    InputLight spot;
    spot.kind = kSpotlight;
    spot.color[0] = 1.0f;
    spot.range = 8.0f;
    spot.position[1] = 2.0f;
    spot.spotAngle = 3.1415927f / 2.0f;
    spot.coneAngle = 3.1415927f / 3.0f;
    struct SpotCase
    {
        float dx, dy, dz;
        float share;
    };
    const SpotCase spots[] = {{0, -1, 0, 1.0f}, {std::sin(0.4f), -std::cos(0.4f), 0, 1.0f}, {0, 1, 0, 0.0f}, {1, 0, 0, 0.0f}};
    for (const SpotCase& c : spots)
    {
        spot.direction[0] = c.dx;
        spot.direction[1] = c.dy;
        spot.direction[2] = c.dz;
        EXPECT_NEAR(lit(spot), c.share * quarter, 1e-6f) << c.dx << "," << c.dy;
    }
    // Halfway between the cones (37.5 degrees off the axis) half of the light.
    const float half = 37.5f / 180.0f * 3.1415927f;
    spot.direction[0] = std::sin(half);
    spot.direction[1] = -std::cos(half);
    EXPECT_NEAR(lit(spot), 0.5f * quarter, 1e-4f);
}

TEST(KitClusterDataTest, SectionsRoundTripAndMalformedOnesAreRefused)
{
    const ClusterRadiosity radiosity = Radiosity({0, -1, 1, 1}, {1.0f, 0.25f}, {{{1, 0.5f}}, {}});
    KitBlockContents contents;
    contents.guid = KitGuid(1);
    contents.outputWidth = 2;
    contents.outputHeight = 2;
    contents.sections = {WriteClusterRadiosity(radiosity)};
    RadSystemCore* core = ReadBack<RadSystemCore>(kBlockRadSystemCore, contents, [](Geo::IGeoInputStream& s) { return ReadRadSystemCore(s, 4); });
    ASSERT_NE(core, nullptr);
    ClusterRadiosity read;
    ASSERT_TRUE(ParseClusterRadiosity(*core, read));
    EXPECT_EQ(read.clusterCount, 2u);
    EXPECT_EQ(read.texelClusters, radiosity.texelClusters);
    EXPECT_EQ(read.skyVisibility, radiosity.skyVisibility);
    EXPECT_EQ(read.firstFactor, radiosity.firstFactor);
    ASSERT_EQ(read.factors.size(), 1u);
    EXPECT_EQ(read.factors[0].source, 1u);
    EXPECT_EQ(read.factors[0].factor, 0.5f);
    FreeKitBlock(core);

    struct Case
    {
        const char* name;
        int32_t width;
        ClusterRadiosity radiosity;
    };
    const Case malformed[] = {
        {"texel count is not the output size", 3, radiosity},
        {"texel names a missing cluster", 2, Radiosity({0, 2, 1, 1}, {1.0f, 1.0f}, {{}, {}})},
        {"texel below -1", 2, Radiosity({0, -2, 1, 1}, {1.0f, 1.0f}, {{}, {}})},
        {"form factor from a missing cluster", 2, Radiosity({0, 0, 1, 1}, {1.0f, 1.0f}, {{{7, 0.5f}}, {}})},
    };
    for (const Case& c : malformed)
    {
        KitBlockContents bad = contents;
        bad.outputWidth = c.width;
        bad.sections = {WriteClusterRadiosity(c.radiosity)};
        RadSystemCore* badCore = ReadBack<RadSystemCore>(kBlockRadSystemCore, bad, [](Geo::IGeoInputStream& s) { return ReadRadSystemCore(s, 4); });
        ASSERT_NE(badCore, nullptr) << c.name;
        EXPECT_FALSE(ParseClusterRadiosity(*badCore, read)) << c.name;
        EXPECT_EQ(read.clusterCount, 0u) << c.name;
        FreeKitBlock(badCore);
    }
    // Cut short or with bytes left over.
    for (int cut : {-1, 1})
    {
        KitBlockContents bad = contents;
        ByteBuffer section = WriteClusterRadiosity(radiosity);
        section.resize(section.size() + size_t(cut * 4));
        bad.sections = {section};
        RadSystemCore* badCore = ReadBack<RadSystemCore>(kBlockRadSystemCore, bad, [](Geo::IGeoInputStream& s) { return ReadRadSystemCore(s, 4); });
        ASSERT_NE(badCore, nullptr);
        EXPECT_FALSE(ParseClusterRadiosity(*badCore, read)) << cut;
        FreeKitBlock(badCore);
    }

    const std::vector<InputCluster> clusters = {Cluster(1, 2, 3, 0, 0, 1), Cluster(4, 5, 6, 1, 0, 0)};
    KitBlockContents workspaceContents;
    workspaceContents.sections = {WriteInputClusters(clusters)};
    InputWorkspace* workspace =
        ReadBack<InputWorkspace>(kBlockInputWorkspace, workspaceContents, [](Geo::IGeoInputStream& s) { return ReadInputWorkspace(s, ~0u); });
    ASSERT_NE(workspace, nullptr);
    std::vector<InputCluster> readClusters;
    ASSERT_TRUE(ParseInputClusters(*workspace, readClusters));
    ASSERT_EQ(readClusters.size(), 2u);
    EXPECT_EQ(readClusters[1].position[2], 6.0f);
    EXPECT_EQ(readClusters[0].normal[2], 1.0f);
    FreeKitBlock(workspace);

    ProbeRadiosity probes;
    probes.systems = {KitGuid(1)};
    probes.skyVisibility = {0.5f, 1.0f};
    probes.firstFactor = {0, 1, 1};
    probes.factors = {{0, 1, 0.25f}};
    KitBlockContents probeContents;
    probeContents.probeCount = 2;
    probeContents.sections = {WriteProbeRadiosity(probes)};
    RadProbeSetCore* probeCore =
        ReadBack<RadProbeSetCore>(kBlockRadProbeSetCore, probeContents, [](Geo::IGeoInputStream& s) { return ReadRadProbeSetCore(s, ~0u); });
    ASSERT_NE(probeCore, nullptr);
    ProbeRadiosity readProbes;
    ASSERT_TRUE(ParseProbeRadiosity(*probeCore, readProbes));
    EXPECT_EQ(readProbes.firstFactor, probes.firstFactor);
    EXPECT_EQ(readProbes.factors[0].cluster, 1u);
    probeCore->probeCount = 3;
    EXPECT_FALSE(ParseProbeRadiosity(*probeCore, readProbes));
    FreeKitBlock(probeCore);
}

TEST(KitClusterBuffersTest, AlbedoAndEmissionAreAveragedPerClusterOverTheTexelsDrawn)
{
    const int64_t liveBefore = Geo::GetLiveBlockCount();
    KitBlockContents workspaceContents;
    workspaceContents.sections = {WriteInputClusters(std::vector<InputCluster>(3))};
    InputWorkspace* workspace =
        ReadBack<InputWorkspace>(kBlockInputWorkspace, workspaceContents, [](Geo::IGeoInputStream& s) { return ReadInputWorkspace(s, ~0u); });
    KitBlockContents materialContents;
    materialContents.clusterCount = 3;
    // Texels 0 and 1 belong to cluster 0, texel 2 to cluster 2, texel 3 to none.
    materialContents.sections = {WriteTexelClusters({0, 0, 2, -1}), ByteBuffer()};
    auto* material = ReadBack<ClusterAlbedoWorkspaceMaterialData>(kBlockClusterAlbedoWorkspaceMaterialData, materialContents,
                                                                  [](Geo::IGeoInputStream& s) { return ReadClusterAlbedoWorkspaceMaterialData(s); });
    ASSERT_TRUE(workspace != nullptr && material != nullptr);
    void* materialBlock = Geo::GeoAlloc(CalcDynamicMaterialWorkspaceSize(material), 16, "test");
    void* albedoBlock = Geo::GeoAlloc(CalcAlbedoBufferSize(workspace), 16, "test");
    void* emissiveBlock = Geo::GeoAlloc(CalcEmissiveBufferSize(workspace), 16, "test");
    DynamicMaterialWorkspace* materials = CreateDynamicMaterialWorkspace(material, materialBlock);
    AlbedoBuffer* albedo = CreateAlbedoBuffer(workspace, albedoBlock);
    EmissiveBuffer* emissive = CreateEmissiveBuffer(workspace, emissiveBlock);
    ASSERT_EQ(albedo->clusterCount, 3u);
    ASSERT_EQ(emissive->clusterCount, 3u);

    // Texel 1 was not drawn (alpha 0): cluster 0 is texel 0's colour alone; cluster 1 nothing.
    const uint8_t image[16] = {255, 0, 51, 255, 0, 255, 0, 0, 0, 102, 0, 255, 9, 9, 9, 255};
    ASSERT_TRUE(InitialiseAlbedoBufferFromTexture(materials, material, TextureParams{image, 2, 2, 8}, 1, albedo));
    const float expected[3][4] = {{1.0f, 0.0f, 0.2f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.4f, 0.0f, 1.0f}};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(albedo->clusters[c * 4 + k], expected[c][k]) << c << " " << k;
    // Emission images are cleared opaque: every mapped texel counts. Half floats 1.0 (0x3C00) and 2.0 (0x4000).
    const uint16_t halves[16] = {0x3C00, 0, 0, 0x3C00, 0x4000, 0, 0, 0x3C00, 0, 0x4000, 0, 0x3C00, 0x3C00, 0x3C00, 0x3C00, 0x3C00};
    ASSERT_TRUE(InitialiseEmissiveBufferFromTexture(materials, material, TextureParams{halves, 2, 2, 16}, 1, emissive));
    EXPECT_FLOAT_EQ(emissive->clusters[0], 1.5f);
    EXPECT_FLOAT_EQ(emissive->clusters[3], 2.0f);
    EXPECT_FLOAT_EQ(emissive->clusters[9], 2.0f);
    EXPECT_FLOAT_EQ(emissive->clusters[7], 0.0f);
    // A map of another size leaves the clusters unmapped.
    ASSERT_TRUE(InitialiseAlbedoBufferFromTexture(materials, material, TextureParams{image, 1, 2, 8}, 1, albedo));
    EXPECT_EQ(albedo->clusters[3], 0.0f);

    for (void* block : {materialBlock, albedoBlock, emissiveBlock})
        Geo::GeoFree(block, "test");
    FreeKitBlock(workspace);
    FreeKitBlock(material);
    EXPECT_EQ(Geo::GetLiveBlockCount(), liveBefore);
}

// One system of three clusters on a 2 x 2 output: a floor (texels 0 and 1), a glowing wall
// (texel 2) and a shaded corner (texel 3, no cluster), and a probe set of two probes.
class KitRadiositySolveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        liveAtStart = Geo::GetLiveBlockCount();
        UpdateManagerProperties properties;
        manager = new (Geo::GeoAlloc(sizeof(UpdateManager), alignof(UpdateManager), "UpdateManager")) UpdateManager(properties);
        UpdateManager::SetLockstep(true);
        UpdateManagerWorkerProperties worker;
        worker.bounceScale = 1.0f;
        worker.indirectOutputScale = 2.0f;
        manager->SetWorkerProperties(worker);

        std::vector<InputCluster> clusters = {Cluster(0, 0, 0, 0, 1, 0), Cluster(0, 0, 0, 0, 1, 0), Cluster(0, 1, -1, 0, 0, 1)};
        clusters[0].albedo[1] = 0.5f;
        clusters[2].emission[0] = 4.0f;
        KitBlockContents workspaceContents;
        workspaceContents.guid = KitGuid(1);
        workspaceContents.sections = {WriteInputClusters(clusters)};
        workspace = ReadBack<InputWorkspace>(kBlockInputWorkspace, workspaceContents, [](Geo::IGeoInputStream& s) { return ReadInputWorkspace(s, ~0u); });

        // The floor's first cluster sees a quarter of the wall, the second an eighth; the wall
        // sees half of the first floor cluster. Sky: floor fully open, wall half.
        radiosity = Radiosity({0, 1, 2, -1}, {1.0f, 1.0f, 0.5f}, {{{2, 0.25f}}, {{2, 0.125f}}, {{0, 0.5f}}});
        KitBlockContents coreContents;
        coreContents.guid = KitGuid(1);
        coreContents.outputWidth = 2;
        coreContents.outputHeight = 2;
        coreContents.sections = {WriteClusterRadiosity(radiosity)};
        core = ReadBack<RadSystemCore>(kBlockRadSystemCore, coreContents, [](Geo::IGeoInputStream& s) { return ReadRadSystemCore(s, 4); });

        ProbeRadiosity probes;
        probes.systems = {KitGuid(1), KitGuid(9)};
        probes.skyVisibility = {0.5f, 0.0f};
        probes.firstFactor = {0, 2, 3};
        probes.factors = {{0, 2, 0.5f}, {1, 0, 10.0f}, {0, 0, 1.0f}};
        KitBlockContents probeContents;
        probeContents.guid = KitGuid(2);
        probeContents.probeCount = 2;
        probeContents.sections = {WriteProbeRadiosity(probes)};
        probeCore = ReadBack<RadProbeSetCore>(kBlockRadProbeSetCore, probeContents, [](Geo::IGeoInputStream& s) { return ReadRadProbeSetCore(s, ~0u); });
        ASSERT_TRUE(workspace != nullptr && core != nullptr && probeCore != nullptr);
    }
    void TearDown() override
    {
        manager->Release();
        UpdateManager::SetLockstep(false);
        FreeKitBlock(workspace);
        FreeKitBlock(core);
        FreeKitBlock(probeCore);
        EXPECT_EQ(Geo::GetLiveBlockCount(), liveAtStart);
    }

    // Adds the system with its outputs and the probe set, lit by a uniform environment.
    void AddObjects(float environmentRadiance)
    {
        system = manager->AllocateSystem(workspace, nullptr, 1);
        ASSERT_TRUE(manager->AddSystem(system));
        IGpuTexture* outputs[3] = {&textures[0], &textures[1], nullptr};
        space = manager->AllocateSystemSolutionSpace(core, outputs, kIrradianceOutputRGB9e5);
        ASSERT_NE(space, nullptr);
        system->SetSolutionSpace(space);
        std::vector<float> faces(24, environmentRadiance);
        manager->SetEnvironmentFaces(environment, 1, faces.data());
        manager->SetSystemEnvironment(KitGuid(1), environment);
        probeSet = manager->AllocateProbeSet(probeCore, 0, nullptr, 9, probeOutput.data(), probeOutput.size() * sizeof(float));
        ASSERT_TRUE(manager->AddProbeSet(probeSet));
        manager->SetProbeSetEnvironment(KitGuid(2), environment);
    }
    uint32_t Texel(int index) const
    {
        uint32_t texel = 0;
        std::memcpy(&texel, irradiancePixels.data() + index * 4, 4);
        return texel;
    }
    // Solves and commits.
    void Update()
    {
        manager->RunUpdate();
        manager->RunUpdate();
    }

    UpdateManager* manager = nullptr;
    InputWorkspace* workspace = nullptr;
    RadSystemCore* core = nullptr;
    RadProbeSetCore* probeCore = nullptr;
    ClusterRadiosity radiosity;
    std::vector<uint8_t> irradiancePixels = std::vector<uint8_t>(16, 0xEE);
    std::vector<uint8_t> directionPixels = std::vector<uint8_t>(16, 0xEE);
    BufferUpdater irradiance{kGpuTextureFormatRGB9e5, 8, irradiancePixels.data()};
    BufferUpdater directionality{kGpuTextureFormatRGBM, 8, directionPixels.data()};
    BufferTexture textures[2] = {BufferTexture(irradiance), BufferTexture(directionality)};
    std::vector<float> probeOutput = std::vector<float>(2 * 27, -1.0f);
    BaseSystem* system = nullptr;
    SystemSolutionSpace* space = nullptr;
    BaseProbeSet* probeSet = nullptr;
    Geo::GeoGuid environment{{0, 0, 0, 0, 0, 0, 0, 0, 8}};
    int64_t liveAtStart = 0;
};

TEST_F(KitRadiositySolveTest, TexelsTakeTheirClustersIrradianceFromEmissionSkyAndBounces)
{
    AddObjects(0.5f);
    Update();
    // Incident light, channel by channel (direct = sky x 0.5; wall red emission 4; floor 0 green
    // albedo 0.5): red floor0 0.5 + 0.25 x 4, floor1 0.5 + 0.125 x 4, wall 0.25; green: the wall
    // sees half of what floor 0 reflects, bounced three times (0.25 + 0.5 x 0.5 x 0.5 = 0.375);
    // blue the sky alone. The output scale doubles everything.
    EXPECT_EQ(Texel(0), EncodeRGB9e5(3.0f, 1.0f, 1.0f));
    EXPECT_EQ(Texel(1), EncodeRGB9e5(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(Texel(2), EncodeRGB9e5(0.5f, 0.75f, 0.5f));
    EXPECT_EQ(Texel(3), 0u);
    // Probe 0: half the sky plus half the wall's leaving light (4 red + its reflection of nothing);
    // the factor to a system not in the kit adds nothing. Probe 1 sees floor 0 after one
    // reflection of the sky: 0.5 x 0.5 green.
    const float expected[2][3] = {{0.25f + 2.0f, 0.25f, 0.25f}, {0.0f, 0.25f, 0.0f}};
    for (int probe = 0; probe < 2; ++probe)
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(probeOutput[size_t(probe * 27 + i)], i % 9 == 0 ? expected[probe][i / 9] : 0.0f) << probe << " " << i;
}

TEST_F(KitRadiositySolveTest, LightsAndSentAlbedoAndEmissionReplaceTheStoredDefaults)
{
    AddObjects(0.0f);
    Update();
    EXPECT_EQ(Texel(0), EncodeRGB9e5(2.0f, 0.0f, 0.0f));

    // A white directional light straight down lights the floor clusters (normal up), not the wall.
    InputLight sun;
    sun.kind = kDirectionalLight;
    sun.direction[1] = -1.0f;
    sun.color[0] = sun.color[1] = sun.color[2] = 1.0f;
    sun.key = KitGuid(5);
    // A light command is an input change of every system by itself.
    manager->UpdateLight(sun);
    Update();
    // Floor 0: 1 + 0.25 x 4 red; green 1; the wall gathers floor 0's green reflection 0.5 x 0.5.
    EXPECT_EQ(Texel(0), EncodeRGB9e5(4.0f, 2.0f, 2.0f));
    EXPECT_EQ(Texel(2), EncodeRGB9e5(0.0f, 0.5f, 0.0f));

    // The engine's buffers: floor 0 now reflects blue, the wall glows green; cluster 1 says nothing.
    std::vector<float> albedoClusters = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    std::vector<float> emissionClusters = {0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 1};
    AlbedoBuffer albedo;
    albedo.clusterCount = 3;
    albedo.clusters = albedoClusters.data();
    EmissiveBuffer emissive;
    emissive.clusterCount = 3;
    emissive.clusters = emissionClusters.data();
    SystemAlbedoData data;
    data.albedo = &albedo;
    data.emissive = &emissive;
    data.valid = true;
    manager->SetSystemAlbedo(KitGuid(1), data);
    // Copied when issued.
    emissionClusters[9] = 100.0f;
    manager->NotifyInputsChanged();
    Update();
    // Floor 0: white sun + 0.25 x the wall's green 2; the wall gathers half of floor 0's blue.
    EXPECT_EQ(Texel(0), EncodeRGB9e5(2.0f, 3.0f, 2.0f));
    EXPECT_EQ(Texel(2), EncodeRGB9e5(0.0f, 0.0f, 1.0f));

    manager->RemoveLight(KitGuid(5));
    Update();
    EXPECT_EQ(Texel(0), EncodeRGB9e5(0.0f, 1.0f, 0.0f));
}

TEST_F(KitRadiositySolveTest, MalformedClusterDataRefusesTheSolutionSpaceAndTheProbeSet)
{
    uint32_t* texelCount = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(core->sections[0].data) + 4);
    *texelCount = 5;
    IGpuTexture* outputs[3] = {&textures[0], &textures[1], nullptr};
    EXPECT_EQ(manager->AllocateSystemSolutionSpace(core, outputs, kIrradianceOutputRGB9e5), nullptr);
    probeCore->probeCount = 3;
    EXPECT_EQ(manager->AllocateProbeSet(probeCore, 0, nullptr, 9, probeOutput.data(), 3 * 108), nullptr);
}
}
