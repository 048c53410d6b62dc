#include "Runtime/GfxDevice/SharedMeshData.h"

#include <cstring>

#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Memory/MemoryManager.h"

SharedMeshData::SharedMeshData(MemLabelId memoryLabel)
    : label(memoryLabel)
    , vertexData(memoryLabel)
    , m_IndexBuffer(memoryLabel)
    , m_SubMeshes(memoryLabel)
    , m_BindPose(memoryLabel)
    , m_BoneWeights1(memoryLabel)
    , m_BoneWeights2(memoryLabel)
    , m_BoneWeights4(memoryLabel)
{
}

SharedMeshData* SharedMeshData::CreateCopy(MemLabelId memoryLabel) const
{
    SharedMeshData* copy = ORVAN_NEW(SharedMeshData, memoryLabel, memoryLabel);
    copy->vertexData.CopyLayout(vertexData);
    copy->vertexData.AllocateBlock(vertexData.GetDataSize());
    if (vertexData.GetDataPtr() != nullptr && copy->vertexData.GetDataPtr() != nullptr)
        std::memcpy(copy->vertexData.GetDataPtr(), vertexData.GetDataPtr(), vertexData.GetDataSize());
    copy->m_IndexBuffer = m_IndexBuffer;
    copy->m_SubMeshes = m_SubMeshes;
    copy->m_BindPose = m_BindPose;
    copy->m_BoneWeights1 = m_BoneWeights1;
    copy->m_BoneWeights2 = m_BoneWeights2;
    copy->m_BoneWeights4 = m_BoneWeights4;
    copy->indexFormat = indexFormat;
    return copy;
}

void SharedMeshData::Release() { DropAndFreeRecord(this); }

void SharedMeshData::ClearBoneWeightCaches()
{
    m_BoneWeights1.clear_dealloc();
    m_BoneWeights2.clear_dealloc();
}
