/*
 * Holds the stage programs of a pass and picks a variant from each for a draw. SetProgram fills
 * the slots and gathers the keyword sets the programs have excluded. SelectVariants asks the
 * programs in stage order, begins again when one calls for a restart, and collects the new
 * exclusions in m_MissingKeywords, which decides what pruning removes. A program left without
 * variants marks the whole pass unsupported, and nothing here clears that mark.
 */
#include "Runtime/Shaders/PassProgramState.h"

#include <algorithm>
#include <atomic>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
enum class Repair
{
    Revalidation,
    DefaultRuntime,
};

void Queue(Repair repair, int32_t shaderInstanceID)
{
    const PassVariantServices& services = GetPassVariantServices();
    // A service that is not installed is null, and the repair request is then dropped.
    auto queue = repair == Repair::Revalidation ? services.queueShaderForRevalidation : services.queueShaderForDefaultRuntime;
    if (queue != nullptr)
        queue(shaderInstanceID);
}

// The array parameter is really a pointer, so its size is unchecked: callers must pass room for
// all six stages.
void ClearVariants(SubProgram* variants[kPassProgramStageCount])
{
    std::fill(variants, variants + kPassProgramStageCount, nullptr);
}
}

PassVariantServices& GetPassVariantServices()
{
    static PassVariantServices services;
    return services;
}

