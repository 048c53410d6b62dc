// Tessellation commands: the factor buffer and scale of render encoders, patch draws, and the
// stage-input region of the compute pre-pass.
#include <cstdio>
#include <string>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/RenderPipeline.h"

namespace host::metal
{
// Checks and logs tessellation commands; no patch is computed here. The factor buffer stays in
// m_FactorBuffer for later draws, and DrawPatches refuses to draw without one, so it must be set
// first; setting nil clears it. The command buffer retains it as well, so it outlives the caller's
// own reference. The factor scale and the stage-in region are logged but not stored.
void CommandEncoder::SetTessellationFactorBuffer(const std::shared_ptr<Buffer>& factors, uint64_t offset, uint32_t instanceStride)
{
    const std::string line = "tessellation-factors " + (factors ? "B" + std::to_string(factors->Id()) : std::string("nil")) + "+" +
                             std::to_string(offset) + " stride " + std::to_string(instanceStride);
    if (!RecordRender(line))
        return;
    m_FactorBuffer = factors;
    if (std::shared_ptr<CommandBuffer> buffer = m_Buffer.lock(); buffer && factors)
        buffer->RetainUntilCompleted(factors);
}

// RecordRender does the encoder check and reports the error itself, so its result can be ignored
// when there is no state to update.
void CommandEncoder::SetTessellationFactorScale(float scale)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", scale);
    RecordRender(std::string("tessellation-factor-scale ") + text);
}

// The problems are tried in order and the first one found is reported. A refused draw changes
// neither the draw count nor the command log.
void CommandEncoder::DrawPatches(uint32_t controlPoints, uint32_t patchStart, uint32_t patchCount, const std::shared_ptr<Buffer>& patchIndexBuffer,
                                 uint64_t patchIndexOffset, uint32_t instanceCount, uint32_t baseInstance)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    const std::string line = "draw-patches " + std::to_string(controlPoints) + " start " + std::to_string(patchStart) + " count " +
                             std::to_string(patchCount) + (patchIndexBuffer ? " index B" + std::to_string(patchIndexBuffer->Id()) + "+" +
                                                                                  std::to_string(patchIndexOffset)
                                                                            : std::string()) +
                             " instances " + std::to_string(instanceCount) + " base " + std::to_string(baseInstance);
    std::string problem = m_Kind == Kind::Render && !m_Ended ? CheckDraw() : "not an open render encoder";
    // An empty result from CheckDraw proves m_Pipeline is set, so it may be followed only then.
    // The conditional yields a temporary shared pointer whose life the reference extends to the
    // end of the function.
    const std::shared_ptr<Function>& vertex = problem.empty() ? m_Pipeline->Descriptor().vertexFunction : nullptr;
    // An ordinary pipeline passes CheckDraw, so the patch type has to be tested here. The control
    // point count must match exactly: a function declared with 3 refuses a draw with 4.
    if (problem.empty() && (vertex == nullptr || vertex->GetPatchType() == kPatchTypeNone))
        problem = "the pipeline does not tessellate";
    else if (problem.empty() && vertex->PatchControlPointCount() != static_cast<int32_t>(controlPoints))
        problem = "the vertex function has " + std::to_string(vertex->PatchControlPointCount()) + " control points";
    else if (problem.empty() && !m_FactorBuffer)
        problem = "no tessellation factor buffer";
    if (!problem.empty())
    {
        device->ReportValidationError(line + " on E" + std::to_string(m_Id) + ": " + problem);
        return;
    }
    ++m_DrawCount;
    device->Record(line + " on E" + std::to_string(m_Id));
    GuardEncodedBytes(line, kBindingStageVertex, kBindingStageFragment, nullptr, 0, 0);
}

// Belongs to compute encoders, unlike the rest of the tessellation commands, so it cannot go
// through RecordRender and makes its own check.
void CommandEncoder::SetStageInRegion(const GridSize& origin, const GridSize& size)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    const std::string line = "stage-in-region " + std::to_string(origin.x) + "," + std::to_string(origin.y) + "," + std::to_string(origin.z) +
                             " size " + std::to_string(size.x) + "x" + std::to_string(size.y) + "x" + std::to_string(size.z) + " on E" +
                             std::to_string(m_Id);
    if (m_Kind != Kind::Compute || m_Ended)
    {
        device->ReportValidationError(line + ", which is not an open compute encoder");
        return;
    }
    device->Record(line);
}
}
