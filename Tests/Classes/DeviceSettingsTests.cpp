// Device facts: the generation and density tables, the caching rules, and the host's answers.
#include <gtest/gtest.h>

#include <cstring>

#include "Classes/DeviceGeneration.h"
#include "Classes/DeviceSettings.h"
#include "Classes/HostDeviceFacts.h"
#include "Host/AdSupport/AdSupport.h"
#include "Host/UIKit/DeviceProfile.h"

namespace
{
// One generation number is looked up from the model and then drives the density, orientation and
// stylus lookups, so a wrong generation can fail several columns of its row at once.
TEST(DeviceGeneration, ModelsMapToGenerationsDensitiesOrientationsAndStylus)
{
    struct Row
    {
        const char* model;
        int generation;
        float dpi;
        int orientationMask;
        bool stylus;
    };
    // Neighbouring names probe the table's borders: iPad2,4 has 132 dpi but iPad2,5 has 163, and
    // iPad6,3 takes a stylus while iPad6,11 does not. An unlisted number falls back to its
    // family's "other" generation. A name of no family gives 0, whose density is 0 while its
    // orientation mask stays 30 (bits 1 to 4); 26 is the same mask without bit 2.
    const Row rows[] = {
        {"iPhone2,1", 3, 163.0f, 30, false},
        {"iPhone2,10", kDeviceGenerationOtherIPhone, 326.0f, 30, false},    // equal, not prefix
        {"iPhone5,2", 13, 326.0f, 30, false},
        {"iPhone5,3", 17, 326.0f, 30, false},
        {"iPhone7,2", 21, 326.0f, 30, false},
        {"iPhone7,1", 22, 401.0f, 30, false},
        {"iPhone10,3", 39, 458.0f, 26, false},
        {"iPhone10,6", 39, 458.0f, 26, false},
        {"iPhone11,8", 42, 326.0f, 30, false},
        {"iPhone12,1", kDeviceGenerationOtherIPhone, 326.0f, 30, false},
        {"iPod4,1", 9, 326.0f, 30, false},
        {"iPod4,2", kDeviceGenerationOtherIPod, 326.0f, 30, false},
        {"iPad2,4", 10, 132.0f, 30, false},
        {"iPad2,5", 15, 163.0f, 30, false},
        {"iPad4,1", 19, 264.0f, 30, false},
        {"iPad4,4", 20, 326.0f, 30, false},
        {"iPad4,7", 23, 326.0f, 30, false},
        {"iPad6,7", 27, 264.0f, 30, true},
        {"iPad6,3", 30, 264.0f, 30, true},
        {"iPad6,11", 34, 264.0f, 30, false},
        {"iPad7,2", 35, 264.0f, 30, true},
        {"iPad7,5", 36, 264.0f, 30, true},
        {"iPad8,5", 44, 264.0f, 30, false},
        {"iPad13,1", kDeviceGenerationOtherIPad, 264.0f, 30, false},
        {"iPad5", kDeviceGenerationOtherIPad, 264.0f, 30, false},    // no comma: n is 0
        {"x86_64", 0, 0.0f, 30, false},
        {"", 0, 0.0f, 30, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.model);
        const int generation = DeviceGenerationForModel(row.model);
        EXPECT_EQ(generation, row.generation);
        // Exact float comparison holds here because the expected densities are whole numbers,
        // which a float stores without rounding.
        EXPECT_EQ(DeviceDPIForGeneration(generation), row.dpi);
        EXPECT_EQ(DeviceOrientationMaskForGeneration(generation), row.orientationMask);
        EXPECT_EQ(DeviceGenerationHasStylus(generation), row.stylus);
    }
    EXPECT_EQ(DeviceGenerationForModel(nullptr), 0);
}

// Answers from fields a test changes, counting how often each is asked.
class ScriptedFacts : public DeviceFactsSource
{
public:
    // An empty optional, an empty list or a count of 0 plays the part of a fact that is not known
    // yet.
    std::optional<std::string> advertising;
    std::optional<std::string> model;
    std::optional<std::string> name;
    int processors = 0;
    std::vector<std::string> languages;
    int modelQueries = 0;
    int nameQueries = 0;
    int processorQueries = 0;
    int languageQueries = 0;

