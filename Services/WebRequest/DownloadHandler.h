#pragma once
// Receivers of a response body. Reference counted: the creator holds one reference, each request
// using the handler one more; whoever drops the last destroys it under "WebRequest".
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Services/WebRequest/WeakWrapperHolder.h"

class HeaderHelper;

class DownloadHandler : public WeakWrapperHolder
{
public:
    DownloadHandler() = default;

    void AddRef() { m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    uint32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    virtual size_t ReceiveData(const void* bytes, size_t length) = 0;
    virtual void ReceiveContentLength(uint64_t length) = 0;
    virtual void PrepareCompletion() {}
    virtual void CompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const uint8_t* GetData() const = 0;
    virtual size_t GetCapacity() const = 0;
    virtual size_t GetDataLength() const = 0;
    virtual float GetProgress() const = 0;
    // Records the start time; 0 or an error code.
    virtual int OnStart();
    virtual void OnAbort() { m_Aborted.store(1, std::memory_order_release); }
    // Takes the content type and the expected length from the response headers.
    virtual void OnResponseHeaders(const HeaderHelper& headers);
    virtual bool IsComplete() const { return m_Complete; }
    virtual int GetError() const { return 0; }
    virtual bool IsBusy() const { return false; }
    // Seconds until the expected length arrives at the rate so far; infinity before the first byte.
    virtual double EstimateSecondsLeft() const;

    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire) != 0; }
    bool IsLengthKnown() const { return m_LengthKnown.load(std::memory_order_acquire) != 0; }
    uint64_t GetExpectedLength() const { return m_ExpectedLength; }
    uint64_t GetReceivedBytes() const { return m_ReceivedBytes; }
    double GetStartTime() const { return m_StartTime; }
    const core::string& GetContentType() const { return m_ContentType; }
    void SetHeadersReceived() { m_HeadersReceived = true; }
    bool AreHeadersReceived() const { return m_HeadersReceived; }

protected:
    bool m_HeadersReceived = false;
    bool m_Complete = false;
    std::atomic<uint64_t> m_LengthKnown{0};
    std::atomic<uint64_t> m_Aborted{0};
    std::atomic<uint32_t> m_ReferenceCount{1};
    uint64_t m_ReceivedBytes = 0;
    uint64_t m_ExpectedLength = 0;
    double m_StartTime = 0.0;
    core::string m_ContentType{kMemWebRequest};
};

// "Content-Length" text to a number: leading blanks skipped, one optional sign, decimal digits up
// to the first other byte. Empty, negative or digit-less texts give 0; too many digits saturate.
uint64_t ParseContentLength(const char* text, size_t length);

// Keeps the body in memory.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    // A server's announced length is reserved only up to this much; the rest grows as data comes,
    // so a false length cannot make the player allocate gigabytes before a byte arrived.
    static constexpr size_t kMaxContentLengthReserve = 4 * 1024 * 1024;

    size_t ReceiveData(const void* bytes, size_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override { m_Complete = true; }
    const uint8_t* GetData() const override { return m_Body.data(); }
    size_t GetCapacity() const override { return m_Body.capacity(); }
    size_t GetDataLength() const override { return m_Body.size(); }
    float GetProgress() const override;

private:
    dynamic_array<uint8_t> m_Body{kMemWebRequest};
};

// Bound to the wrapper when one is given.
DownloadHandlerBuffer* CreateDownloadHandlerBuffer(ScriptingObjectPtr wrapper = nullptr);
