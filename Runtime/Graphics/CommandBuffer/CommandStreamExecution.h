#pragma once
// Replaying a command buffer's stream: the objects it names are resolved once per run; the global property and
// keyword kinds change the pass context; mesh and procedural draws, blits, texture copies, temporaries, one-target
// binds and global textures go to the device or through the execution services. Kinds this build cannot run yet say
// so once per kind and are skipped; an unknown kind stops the stream. The pass context's stencil flag is set for
// the run and given back.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class RenderNodeQueue;
class RenderTexture;
class RenderingCommandBuffer;
struct ShaderPassContext;

constexpr int32_t kCommandBuiltinTargetCount = 20;

// The camera being rendered: its target is built-in target 2 (null: the back buffer); builtins[i] is its
// built-in target i for the other types (null: the camera has none, as without a camera).
struct CommandStreamCamera
{
    RenderTexture* target = nullptr;
    RenderTexture* builtins[kCommandBuiltinTargetCount] = {};
};

// A temporary target a run obtained, by the property name the buffer gave it.
struct CommandTemporaryTarget
{
    int32_t nameID;
    RenderTexture* texture;
};
using CommandTemporaryTargets = dynamic_array<CommandTemporaryTarget>;

struct CommandStreamRunResult
{
    uint32_t commandsRun = 0;
    uint32_t commandsSkipped = 0;
    bool stoppedAtUnknownKind = false;
};

// Temporaries the buffer obtained and did not release go back to the pool at the end, unless the caller
// handed in the list they are kept in (shared by the buffers of one pass; its owner gives them back); a
// changed active target is made active again.
// A queue other than the graphics queue (3) is selected on the device for the run, and
// the graphics queue again after it; a kind that does not belong on a compute queue is then told once, and run.
// The draw records get their render nodes in the caller's queue (they stay there until the caller clears it), or
// in a queue of the run's own that is released when the run ends. skipRestore leaves the device, the targets,
// shadow-map sampling and the pass context's flag as the commands left them.
CommandStreamRunResult ExecuteCommandStream(const RenderingCommandBuffer& buffer, ShaderPassContext& context,
    const CommandStreamCamera& camera = CommandStreamCamera{}, int32_t queueKind = 3, RenderNodeQueue* nodeQueue = nullptr,
    bool skipRestore = false, CommandTemporaryTargets* temporaries = nullptr);

// The buffers listed at one event, in list order, whose listed mask shares a bit with `mask`. A buffer meant for
// another queue is fenced off from the graphics queue first (a record of the fence pool, when there is one).
void ExecuteCameraCommandBuffers(const dynamic_array<RenderingCommandBuffer*>& buffers, const dynamic_array<int32_t>& masks, int32_t mask,
    ShaderPassContext& context, const CommandStreamCamera& camera, RenderNodeQueue* nodeQueue = nullptr);

// The texts a run may log once.
constexpr const char* kUnknownCommandFormat = "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s";
constexpr const char* kCommandNotRunFormat = "Command buffer %s: command type %d cannot be run by this build yet and is skipped.";
constexpr const char* kBuiltinTargetMissingFormat = "CommandBuffer: built-in render texture type %i not found while executing %s (%s)";
constexpr const char* kTemporaryTargetMissingFormat = "CommandBuffer: temporary render texture %s not found while executing %s (%s)";
// The built-in keywords an instanced draw turns on for itself.
constexpr uint32_t kCommandKeywordInstancing = 25;
constexpr uint32_t kCommandKeywordProceduralInstancing = 26;

constexpr const char* kInvalidDrawRendererPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawRenderer";
constexpr const char* kInvalidDrawMeshInstancedPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawMeshInstanced";
constexpr const char* kInvalidDrawMeshInstancedIndirectPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawMeshInstancedIndirect";
constexpr const char* kMaterialWithoutInstancingFormat =
    "CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it doesn't enable instancing.";
constexpr const char* kInvalidDrawMeshPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawMesh";
constexpr const char* kInvalidDrawProceduralPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawProcedural";
constexpr const char* kInvalidDrawProceduralIndirectPassFormat = "RenderingCommandBuffer: invalid pass index %i in DrawProceduralIndirect";
constexpr const char* kRandomWriteNotEnabledFormat =
    "CommandBuffer: RenderTexture '%s' cannot be used with SetRandomWriteTarget because it does not have random write enabled";
constexpr const char* kNotForComputeQueueFormat =
    "Command buffer %s contains at least one command (command type: %d) that is not suitable to be executed in async compute: (previous command: %d)";
