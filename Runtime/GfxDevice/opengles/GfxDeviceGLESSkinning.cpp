// The device's skin-pose-buffer slots: skinning through transform feedback, offered only when the
// capability record says so.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kGpuSkinningTransformFeedback = 1u;
}

GPUSkinPoseBuffer* GfxDeviceGLES::MakeSkinPoseBuffer()
{
    if ((m_Api.Caps().gpuSkinningCaps & kGpuSkinningTransformFeedback) == 0)
        return nullptr;
    return ORVAN_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice);
}

void GfxDeviceGLES::DisposeSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    ORVAN_DELETE(buffer, kMemGfxDevice);
}

void GfxDeviceGLES::UploadSkinPoses(GPUSkinPoseBuffer* buffer, BoneMatrixRecord* bones)
{
    if (bones == nullptr)
        return;
    if (!bones->job.IsNull())
        SyncJobGroup(bones->job);
    if (buffer != nullptr)
        UploadBones(m_Api, *static_cast<TransformFeedbackSkinPoseBuffer*>(buffer), bones->bones, bones->boneCount);
    DropAndFreeRecord(bones);
}

void GfxDeviceGLES::RunGpuSkinning(const GpuSkinningDesc& desc)
{
    SkinOnGPU(m_State, desc);
    // Building a program or running the queue replaced the program and the attribute bindings
    // the next draw expects.
    if (m_State.currentProgram != nullptr)
        m_State.currentProgram->MarkNeedsBind();
    m_BoundBaseVertex = -1;
}
