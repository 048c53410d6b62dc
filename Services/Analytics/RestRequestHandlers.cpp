/*
 * Passes response data on to a downloader and feeds the request from a copied body. On the
 * download side a callback that starts after Detach leaves the target alone. The upload side has
 * one read position, moved by ReadData and Advance and set back by Rewind.
 */
#include "Services/Analytics/RestRequestHandlers.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Services/Analytics/RestDownloader.h"

namespace OrvanEngine::Analytics
{
size_t WebRequestDownloadHandler::ReceiveData(const void* bytes, size_t length)
{
    if (IsDetached())
        return 0;
    m_ReceivedBytes += length;
    if (m_Target != nullptr)
        m_Target->Write(bytes, length);
    return length;
}

void WebRequestDownloadHandler::ReceiveContentLength(uint64_t length)
{
    if (IsDetached())
        return;
    m_ContentLength = length;
    if (m_Target != nullptr)
        m_Target->SetContentLength(length);
}

void WebRequestDownloadHandler::CompleteContent()
{
    if (IsDetached())
        return;
    m_Complete = true;
    if (m_Target != nullptr)
        m_Target->OnComplete();
}

void WebRequestDownloadHandler::OnAbort()
{
    DownloadHandler::OnAbort();
    if (!IsDetached() && m_Target != nullptr)
        m_Target->OnError();
}

float WebRequestDownloadHandler::GetProgress() const
{
    if (m_Complete)
        return 1.0f;
    // With a known length, 250 of 1000 bytes give 0.25; without one the share cannot be computed,
    // so 0.5 stands until completion.
    if (m_ContentLength != 0)
        return static_cast<float>(static_cast<double>(m_ReceivedBytes) / static_cast<double>(m_ContentLength));
    return 0.5f;
}

WebRequestUploadHandler::WebRequestUploadHandler(const void* bytes, uint64_t size)
{
    // With no data, or when the allocation fails, m_Data stays null and m_Size 0; ReadData then
    // answers kNoData and GetProgress 1.
    if (bytes == nullptr || size == 0)
        return;
    m_Data = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemDefault, static_cast<size_t>(size), 16));
    if (m_Data == nullptr)
        return;
    std::memcpy(m_Data, bytes, static_cast<size_t>(size));
    m_Size = size;
}

WebRequestUploadHandler::~WebRequestUploadHandler() { ORVAN_FREE(kMemDefault, m_Data); }

uint64_t WebRequestUploadHandler::ReadData(void* destination, size_t elementSize, size_t count)
{
    if (m_Data == nullptr || m_Size == 0)
        return kNoData;
    const uint64_t remaining = GetRemaining();
    if (remaining == 0)
        return 0;
    // With 10 bytes, position 8 and a call for 1 x 4, take drops from 4 to 2; the next call
    // returns 0 for the end, which differs from kNoData for no body.
    uint64_t take = static_cast<uint64_t>(elementSize) * count;
    if (take > remaining)
        take = remaining;
    std::memcpy(destination, m_Data + m_Position, static_cast<size_t>(take));
    m_Position += take;
    return take;
}

const uint8_t* WebRequestUploadHandler::PeekChunk(size_t& count)
{
    // Peeking does not move the position; the bytes used are counted through Advance.
    count = GetRemaining();
    return count == 0 ? nullptr : m_Data + m_Position;
}

float WebRequestUploadHandler::GetProgress() const
{
    return m_Size == 0 ? 1.0f : static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Size));
}
}
