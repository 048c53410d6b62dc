#pragma once
// Carries every non-file hop over the platform's web connection: Perform starts the connection and
// returns; the connection's callbacks feed the handlers on its thread, and the hop's end is
// reported to the request once.
#include <atomic>
#include <cstdint>

#include "Services/WebRequest/OrvanWebRequestTransport.h"
#include "Services/WebRequest/WebRequestErrors.h"
#include "Services/WebTransport/WebConnection.h"
#include "Services/WebTransport/WebConnectionClient.h"

class TransportiPhone : public OrvanWebRequestTransport, public WebConnectionClient
{
public:
    ~TransportiPhone() override;

    int Perform(const WebRequestTransportParams& params) override;
    bool IsSynchronous() const override { return false; }
    uint64_t GetResponseCode() const override;
    int GetResultError() const override;
    int GetError() const override { return static_cast<int>(m_Error.load(std::memory_order_acquire)); }
    void Abort() override { AbortWith(kWebErrorAborted); }
    void Cleanup() override;
    void Cancel() override;

    void OnStatus(uint64_t status) override;
    void OnHeader(const char* name, const char* value) override;
    void OnHeadersDone(uint64_t expectedLength) override;
    void OnData(const uint8_t* bytes, size_t length, uint64_t expectedLength) override;
    void OnFailed(int64_t platformCode) override;
    void OnFinished() override;
    void OnBodySent(uint64_t totalBytes) override;
    const uint8_t* PeekBodyChunk(size_t& count) override;
    void AdvanceBody(size_t count) override;
    int ValidateServerCertificate(const uint8_t* der, size_t length) override;

    // Stores the code, marks the transport aborted and reports the hop, the first time only.
    void AbortWith(int code);

private:
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire) != 0; }
    // True when the timeout has passed (the transport is then aborted with 14).
    bool TimedOut();
    void Report(int code);
    static void ReportJob(void* userData);

    OrvanWebRequest* m_Request = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    std::atomic<DownloadHandler*> m_DownloadHandler{nullptr};
    StatusHelper* m_Status = nullptr;
    CertificateHandler* m_CertificateHandler = nullptr;
    std::atomic<WebConnectionHandle> m_Connection{nullptr};
    std::atomic<uint8_t> m_Aborted{0};
    std::atomic<uint8_t> m_CompleteOnFinish{0};
    // Exchanged, never just stored: whoever takes it reports the hop, exactly once.
    std::atomic<uint8_t> m_ReportPending{0};
    std::atomic<uint32_t> m_Error{0};
    // The code of the hop's report while its job is on the way.
    std::atomic<int> m_ReportedCode{0};
    double m_StartTime = 0.0;
    double m_Timeout = 0.0;
};

// Maps the URL-loading system's error numbers to the request's error codes; 2 for any other.
int MapPlatformErrorCode(int64_t platformCode);
