#pragma once
// The programs of one pass's stages and the choice of one variant per stage for a draw. A variant
// whose GPU program proves unsupported has its keyword sets excluded and the choice restarts (at
// most 10 times); variants of sets that keep failing are pruned; when nothing usable remains the
// pass draws with the error shader's first pass and its shader asset is queued for repair.
#include <cstdint>
#include <vector>

#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

class ShaderProgram;
class SubProgram;

constexpr int kPassProgramStageCount = 6;
// Restarts of one choice before the error programs are used.
constexpr int kMaxVariantRestarts = 10;

class PassProgramState;

// What the choice needs from the shader asset side, installed when that side starts.
struct PassVariantServices
{
    // The error shader's first pass; null while there is none.
    PassProgramState* (*errorPassPrograms)() = nullptr;
    // Repair after the frame: variants were pruned, or no variant could be found without pruning.
    void (*queueShaderForRevalidation)(int32_t shaderInstanceID) = nullptr;
    void (*queueShaderForDefaultRuntime)(int32_t shaderInstanceID) = nullptr;
};
PassVariantServices& GetPassVariantServices();

class PassProgramState
{
public:
    PassProgramState() = default;
    // Drops the references to its programs.
    ~PassProgramState();
    PassProgramState(const PassProgramState&) = delete;
    PassProgramState& operator=(const PassProgramState&) = delete;

    // Keeps a program that has variants (one more reference); a program without any marks the
    // pass unsupported instead. Null is ignored.
    void SetProgram(int stage, ShaderProgram* program);
    ShaderProgram* GetProgram(int stage) const { return m_Programs[stage]; }

    void MergeMissingKeywordSets(const ShaderProgram& program);
    bool HasMissingVariants() const;
    void PruneMissingVariants();
    bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
    std::vector<ShaderKeywordSet> GetMissingKeywordSets() const;

    // One variant per stage for the requested keywords (null for stages without a program).
    void SelectVariants(int32_t shaderInstanceID, const ShaderKeywordSet& requested, SubProgram* outVariants[kPassProgramStageCount]);

private:
    // The error shader's first pass's first variants; all null when there is no error shader.
    void UseErrorPrograms(SubProgram* outVariants[kPassProgramStageCount]);

    ShaderProgram* m_Programs[kPassProgramStageCount] = {};
    std::vector<ShaderKeywordSet> m_MissingKeywords;
    mutable ReadWriteSpinLock m_Lock;
    bool m_HasUnsupportedProgram = false;
};