PassProgramState::~PassProgramState()
{
    for (ShaderProgram*& program : m_Programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

void PassProgramState::SetProgram(int stage, ShaderProgram* program)
{
    if (program == nullptr || stage < 0 || stage >= kPassProgramStageCount)
        return;
    // An empty program never enters a slot: a program the stage already had stays in place, though
    // the pass is now marked unsupported.
    if (!program->HasVariants() || program->GetVariantCount() == 0)
    {
        m_HasUnsupportedProgram = true;
        return;
    }
    MergeMissingKeywordSets(*program);
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release();
    m_Programs[stage] = program;
    program->AddReference();
    program->UpdateUsesShadowKeywords();
}

void PassProgramState::MergeMissingKeywordSets(const ShaderProgram& program)
{
    // The sets are fetched before m_Lock is taken, which keeps the write lock to the append alone.
    // Repeated sets are appended again.
    const std::vector<ShaderKeywordSet> excluded = program.GetExcludedKeywordSets();
    ReadWriteSpinLock::AutoWriteLock guard(m_Lock);
    m_MissingKeywords.insert(m_MissingKeywords.end(), excluded.begin(), excluded.end());
}

bool PassProgramState::HasMissingVariants() const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    // A recorded set counts only while a program still has a variant with it. The list itself is
    // never emptied, so after pruning the answer depends on the programs.
    if (m_MissingKeywords.empty())
        return false;
    for (const ShaderProgram* program : m_Programs)
    {
        if (program != nullptr && program->HasVariantWithKeywordSetIn(m_MissingKeywords))
            return true;
    }
    return false;
}

std::vector<ShaderKeywordSet> PassProgramState::GetMissingKeywordSets() const
{
    ReadWriteSpinLock::AutoReadLock guard(m_Lock);
    return m_MissingKeywords;
}

void PassProgramState::PruneMissingVariants()
{
    if (!HasMissingVariants())
        return;
    // Works from a copy, so m_Lock is not held while the programs drop their variants.
    const std::vector<ShaderKeywordSet> missing = GetMissingKeywordSets();
    for (ShaderProgram* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveVariantsWithKeywordSetIn(missing);
        if (program->GetVariantCount() == 0)
            m_HasUnsupportedProgram = true;
    }
}

void PassProgramState::UseErrorPrograms(SubProgram* outVariants[kPassProgramStageCount])
{
    ClearVariants(outVariants);
    const PassVariantServices& services = GetPassVariantServices();
    PassProgramState* errorPass = services.errorPassPrograms != nullptr ? services.errorPassPrograms() : nullptr;
    if (errorPass == nullptr)
    {
        // Without the error shader the pass draws nothing rather than something broken.
        static std::atomic<bool> reported{false};
        // exchange returns the earlier value, so only the first caller logs, even with several
        // threads.
        if (!reported.exchange(true))
            ErrorString("The error shader is missing: passes whose programs are unsupported draw nothing");
        return;
    }
    for (int stage = 0; stage < kPassProgramStageCount; ++stage)
    {
        ShaderProgram* program = errorPass->m_Programs[stage];
        // The first variant is taken without regard to keywords; a stage the error pass lacks
        // yields null.
        SubProgram* first = program != nullptr ? program->GetVariantAt(0) : nullptr;
        if (first != nullptr)
            first->EnsureGpuProgram();
        outVariants[stage] = first;
    }
}

void PassProgramState::SelectVariants(int32_t shaderInstanceID, const ShaderKeywordSet& requested, SubProgram* outVariants[kPassProgramStageCount])
{
    // These four carry over between rounds. The restart budget therefore covers the whole call,
    // and after one restart each later round also checks for missing variants.
    ShaderKeywordSet failing{};
    int retries = 0;
    bool restarted = false;
    bool failed = false;
    // Each pass of the loop either restarts (bounded by the retries) or prunes variants away; the
    // extra bound only guards against a program that keeps answering differently.
    for (int round = 0; round < 4 * kMaxVariantRestarts; ++round)
    {
        ClearVariants(outVariants);
        for (int stage = 0; stage < kPassProgramStageCount; ++stage)
        {
            ShaderProgram* program = m_Programs[stage];
            if (program == nullptr)
                continue;
            int32_t status = kShaderVariantFine;
            outVariants[stage] = program->GetVariant(requested, &failing, status);
            if (status != kShaderVariantRestart)
                continue;
            for (ShaderProgram* other : m_Programs)
            {
                if (other == nullptr)
                    continue;
                // Both sets are excluded from every program, not just the one that asked, so the
                // stages choose again under the same exclusions.
                other->ExcludeKeywordSet(requested);
                other->ExcludeKeywordSet(failing);
            }
            ClearVariants(outVariants);
            ++retries;
            restarted = true;
            // Stage -1 becomes 0 after the loop's increment, so all stages are chosen again.
            // Restarts 1 to 9 do this; the tenth sets failed, and whatever the remaining stages
            // choose is replaced by the error programs.
            if (retries < kMaxVariantRestarts)
                stage = -1;
            else
                failed = true;
        }

        if (restarted)
        {
            for (ShaderProgram* program : m_Programs)
            {
                if (program != nullptr)
                    MergeMissingKeywordSets(*program);
            }
            if (HasMissingVariants())
            {
                PruneMissingVariants();
                // Remembering the mark in failed means a program emptied by pruning ends in the
                // error programs, even if the next round finds variants for the other stages.
                failed = failed || m_HasUnsupportedProgram;
                if (retries < kMaxVariantRestarts)
                    continue;
                UseErrorPrograms(outVariants);
                Queue(Repair::Revalidation, shaderInstanceID);
                return;
            }
            failed = failed || m_HasUnsupportedProgram;
            if (failed)
            {
                UseErrorPrograms(outVariants);
                Queue(Repair::Revalidation, shaderInstanceID);
                return;
            }
        }
        else if (failed)
        {
            UseErrorPrograms(outVariants);
            Queue(Repair::DefaultRuntime, shaderInstanceID);
            return;
        }

        // A GLSL program serves both stages; without a vertex variant the pass cannot draw.
        const SubProgram* fragment = outVariants[2];
        const GpuProgram* fragmentProgram = fragment != nullptr ? fragment->GetGpuProgram() : nullptr;
        if (outVariants[1] == nullptr && fragmentProgram != nullptr && fragmentProgram->GetStageKind() == kGpuProgramStagesVertexAndFragment)
        {
            UseErrorPrograms(outVariants);
            // Without a restart no keyword set was excluded in this call, and that decides which
            // repair is queued.
            Queue(restarted ? Repair::Revalidation : Repair::DefaultRuntime, shaderInstanceID);
        }
        return;
    }
    // Reached only when all 40 rounds ended in pruning with restarts to spare.
    UseErrorPrograms(outVariants);
    Queue(Repair::Revalidation, shaderInstanceID);
}
