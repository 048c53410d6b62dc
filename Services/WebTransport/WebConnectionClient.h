#pragma once
// What a URL connection calls back into, one call at a time, on the connection's own thread.
#include <cstddef>
#include <cstdint>

class WebConnectionClient
{
public:
    virtual ~WebConnectionClient() = default;

    virtual void OnStatus(uint64_t status) = 0;
    virtual void OnHeader(const char* name, const char* value) = 0;
    // 0 when the length is unknown or the response is a redirect.
    virtual void OnHeadersDone(uint64_t expectedLength) = 0;
    virtual void OnData(const uint8_t* bytes, size_t length, uint64_t expectedLength) = 0;
    // A platform error code (the URL-loading system's numbers); OnFinished follows.
    virtual void OnFailed(int64_t platformCode) = 0;
    virtual void OnFinished() = 0;
    virtual void OnBodySent(uint64_t totalBytes) = 0;
    // Up to `count` bytes of the streamed body without advancing; count 0 and null at its end.
    virtual const uint8_t* PeekBodyChunk(size_t& count) = 0;
    virtual void AdvanceBody(size_t count) = 0;
    // The server's leaf certificate, offered after the trust evaluation allowed asking; non-zero accepts.
    virtual int ValidateServerCertificate(const uint8_t* der, size_t length) = 0;
};
