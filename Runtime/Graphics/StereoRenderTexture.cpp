/*
 * Borrows one or two temporary textures from the pool and returns them, with m_Allocated guarding
 * against a second Allocate or Release.
 */
#include "Runtime/Graphics/StereoRenderTexture.h"

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Logging/LogAssert.h"

StereoRenderTexture::~StereoRenderTexture()
{
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Allocate(const RenderTextureDesc& desc)
{
    if (m_Allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    m_Allocated = true;
    // The pool gets a copy, renewed for the second eye, so both requests start from the caller's
    // descriptor even if the first call changes its argument.
    RenderTextureDesc request = desc;
    m_Eyes[0] = m_Pool->GetTemporary(request);
    if (desc.vrUsage == 1)
    {
        request = desc;
        m_Eyes[1] = m_Pool->GetTemporary(request);
    }
    else
        m_Eyes[1] = nullptr;
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    m_Pool->ReleaseTemporary(m_Eyes[0]);
    if (m_Eyes[1] != nullptr)
        m_Pool->ReleaseTemporary(m_Eyes[1]);
    m_Eyes[0] = m_Eyes[1] = nullptr;
    m_Allocated = false;
}
