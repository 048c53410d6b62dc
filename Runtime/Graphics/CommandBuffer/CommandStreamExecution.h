#pragma once
// Replaying a command buffer's stream: the objects it names are resolved once per run; the global property and
// keyword kinds change the pass context; mesh and procedural draws, blits, texture copies, temporaries, one-target
// binds and global textures go to the device or through the execution services. Kinds this build cannot run yet say
// so once per kind and are skipped; an unknown kind stops the stream. The pass context's stencil flag is set for
// the run and given back.
#include <cstdint>

class RenderTexture;
class RenderingCommandBuffer;
struct ShaderPassContext;

// The camera being rendered: its target is built-in target 2 (null: the back buffer). Without a camera the
// built-in targets other than 2 are missing.
struct CommandStreamCamera
{
    RenderTexture* target = nullptr;
};

struct CommandStreamRunResult
{
    uint32_t commandsRun = 0;
    uint32_t commandsSkipped = 0;
    bool stoppedAtUnknownKind = false;
};

// Temporaries the buffer obtained and did not release go back to the pool at the end; a changed active target
// is made active again.
CommandStreamRunResult ExecuteCommandStream(const RenderingCommandBuffer& buffer, ShaderPassContext& context,
    const CommandStreamCamera& camera = CommandStreamCamera{});

// The texts a run may log once.
constexpr const char* kUnknownCommandFormat = "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s";
constexpr const char* kCommandNotRunFormat = "Command buffer %s: command type %d cannot be run by this build yet and is skipped.";
constexpr const char* kBuiltinTargetMissingFormat = "CommandBuffer: built-in render texture type %i not found while executing %s (%s)";
constexpr const char* kTemporaryTargetMissingFormat = "CommandBuffer: temporary render texture %s not found while executing %s (%s)";
constexpr const char* kInvalidDrawMeshPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawMesh";
constexpr const char* kInvalidDrawProceduralPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawProcedural";
constexpr const char* kInvalidDrawProceduralIndirectPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawProceduralIndirect";
constexpr const char* kComputeCommandsUnsupported =
    "Compute shaders are not supported: OpenGL ES 3.0 has no compute, so nothing is set or dispatched.";
