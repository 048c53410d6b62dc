#pragma once
// Suppliers of a request body, and the judge of a server certificate. Reference counted like the
// download handlers.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Services/WebRequest/WeakWrapperHolder.h"

class UploadHandler : public WeakWrapperHolder
{
public:
    // What ReadData answers when the handler holds no data at all.
    static constexpr uint64_t kNoData = 0xFFFFFFFFu;

    UploadHandler() = default;

    void AddRef() { m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    uint32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    virtual void Rewind() = 0;
    virtual uint64_t ReadData(void* destination, size_t elementSize, size_t count) = 0;
    // At most `count` bytes from the read position without advancing; count 0 and null at the end.
    virtual const uint8_t* PeekChunk(size_t& count) = 0;
    virtual void Advance(size_t bytes) = 0;
    virtual size_t GetRemaining() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual size_t GetPosition() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnBytesSent(uint64_t) {}

    const core::string& GetContentType() const { return m_ContentType; }
    void SetContentType(const char* type) { m_ContentType = type; }

private:
    std::atomic<uint32_t> m_ReferenceCount{1};
    core::string m_ContentType{kMemWebRequest};
};

// The body from a copy of the caller's bytes.
class UploadHandlerRaw : public UploadHandler
{
public:
    UploadHandlerRaw(const void* bytes, size_t length);

    void Rewind() override { m_Position = 0; }
    uint64_t ReadData(void* destination, size_t elementSize, size_t count) override;
    const uint8_t* PeekChunk(size_t& count) override;
    void Advance(size_t bytes) override { m_Position += bytes; }
    size_t GetRemaining() const override { return m_Position > m_Data.size() ? 0 : m_Data.size() - m_Position; }
    const uint8_t* GetData() const override { return m_Data.empty() ? nullptr : m_Data.data(); }
    size_t GetPosition() const override { return m_Position; }
    float GetProgress() const override;

private:
    dynamic_array<uint8_t> m_Data{kMemWebRequest};
    size_t m_Position = 0;
};

UploadHandlerRaw* CreateUploadHandlerRaw(const void* bytes, size_t length);
// From a wrapper's bytes (none, or an empty array, gives a handler without data), bound to the wrapper.
UploadHandlerRaw* CreateUploadHandlerRaw(ScriptingObjectPtr wrapper, const void* bytes, size_t length);

// Accepts or refuses the certificate chain a server presented (a certificate list of the TLS layer).
class CertificateHandler
{
public:
    CertificateHandler() = default;
    virtual ~CertificateHandler() = default;
    CertificateHandler(const CertificateHandler&) = delete;
    CertificateHandler& operator=(const CertificateHandler&) = delete;

    void AddRef() { m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();

    // Non-zero accepts the chain.
    virtual int ValidateCertificate(void* certificateChain) = 0;

private:
    std::atomic<uint32_t> m_ReferenceCount{1};
};