    std::optional<std::string> AdvertisingIdentifier() override { return advertising; }
    // Derived from the identifier, so a test switches both advertising answers with one
    // assignment.
    bool AdvertisingTrackingEnabled() override { return advertising.has_value(); }
    std::optional<std::string> VendorIdentifier() override { return "vendor"; }
    std::optional<std::string> DeviceName() override
    {
        // Counted before answering, so a query that yields nothing still adds one.
        ++nameQueries;
        return name;
    }
    std::optional<std::string> SystemName() override { return std::nullopt; }
    std::optional<std::string> SystemVersionText() override { return std::nullopt; }
    std::optional<std::string> HardwareModel() override
    {
        ++modelQueries;
        return model;
    }
    int ProcessorCount() override
    {
        ++processorQueries;
        return processors;
    }
    std::vector<std::string> PreferredLanguages() override
    {
        ++languageQueries;
        return languages;
    }
    std::optional<int> DisplayGamut() override { return std::nullopt; }
};

TEST(DeviceSettingsCache, ValuesAreKeptOnceKnownAndAskedAgainUntilThen)
{
    // The test keeps its own pointer to the source it hands over, so later changes to the fields
    // are what the settings see at their next query.
    auto facts = std::make_shared<ScriptedFacts>();
    DeviceSettings settings(facts);

    // Missing values are asked again at the next query.
    EXPECT_EQ(settings.PreferredLanguage(), nullptr);
    EXPECT_EQ(settings.Name(), nullptr);
    EXPECT_EQ(settings.ProcessorCount(), 0);
    EXPECT_EQ(settings.Generation(), 0);
    facts->languages = {"fr", "en"};
    facts->name = "Pad";
    facts->processors = 4;
    facts->model = "iPad4,7";
    EXPECT_STREQ(settings.PreferredLanguage(), "fr");
    EXPECT_STREQ(settings.Name(), "Pad");
    EXPECT_EQ(settings.ProcessorCount(), 4);
    // Density is reached through the model: iPad4,7 is generation 23, which has 326 dpi. The
    // earlier Generation() of 0 came from a missing model and must not have been kept.
    EXPECT_EQ(settings.ScreenDPI(), 326.0f);
    // Two queries: the first found nothing and the second found "fr".
    EXPECT_EQ(facts->languageQueries, 2);
    EXPECT_EQ(facts->nameQueries, 2);
    EXPECT_EQ(facts->processorQueries, 2);

    // Known values never change and are not asked again.
    const char* language = settings.PreferredLanguage();
    facts->languages = {"de"};
    facts->name = "Other";
    facts->processors = 8;
    facts->model = "iPhone10,3";
    // Compares addresses, not text: a pointer handed out earlier must still be the one in use, so
    // equal text in a new buffer would fail.
    EXPECT_EQ(settings.PreferredLanguage(), language);
    EXPECT_STREQ(settings.PreferredLanguage(), "fr");
    EXPECT_STREQ(settings.Name(), "Pad");
    EXPECT_EQ(settings.ProcessorCount(), 4);
    EXPECT_STREQ(settings.HardwareModel(), "iPad4,7");
    // The new model iPhone10,3 would give generation 39 and mask 26. Getting 23 and 30 shows that
    // derived values follow the kept model.
    EXPECT_EQ(settings.Generation(), 23);
    EXPECT_EQ(settings.OrientationMask(), 30);
    EXPECT_EQ(facts->languageQueries, 2);
    EXPECT_EQ(facts->processorQueries, 2);
    EXPECT_STREQ(settings.UniqueIdentifier(), "vendor");
}

// Unlike the cached name and language, this identifier is read afresh at each query, and so it is
// returned by value and not as a pointer.
TEST(DeviceSettingsCache, AdvertisingIdentifierIsACopyThatFollowsChanges)
{
    auto facts = std::make_shared<ScriptedFacts>();
    DeviceSettings settings(facts);
    EXPECT_EQ(settings.AdvertisingIdentifier(), std::nullopt);
    EXPECT_FALSE(settings.AdvertisingTrackingEnabled());
    facts->advertising = "AAAA";
    const std::optional<std::string> first = settings.AdvertisingIdentifier();
    facts->advertising = "BBBB";
    // A caller's earlier answer stays readable after the identifier changes.
    EXPECT_EQ(first, "AAAA");
    EXPECT_EQ(settings.AdvertisingIdentifier(), "BBBB");
    EXPECT_TRUE(settings.AdvertisingTrackingEnabled());
}

TEST(HostDeviceFactsTest, TheHostAnswersFromTheProfileAndTheAdvertisingFramework)
{
    HostDeviceFacts facts;
    // The default profile must exist, since the result of the lookup is dereferenced at once.
    const host::uikit::DeviceProfile& profile = *host::uikit::FindDeviceProfile(host::uikit::kDefaultDeviceProfile);
    EXPECT_EQ(facts.HardwareModel(), profile.model);
    EXPECT_EQ(facts.SystemVersionText(), profile.systemVersion);
    EXPECT_EQ(facts.PreferredLanguages(), profile.languages);
    // The count depends on the machine that runs the test, so no exact number can be expected.
    EXPECT_GT(facts.ProcessorCount(), 0);
    EXPECT_EQ(facts.VendorIdentifier(), profile.vendorIdentifier);

    // Relies on AdSupport being off when the test starts; the identifier appears after the
    // framework is enabled.
    EXPECT_EQ(facts.AdvertisingIdentifier(), std::nullopt);
    host::adsupport::SharedIdentifierManager().Set("1E2D3C4B-0000-4000-8000-000000000001", true);
    host::adsupport::EnableAdSupport(true);
    EXPECT_EQ(facts.AdvertisingIdentifier(), "1E2D3C4B-0000-4000-8000-000000000001");
    EXPECT_TRUE(facts.AdvertisingTrackingEnabled());
    // Turning the framework off hides the identifier without clearing it in the manager, and
    // leaves AdSupport off for whatever test runs next.
    host::adsupport::EnableAdSupport(false);
    EXPECT_EQ(facts.AdvertisingIdentifier(), std::nullopt);
    EXPECT_FALSE(facts.AdvertisingTrackingEnabled());

    // With a null source the free functions below answer from the default profile, like the host
    // facts above.
    SetDeviceFactsSource(nullptr);
    EXPECT_EQ(DeviceGeneration(), DeviceGenerationForModel(profile.model.c_str()));
    EXPECT_STREQ(DeviceHardwareModel(), profile.model.c_str());
    EXPECT_FALSE(DeviceHasP3Display());
}
}
