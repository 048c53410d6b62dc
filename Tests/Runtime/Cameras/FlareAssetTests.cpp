// The lens-flare asset: its stored form round-trips in every transfer kind with the documented fields, waking it hands
// its description to the flare manager (gone again with the asset), and a stored element count beyond what a flare can
// draw is refused on load with an error, leaving a flare without elements.
#include "Runtime/Cameras/FlareAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Cameras/Light.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
class FlareAssetTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }

    Flare* MakeFilled() { return Fill(objects.Create()); }
    static Flare* Fill(Flare* flare)
    {
        flare->SetName("Glint");
        flare->m_FlareTexture = 0;
        flare->m_TextureLayout = 3;
        flare->m_UseFog = 0;
        for (int i = 0; i < 3; ++i)
        {
            FlareElement element;
            element.imageIndex = i;
            element.position = 0.5f * float(i);
            element.size = 10.0f + float(i);
            element.color = ColorRGBAf(0.1f * float(i), 0.2f, 0.3f, 1.0f);
            element.useLightColor = uint8_t(i & 1);
            element.rotate = 1;
            element.zoom = 0;
            element.fade = uint8_t(i == 2);
            flare->m_Elements.push_back(element);
        }
        return flare;
    }

    orvan::test::CreatedObjects<Flare> objects;
};

TEST_F(FlareAssetTest, EveryTransferKindRoundTripsTheDocumentedFields)
{
    Flare* flare = MakeFilled();
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*flare, objects, "Flare");
    const TypeTree tree = orvan::test::OwnTypeTree(*flare, "Flare");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree),
        (std::vector<std::string>{"m_Name", "m_FlareTexture", "m_TextureLayout", "m_Elements", "m_UseFog"}));
    // Name (4 + 8), texture (12), layout (4), elements (4 + 3 x (4 + 4 + 4 + 16 + 4)), fog (1, aligned to 4).
    EXPECT_EQ(bytes.size(), size_t(12 + 12 + 4 + 4 + 3 * 32 + 4));
}

TEST_F(FlareAssetTest, WakingHandsTheDescriptionToTheManagerUntilTheAssetGoes)
{
    Flare* flare = Fill(CreateObject<Flare>(kMemResource));
    const int32_t id = flare->GetInstanceID();
    EXPECT_EQ(GetFlareManager().FindFlareAsset(id), nullptr);
    flare->AwakeAfterLoad(kDidLoadFromDisk);
    const FlareDescription* description = GetFlareManager().FindFlareAsset(id);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->textureLayout, 3);
    EXPECT_EQ(description->useFog, 0);
    ASSERT_EQ(description->elements.size(), 3u);
    EXPECT_EQ(description->elements[2].imageIndex, 2);
    EXPECT_EQ(description->elements[2].fade, 1);
    DeleteObject(flare);
    EXPECT_EQ(GetFlareManager().FindFlareAsset(id), nullptr);
}

// A light's flare reference resolves the asset even before it woke; a reference to anything else does not.
TEST_F(FlareAssetTest, ALightsFlareReferenceResolvesTheAssetBeforeItWakes)
{
    const LightHaloFlareServices saved = GetLightHaloFlareServices();
    InstallLightFlareServices();
    Flare* flare = MakeFilled();
    const int32_t id = flare->GetInstanceID();
    ASSERT_TRUE(GetLightHaloFlareServices().resolveFlare(id));
    ASSERT_NE(GetFlareManager().FindFlareAsset(id), nullptr);
    EXPECT_EQ(GetFlareManager().FindFlareAsset(id)->elements.size(), 3u);
    EXPECT_FALSE(GetLightHaloFlareServices().resolveFlare(0));
    EXPECT_FALSE(GetLightHaloFlareServices().resolveFlare(-12345));
    GetLightHaloFlareServices() = saved;
}

TEST_F(FlareAssetTest, MoreStoredElementsThanAFlareCanDrawAreRefusedOnLoad)
{
    Flare* flare = MakeFilled();
    flare->m_Elements.resize_initialized(Flare::kMaxElements + 1);
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*flare);
    Flare* read = objects.Create();
    read->SetName("Glint");
    orvan::test::LogCapture log;
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    EXPECT_TRUE(read->m_Elements.empty());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Flare 'Glint' stores 16385 elements, more than the 16384 a flare can draw: it draws none."}));
    // The limit itself loads.
    flare->m_Elements.resize_initialized(Flare::kMaxElements);
    const std::vector<uint8_t> limit = orvan::test::WrittenBytes(*flare);
    orvan::test::MemoryReadTransfer limitReader(limit);
    read->TransferRead(limitReader);
    EXPECT_EQ(read->m_Elements.size(), Flare::kMaxElements);
}
}
