/*
 * Tracks the arrival of a response body and keeps its bytes in memory. The base class records the
 * start time and the announced length, from which it estimates the time left.
 * DownloadHandlerBuffer appends each block to m_Body and derives its progress from the same
 * length, or from the capacity when none is known. m_ReceivedBytes and the body grow together.
 */
#include "Services/WebRequest/DownloadHandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Core/TimeSinceStartup.h"
#include "Services/WebRequest/HeaderHelper.h"

void DownloadHandler::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemWebRequest);
}

int DownloadHandler::OnStart()
{
    m_StartTime = GetTimeSinceStartup();
    return 0;
}

void DownloadHandler::OnResponseHeaders(const HeaderHelper& headers)
{
    if (const core::string* type = headers.Find("Content-Type"))
        m_ContentType = *type;
    if (const core::string* length = headers.Find("Content-Length"))
    {
        m_ExpectedLength = ParseContentLength(length->data(), length->size());
        // The flag is released after the length is stored, so a thread that sees it through
        // IsLengthKnown also sees the length.
        m_LengthKnown.store(1, std::memory_order_release);
    }
}

double DownloadHandler::EstimateSecondsLeft() const
{
    const double received = static_cast<double>(m_ReceivedBytes);
    if (m_ReceivedBytes == 0)
        return std::numeric_limits<double>::infinity();
    // The expected length when the server gave one: the data length alone would always equal the
    // bytes received and so always answer 0.
    const double total = IsLengthKnown() ? static_cast<double>(m_ExpectedLength) : static_cast<double>(GetDataLength());
    // The floor of 0.1 s avoids a division by zero. With 250 of 1000 bytes after 2 s the rate is
    // 125 a second and the answer 6.
    const double elapsed = std::max(GetTimeSinceStartup() - m_StartTime, 0.1);
    return std::max(total - received, 0.0) / (received / elapsed);
}

uint64_t ParseContentLength(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length && (text[i] == '\t' || text[i] == '\n' || text[i] == '\v' || text[i] == '\f' || text[i] == '\r' || text[i] == ' '))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tests before multiplying, as the product could wrap. 18446744073709551615 still fits;
        // with a last digit of 6 the limit is 1844674407370955160, one below value, so it
        // saturates, and further digits keep it there.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            value = std::numeric_limits<uint64_t>::max();
        else
            value = value * 10 + digit;
    }
    return negative ? 0 : value;
}

size_t DownloadHandlerBuffer::ReceiveData(const void* bytes, size_t length)
{
    if (length == 0)
        return 0;
    const size_t oldSize = m_Body.size();
    // A failed growth takes nothing: 0 is returned before the received count changes.
    if (!m_Body.resize_uninitialized(oldSize + length))
        return 0;
    std::memcpy(m_Body.data() + oldSize, bytes, length);
    m_ReceivedBytes += length;
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length)
{
    const size_t reserve = static_cast<size_t>(std::min<uint64_t>(length, kMaxContentLengthReserve));
    if (m_Body.capacity() < reserve)
        m_Body.reserve(reserve);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (m_Complete)
        return 1.0f;
    // From the expected length when known: the reserve no longer equals it above the cap.
    if (IsLengthKnown() && m_ExpectedLength != 0)
        return static_cast<float>(std::min(1.0, static_cast<double>(m_Body.size()) / static_cast<double>(m_ExpectedLength)));
    if (m_Body.capacity() == 0)
        return 0.0f;
    // Without a length the body is never known to be whole before completion.
    const float progress = static_cast<float>(static_cast<double>(m_Body.size()) / static_cast<double>(m_Body.capacity()));
    // A body that exactly fills its capacity would otherwise read as 1 while more may follow.
    return std::min(progress, std::nextafter(1.0f, 0.0f));
}

DownloadHandlerBuffer* CreateDownloadHandlerBuffer(ScriptingObjectPtr wrapper)
{
    DownloadHandlerBuffer* handler = ORVAN_NEW(DownloadHandlerBuffer, kMemWebRequest);
    handler->BindWrapper(wrapper);
    return handler;
}
