/*
 * Checks which variant a pass picks per stage for a keyword set, and what it falls back to when a
 * GPU program cannot be made. The fixture prepares a device that refuses one program type, an
 * error pass, and service callbacks that record their calls. Tests fill a pass stage by stage,
 * select variants, then compare the chosen variants, the variants left in each program and the
 * recorded calls.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/PassProgramState.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
namespace
{
// The type alone decides a variant's fate here: the fixture tells the device to report type 5 as
// unsupported, while type 4 is expected to yield a program.
constexpr int32_t kPassMade = 4;
constexpr int32_t kPassUnsupported = 5;
constexpr uint32_t kPassA = 40;

ShaderKeywordSet PassKeywords(std::initializer_list<uint32_t> indices)
{
    ShaderKeywordSet set{};
    for (uint32_t index : indices)
        set.Enable(index);
    return set;
}

SubProgram* NewPassVariant(const ShaderKeywordSet& keywords, int32_t type)
{
    const uint8_t code[] = {'x'};
    return ORVAN_NEW(SubProgram, kMemShader, core::string("Test/Pass"), type, code, sizeof(code), nullptr, keywords);
}

// A program of the stage with variants of the given keyword sets and types; the caller's
// reference is handed to the pass.
void GiveProgram(PassProgramState& pass, int stage, const std::vector<std::pair<ShaderKeywordSet, int32_t>>& variants)
{
    ShaderProgram* program = NewShaderProgram(variants.size(), stage);
    for (const auto& [keywords, type] : variants)
        program->AddVariant(NewPassVariant(keywords, type));
    // The pass must hold the program before the local reference is released; the other order could
    // drop the last reference first.
    pass.SetProgram(stage, program);
    program->Release();
}

// The service lambdas capture nothing, so they reach their state through these statics. Each call
// is stored as a letter and the shader ID: 'R' for revalidation, 'D' for the default runtime.
struct PassQueued
{
    static inline std::vector<std::pair<char, int32_t>> calls;
    static inline PassProgramState* errorPass = nullptr;
};

class PassPrograms : public testing::Test
{
protected:
    PassPrograms()
    {
        m_Scope.Device().SetProgramOutcome(kPassUnsupported, ProgramOutcome::Unsupported);
        m_ErrorPass = new PassProgramState();
        GiveProgram(*m_ErrorPass, 1, {{PassKeywords({}), kPassMade}});
        // Statics outlive a test, so calls recorded by the previous one are dropped here.
        PassQueued::calls.clear();
        PassQueued::errorPass = m_ErrorPass;
        PassVariantServices& services = GetPassVariantServices();
        m_SavedServices = services;
        services.errorPassPrograms = [] { return PassQueued::errorPass; };
        services.queueShaderForRevalidation = [](int32_t id) { PassQueued::calls.emplace_back('R', id); };
        services.queueShaderForDefaultRuntime = [](int32_t id) { PassQueued::calls.emplace_back('D', id); };
    }
    ~PassPrograms() override
    {
        // The shader asset's services, when an earlier test started them, stay for later tests.
        GetPassVariantServices() = m_SavedServices;
        // The error pass goes first, then the deferred variants, and only then is the live count
        // expected to be zero. A test's own pass is a local of the test body and is already gone
        // by now.
        delete m_ErrorPass;
        DestroyDeferredShaderVariants();
        EXPECT_EQ(m_Scope.Device().LivePrograms(), 0);
    }

    SubProgram* ErrorVariant() { return m_ErrorPass->GetProgram(1)->GetVariantAt(0); }

    // Declared first so that the device exists before the constructor body uses it and outlives
    // the destructor body that counts its programs.
    ShaderTestDeviceScope m_Scope{ApiKindGLES3};
    PassProgramState* m_ErrorPass = nullptr;
    PassVariantServices m_SavedServices;
};
}

TEST_F(PassPrograms, AFailingVariantRestartsTheChoiceAndIsPrunedFromEveryStage)
{
    PassProgramState pass;
    // Keyword 40 first leads to index 1 in both stages. The vertex variant there fails, so index 1
    // is removed from the fragment program too, although its type can be made, and the second
    // round settles on index 0 in both.
    GiveProgram(pass, 1, {{PassKeywords({}), kPassMade}, {PassKeywords({kPassA}), kPassUnsupported}});
    GiveProgram(pass, 2, {{PassKeywords({}), kPassMade}, {PassKeywords({kPassA}), kPassMade}});
    ShaderProgram* vertex = pass.GetProgram(1);
    ShaderProgram* fragment = pass.GetProgram(2);
    SubProgram* variants[kPassProgramStageCount];
    pass.SelectVariants(77, PassKeywords({kPassA}), variants);
    EXPECT_EQ(variants[1], vertex->GetVariantAt(0));
    EXPECT_EQ(variants[2], fragment->GetVariantAt(0));
    EXPECT_EQ(variants[0], nullptr);
    EXPECT_EQ(vertex->GetVariantCount(), 1u);
    EXPECT_EQ(fragment->GetVariantCount(), 1u);
    EXPECT_FALSE(pass.HasUnsupportedProgram());
    EXPECT_TRUE(PassQueued::calls.empty());
}

TEST_F(PassPrograms, TenRestartsEndWithTheErrorProgramsAndARevalidation)
{
    PassProgramState pass;
    std::vector<std::pair<ShaderKeywordSet, int32_t>> failing;
    ShaderKeywordSet everything{};
    // Keywords 40 to 51 each get one failing variant and are all requested, so every round has
    // another candidate that fails. After ten rounds 12 - 10 = 2 variants remain.
    for (uint32_t k = 0; k < 12; ++k)
    {
        failing.emplace_back(PassKeywords({kPassA + k}), kPassUnsupported);
        everything.Enable(kPassA + k);
    }
    GiveProgram(pass, 1, failing);
    SubProgram* variants[kPassProgramStageCount];
    pass.SelectVariants(77, everything, variants);
    EXPECT_EQ(variants[1], ErrorVariant());
    EXPECT_NE(ErrorVariant()->GetGpuProgram(), nullptr);
    EXPECT_EQ(PassQueued::calls, (std::vector<std::pair<char, int32_t>>{{'R', 77}}));
    // The ten variants tried are pruned; the two never tried stay.
    EXPECT_EQ(pass.GetProgram(1)->GetVariantCount(), 2u);
}

TEST_F(PassPrograms, AProgramWhoseOnlyVariantIsUnsupportedMarksThePass)
{
    PassProgramState pass;
    ShaderProgram* program = NewShaderProgram(1, 1);
    SubProgram* variant = NewPassVariant(PassKeywords({}), kPassUnsupported);
    // Creating the GPU program up front makes the failure known before SetProgram, which then
    // flags the pass and leaves the stage empty, instead of the failure surfacing during
    // selection.
    variant->CreateGpuProgram();
    program->AddVariant(variant);
    pass.SetProgram(1, program);
    program->Release();
    EXPECT_TRUE(pass.HasUnsupportedProgram());
    EXPECT_EQ(pass.GetProgram(1), nullptr);
}

TEST_F(PassPrograms, AFragmentOnlyGlslChoiceDrawsWithTheErrorPrograms)
{
    PassProgramState pass;
    // The variant itself can be made; what rules the choice out is the missing stage 1 program.
    // Stage 2 ends up null because the error pass only has a stage 1 program.
    GiveProgram(pass, 2, {{PassKeywords({}), kPassMade}});
    SubProgram* variants[kPassProgramStageCount];
    pass.SelectVariants(5, PassKeywords({}), variants);
    EXPECT_EQ(variants[1], ErrorVariant());
    EXPECT_EQ(variants[2], nullptr);
    EXPECT_EQ(PassQueued::calls, (std::vector<std::pair<char, int32_t>>{{'D', 5}}));
}

TEST_F(PassPrograms, WithoutAnErrorShaderAFailedChoiceDrawsNothing)
{
    PassQueued::errorPass = nullptr;
    PassProgramState pass;
    GiveProgram(pass, 2, {{PassKeywords({}), kPassMade}});
    // Left uninitialised, so the loop below also proves that SelectVariants writes every slot,
    // even when it has nothing to draw with.
    SubProgram* variants[kPassProgramStageCount];
    LogCapture log;
    pass.SelectVariants(5, PassKeywords({}), variants);
    for (SubProgram* variant : variants)
        EXPECT_EQ(variant, nullptr);
    EXPECT_LE(log.Count(), 1u);
}
}
