#pragma once
// Replaying a command buffer's stream against a pass context: the global property and keyword kinds change
// the context; kinds this build cannot run yet say so once per kind and are skipped; an unknown kind stops the
// stream. The pass context's stencil flag is set for the run and given back afterwards.
#include <cstdint>

class RenderingCommandBuffer;
struct ShaderPassContext;

struct CommandStreamRunResult
{
    uint32_t commandsRun = 0;
    uint32_t commandsSkipped = 0;
    bool stoppedAtUnknownKind = false;
};

CommandStreamRunResult ExecuteCommandStream(const RenderingCommandBuffer& buffer, ShaderPassContext& context);

// The texts a run may log once.
constexpr const char* kUnknownCommandFormat = "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s";
constexpr const char* kCommandNotRunFormat = "Command buffer %s: command type %d cannot be run by this build yet and is skipped.";
constexpr const char* kComputeCommandsUnsupported =
    "Compute shaders are not supported: OpenGL ES 3.0 has no compute, so nothing is set or dispatched.";
