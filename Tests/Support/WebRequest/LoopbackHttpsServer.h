/*
 * Puts a TLS session between the base class's request parsing and the socket by overriding its
 * stream functions. The constructor loads the certificate chain and key, then starts the thread.
 * For each client BeginConnection makes a context and shakes hands, Receive and SendAll go through
 * that context, and EndConnection frees it; the context reaches the socket through SocketRead and
 * SocketWrite. One context member is enough because the base serves one connection at a time.
 */
#pragma once
// The loopback HTTP server behind TLS (the engine's TLS layer as server), presenting the generated
// leaf for "localhost" signed by the generated test CA.
#include <string>

#include "Services/TLS/TlsInterface.h"
#include "Tests/Support/TLS/GeneratedPki.h"
#include "Tests/Support/WebRequest/LoopbackHttpServer.h"

namespace orvan::test
{
class LoopbackHttpsServer : public LoopbackHttpServer
{
public:
    explicit LoopbackHttpsServer(Responder responder) : LoopbackHttpServer(std::move(responder), false)
    {
        const TlsInterface& tls = GetTlsInterface();
        TlsErrorState state = tls.CreateErrorState();
        m_Chain = tls.CreateCertificateList(&state);
        tls.AppendCertificatesPem(m_Chain, Pki().leafPem.data(), Pki().leafPem.size(), &state);
        const std::string& key = Pki().leafKeyPem;
        m_Key = tls.ParseKeyPem(key.data(), key.size(), nullptr, 0, &state);
        // The thread reads m_Chain and m_Key without a lock, so both are set before it starts.
        Start();
    }
    ~LoopbackHttpsServer() override
    {
        // Joins the thread while the key, the chain and this class's overrides still exist; the
        // base destructor would do it too late.
        Stop();
        GetTlsInterface().FreeKey(m_Key);
        GetTlsInterface().FreeCertificateList(m_Chain);
    }

    // Hides the base Url, because the host has to be the name in the leaf and not the numeric
    // address.
    std::string Url(const std::string& path) const { return "https://localhost:" + std::to_string(Port()) + path; }
    // Handshakes that did not complete (the client refused the certificate, or went away).
    int FailedHandshakes() const { return m_FailedHandshakes.load(); }

protected:
    bool BeginConnection(int socket) override
    {
        const TlsInterface& tls = GetTlsInterface();
        TlsErrorState state = tls.CreateErrorState();
        m_Socket = socket;
        m_Context = tls.CreateServerContext(TlsProtocolRange{0, 2}, TlsCallbacks{&SocketRead, &SocketWrite, &m_Socket}, m_Chain, m_Key, &state);
        if (m_Context == nullptr)
            return false;
        tls.ProcessHandshake(m_Context, &state);
        if (state.code != 0)
        {
            ++m_FailedHandshakes;
            return false;
        }
        return true;
    }
    ssize_t Receive(int, char* buffer, size_t size) override
    {
        TlsErrorState state = GetTlsInterface().CreateErrorState();
        const size_t n = GetTlsInterface().Read(m_Context, reinterpret_cast<uint8_t*>(buffer), size, &state);
        // Any TLS error becomes -1, which ReadUntil takes as the peer being gone.
        return state.code != 0 ? -1 : static_cast<ssize_t>(n);
    }
    void SendAll(int, const std::string& bytes) override
    {
        TlsErrorState state = GetTlsInterface().CreateErrorState();
        // The trickle settings are not consulted here, so the answer goes out without pauses.
        size_t sent = 0;
        while (sent < bytes.size() && state.code == 0)
            sent += GetTlsInterface().Write(m_Context, reinterpret_cast<const uint8_t*>(bytes.data()) + sent, bytes.size() - sent, &state);
        GetTlsInterface().NotifyClose(m_Context, &state);
    }
    void EndConnection(int) override
    {
        // Serve calls this after a failed BeginConnection too, when there may be no context.
        if (m_Context != nullptr)
            GetTlsInterface().FreeContext(m_Context);
        m_Context = nullptr;
    }

private:
    // Blocking sockets: each call waits for its bytes.
    static size_t SocketRead(void* data, uint8_t* buffer, size_t size, TlsErrorState* state)
    {
        const ssize_t n = recv(*static_cast<int*>(data), buffer, size, 0);
        // recv gives 0 on an orderly close, which is reported apart from a failure.
        if (n <= 0)
            GetTlsInterface().RaiseError(state, n == 0 ? kTlsStreamClosed : kTlsInternalError);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    static size_t SocketWrite(void* data, const uint8_t* bytes, size_t size, TlsErrorState* state)
    {
        const ssize_t n = send(*static_cast<int*>(data), bytes, size, MSG_NOSIGNAL);
        if (n <= 0)
            GetTlsInterface().RaiseError(state, kTlsInternalError);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }

    TlsCertificateList* m_Chain = nullptr;
    TlsKey* m_Key = nullptr;
    TlsContext* m_Context = nullptr;
    int m_Socket = -1;
    std::atomic<int> m_FailedHandshakes{0};
};
}
