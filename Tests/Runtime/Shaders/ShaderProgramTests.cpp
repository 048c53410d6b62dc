/*
 * Exercises how a ShaderProgram picks one of its SubProgram variants for a requested keyword set,
 * and what happens to variants whose GPU program the device turns down. A request goes through
 * GetVariant, which answers from a cache of earlier choices or takes the best match, has its GPU
 * program created and reports in a status whether the caller must ask again. Pruned variants wait
 * in a deferred list outside the program, so it has to be drained before live GPU programs are
 * counted. The closing tests check the choice cache and its hash directly.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/RuntimeInitialize.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <xxhash.h>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
namespace
{
constexpr uint32_t kA = 40;
constexpr uint32_t kB = 41;
constexpr uint32_t kC = 42;
constexpr int32_t kSupportedType = 4;
constexpr int32_t kUnsupportedType = 5;

ShaderKeywordSet Keywords(std::initializer_list<uint32_t> indices)
{
    ShaderKeywordSet set{};
    for (uint32_t index : indices)
        set.Enable(index);
    return set;
}

// The type selects the outcome that the test device gives when the GPU program is created. A
// variant passed to AddVariant belongs to the program from then on, so the tests do not delete it.
SubProgram* NewVariant(std::initializer_list<uint32_t> keywords, int32_t type = kSupportedType)
{
    const uint8_t code[] = {'c', 'o', 'd', 'e'};
    return ORVAN_NEW(SubProgram, kMemShader, core::string("Test/Shader"), type, code, sizeof(code), nullptr, Keywords(keywords));
}

class ShaderPrograms : public testing::Test
{
protected:
    ShaderPrograms() { m_Scope.Device().SetProgramOutcome(kUnsupportedType, ProgramOutcome::Unsupported); }
    // The order matters: releasing the program destroys the variants it still holds, draining the
    // deferred list destroys the pruned ones, and the live counts can reach zero only after both.
    // The device is still usable here because m_Scope is a member and is destroyed after this
    // body.
    ~ShaderPrograms() override
    {
        if (m_Program != nullptr)
            m_Program->Release();
        DestroyDeferredShaderVariants();
        EXPECT_EQ(Device().LivePrograms(), 0);
        EXPECT_EQ(Device().LiveParameterSets(), 0);
    }

    RendererRecordingDevice& Device() { return m_Scope.Device(); }

    // Created on first use, so a test that builds its own program leaves m_Program null and the
    // destructor has nothing to release.
    ShaderProgram& Program()
    {
        if (m_Program == nullptr)
            m_Program = NewShaderProgram(4, 1);
        return *m_Program;
    }

    SubProgram* Get(const ShaderKeywordSet& requested, int32_t& status, ShaderKeywordSet* outSet = nullptr)
    {
        return Program().GetVariant(requested, outSet, status);
    }

    ShaderTestDeviceScope m_Scope{ApiKindGLES3};
    ShaderProgram* m_Program = nullptr;
};
}

TEST_F(ShaderPrograms, TheBestVariantScoresMatchesAgainstUnrequestedKeywords)
{
    SubProgram* none = NewVariant({});
    SubProgram* a = NewVariant({kA});
    // Has the same keywords as a, which produces the tie that the first case needs.
    SubProgram* alsoA = NewVariant({kA});
    Program().AddVariant(none);
    Program().AddVariant(a);
    Program().AddVariant(alsoA);
    struct Case
    {
        ShaderKeywordSet requested;
        SubProgram* expected;
    };
    const Case cases[] = {
        {Keywords({kA, kB}), a},   // 1 against 0; the earlier of two equal scores
        {Keywords({kB}), none},    // 0 against -16
        {Keywords({}), none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Program().FindBestVariant(c.requested), c.expected);
}

TEST_F(ShaderPrograms, ChoicesAreCachedByKeywordSetIncludingNoChoice)
{
    SubProgram* a = NewVariant({kA});
    Program().AddVariant(a);
    // Rules out the one variant present, so the request below ends with no choice at all. That is
    // still a finished answer: the status is fine and the null result takes a cache entry.
    Program().ExcludeKeywordSet(Keywords({kA}));
    int32_t status = -1;
    EXPECT_EQ(Get(Keywords({kA}), status), nullptr);
    EXPECT_EQ(status, kShaderVariantFine);
    EXPECT_EQ(Program().GetCachedChoiceCount(), 1u);

    // A later variant is not seen: the cached empty choice answers without a new scan.
    Program().AddVariant(NewVariant({kA, kB}));
    EXPECT_EQ(Get(Keywords({kA}), status), nullptr);
    // This set was not requested before, so it gets a real scan, which finds the new variant and
    // adds the second cache entry.
    EXPECT_NE(Get(Keywords({kA, kB}), status), nullptr);
    EXPECT_EQ(Program().GetCachedChoiceCount(), 2u);
}

TEST_F(ShaderPrograms, AnUnsupportedVariantIsExcludedAndTheChoiceRestarts)
{
    SubProgram* plain = NewVariant({});
    SubProgram* broken = NewVariant({kA}, kUnsupportedType);
    Program().AddVariant(plain);
    Program().AddVariant(broken);
    int32_t status = -1;
    ShaderKeywordSet failing{};
    const ShaderKeywordSet requested = Keywords({kA, kB});
    // The broken variant wins with 1 match against 0 for plain, and its GPU program is created
    // only now, which is when the device reports it unsupported. The variant is still returned,
    // but with the restart status, and outSet receives its own keywords {kA} and not the requested
    // {kA, kB}.
    EXPECT_EQ(Get(requested, status, &failing), broken);
    EXPECT_EQ(status, kShaderVariantRestart);
    EXPECT_EQ(failing, Keywords({kA}));
    EXPECT_TRUE(Program().IsKeywordSetExcluded(requested));
    EXPECT_TRUE(Program().IsKeywordSetExcluded(Keywords({kA})));
    // A restart is not cached.
    EXPECT_EQ(Program().GetCachedChoiceCount(), 0u);

    // The same request now passes over the excluded variant and falls back to plain, which is what
    // a caller is expected to do after a restart.
    EXPECT_EQ(Get(requested, status, &failing), plain);
    EXPECT_EQ(status, kShaderVariantFine);
    EXPECT_NE(plain->GetGpuProgram(), nullptr);
    // The code bytes are dropped once the GPU program exists.
    EXPECT_TRUE(plain->GetProgramData().empty());

    // Pruning removes the failing variant; it is destroyed later, on the main thread.
    EXPECT_TRUE(Program().HasVariantWithKeywordSetIn(Program().GetExcludedKeywordSets()));
    Program().RemoveVariantsWithKeywordSetIn(Program().GetExcludedKeywordSets());
    EXPECT_EQ(Program().GetVariantCount(), 1u);
    EXPECT_EQ(Program().GetVariantAt(0), plain);
    // Removal also empties the choice cache, which could otherwise hand out a pointer to a removed
    // variant.
    EXPECT_EQ(Program().GetCachedChoiceCount(), 0u);
    EXPECT_EQ(GetDeferredShaderVariantCount(), 1u);
    // An unsupported GPU program still counts as live: plain's and the broken one's make 2 until
    // the deferred list is drained.
    EXPECT_EQ(Device().LivePrograms(), 2);
    DestroyDeferredShaderVariants();
    EXPECT_EQ(Device().LivePrograms(), 1);
}

TEST_F(ShaderPrograms, VariantsStillDeferredAtShutdownAreDestroyedThen)
{
    RunRuntimeInitCallbacks();
    SubProgram* plain = NewVariant({}, kSupportedType);
    SubProgram* pruned = NewVariant({kC}, kSupportedType);
    Program().AddVariant(plain);
    Program().AddVariant(pruned);
    // The set is read from the variant while the program still owns it; after this call the
    // variant sits in the deferred list.
    Program().RemoveVariantsWithKeywordSetIn({pruned->GetKeywords()});
    ASSERT_EQ(GetDeferredShaderVariantCount(), 1u);
    // The cleanup callbacks drain the list, with no explicit call to
    // DestroyDeferredShaderVariants.
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(GetDeferredShaderVariantCount(), 0u);
    EXPECT_EQ(Program().GetVariantCount(), 1u);
}

TEST_F(ShaderPrograms, AVariantAddedWithAnUnsupportedProgramIsExcludedAtOnce)
{
    SubProgram* broken = NewVariant({kC}, kUnsupportedType);
    // Creating the GPU program before the variant is added lets AddVariant see the unsupported
    // result itself, without waiting for a GetVariant call.
    broken->CreateGpuProgram();
    ASSERT_NE(broken->GetGpuProgram(), nullptr);
    Program().AddVariant(broken);
    // HasVariants stays true although the variant was not kept and the count is 0.
    EXPECT_TRUE(Program().HasVariants());
    EXPECT_EQ(Program().GetVariantCount(), 0u);
    EXPECT_TRUE(Program().IsKeywordSetExcluded(Keywords({kC})));
    // The GPU program is gone without draining the deferred list, so broken must not be used after
    // AddVariant.
    EXPECT_EQ(Device().LivePrograms(), 0);
}

TEST_F(ShaderPrograms, ARefusedProgramAlsoRestarts)
{
    // Overrides the outcome for the type that otherwise succeeds; Refused takes the same restart
    // path as Unsupported.
    Device().SetProgramOutcome(kSupportedType, ProgramOutcome::Refused);
    Program().AddVariant(NewVariant({}));
    int32_t status = -1;
    EXPECT_NE(Get(Keywords({}), status), nullptr);
    EXPECT_EQ(status, kShaderVariantRestart);
}

TEST_F(ShaderPrograms, ShadowKeywordsAreTheFifthToSeventh)
{
    Program().AddVariant(NewVariant({kA}));
    Program().UpdateUsesShadowKeywords();
    EXPECT_FALSE(Program().UsesShadowKeywords());
    // Indices count from zero, so the fifth to seventh keywords are 4, 5 and 6. Index 6 is the
    // upper edge, while kA lies far outside.
    Program().AddVariant(NewVariant({6}));
    Program().UpdateUsesShadowKeywords();
    EXPECT_TRUE(Program().UsesShadowKeywords());
}

TEST_F(ShaderPrograms, TheLastReleaseDestroysEveryVariantAndItsProgram)
{
    ShaderProgram* program = NewShaderProgram(2, 2);
    // A new program starts with one reference, so this makes two and it takes two calls to Release
    // to destroy it.
    program->AddReference();
    SubProgram* variant = NewVariant({});
    // Must be set before GetVariant, which creates the GPU program from the variant.
    variant->GetInputBindings()[3] = 1;
    program->AddVariant(variant);
    int32_t status = -1;
    ASSERT_EQ(program->GetVariant(Keywords({}), nullptr, status), variant);
    // The input bindings travel into the program.
    EXPECT_EQ(variant->GetGpuProgram()->GetInputBindings().channels[3], 1);
    EXPECT_EQ(Device().LivePrograms(), 1);
    program->Release();
    EXPECT_EQ(Device().LivePrograms(), 1);
    program->Release();
    EXPECT_EQ(Device().LivePrograms(), 0);
}

TEST(ShaderProgramsOnTheNullDevice, UnsupportedProgramsAreNeverExcluded)
{
    // With this device kind an unsupported program is accepted: the variant is kept, returned with
    // the fine status and not excluded, unlike in the fixture's tests.
    ShaderTestDeviceScope scope(ApiKindNone);
    scope.Device().SetProgramOutcome(ProgramOutcome::Unsupported);
    ShaderProgram* program = NewShaderProgram(1, 1);
    SubProgram* variant = NewVariant({kA});
    variant->CreateGpuProgram();
    program->AddVariant(variant);
    int32_t status = -1;
    EXPECT_EQ(program->GetVariant(Keywords({kA}), nullptr, status), variant);
    EXPECT_EQ(status, kShaderVariantFine);
    EXPECT_FALSE(program->IsKeywordSetExcluded(Keywords({kA})));
    program->Release();
    EXPECT_EQ(scope.Device().LivePrograms(), 0);
}

TEST(ShaderVariantCaches, GrowKeepingEntriesBelowHalfTheBucketsAndResetToThirtyTwo)
{
    ShaderVariantCache cache;
    EXPECT_EQ(cache.BucketCount(), 32u);
    std::vector<SubProgram*> values;
    for (uint32_t i = 0; i < 40; ++i)
    {
        const ShaderKeywordSet set = Keywords({i});
        // The values are made-up pointers that are compared but not dereferenced. Adding 1 keeps
        // the first one different from null.
        cache.Insert(set, HashShaderKeywordSet(set), reinterpret_cast<SubProgram*>(uintptr_t(i + 1)));
        if (i == 14)
        {
            EXPECT_EQ(cache.BucketCount(), 32u);
        }
        // The sixteenth entry reaches half of 32 buckets and doubles them. The thirty-second does
        // the same at 64, giving 128, and 40 entries stay below the next limit of 64.
        if (i == 15)
        {
            EXPECT_EQ(cache.BucketCount(), 64u);
        }
    }
    EXPECT_EQ(cache.BucketCount(), 128u);
    for (uint32_t i = 0; i < 40; ++i)
    {
        const ShaderKeywordSet set = Keywords({i});
        SubProgram* found = nullptr;
        ASSERT_TRUE(cache.Find(set, HashShaderKeywordSet(set), found));
        EXPECT_EQ(found, reinterpret_cast<SubProgram*>(uintptr_t(i + 1)));
    }
    SubProgram* found = nullptr;
    const ShaderKeywordSet absent = Keywords({200});
    // Find reports presence through its return value, since a cached choice may itself be null.
    EXPECT_FALSE(cache.Find(absent, HashShaderKeywordSet(absent), found));
    cache.Reset();
    EXPECT_EQ(cache.BucketCount(), 32u);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(ShaderVariantCaches, TheHashIsXXH32OfTheSetWithTheCacheSeed)
{
    // The hash covers all 32 bytes of the set, one bit for each of 256 keywords; index 255 sets
    // the last of them.
    for (const ShaderKeywordSet& set : {Keywords({}), Keywords({0}), Keywords({kA, 255})})
        EXPECT_EQ(HashShaderKeywordSet(set), XXH32(set.words, 32, 0x8f37154b));
}
}
