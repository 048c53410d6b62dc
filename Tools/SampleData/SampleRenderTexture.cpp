/*
 * Describes a render texture and turns it into bytes through an in-memory write transfer. The two
 * steps are separate, so a texture has to be filled before it is written.
 */
#include "Tools/SampleData/SampleRenderTexture.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/MemoryStreamTransfers.h"

void FillSampleRenderTexture(RenderTexture& texture)
{
    texture.SetName(kSampleRenderTextureName);
    RenderTextureDesc desc;
    desc.width = desc.height = kSampleRenderTextureSize;
    desc.colorFormat = kRTFormatARGB32;
    desc.depthFormat = 2;
    texture.SetRenderTextureDesc(desc);
    texture.SetFilterMode(0);
    texture.SetWrapMode(1);
}

std::vector<uint8_t> WriteSampleRenderTextureBytes(RenderTexture& texture, uint32_t transferFlags)
{
    orvan::test::MemoryWriteTransfer write(transferFlags);
    texture.TransferWrite(write);
    return write.Bytes();
}
