#pragma once
// Serves local file URLs ("file:///p", "file://localhost/p", "file://127.0.0.1/p") through the
// engine's file system, synchronously inside Perform on the request's worker.
#include <atomic>
#include <cstdint>

#include "Services/WebRequest/OrvanWebRequestTransport.h"

class TransportVFS : public OrvanWebRequestTransport
{
public:
    static constexpr size_t kReadPieceSize = 32768;

    int Perform(const WebRequestTransportParams& params) override;
    bool IsSynchronous() const override { return true; }
    uint64_t GetResponseCode() const override { return m_Status.load(std::memory_order_acquire); }
    int GetResultError() const override { return 0; }
    int GetError() const override;
    void Abort() override { m_Aborted.store(1, std::memory_order_release); }
    void Cancel() override {}
    void Cleanup() override {}

private:
    std::atomic<uint8_t> m_Aborted{0};
    std::atomic<uint64_t> m_Status{0};
};

// The path a local file URL names: "file://" and then "localhost" or "127.0.0.1" dropped (any
// case); no percent-decoding.
const char* GetLocalFileUrlPath(const char* url);
