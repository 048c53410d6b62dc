/*
 * Plays queued responses to web requests and keeps a record of what was asked. The transports of a
 * factory share one queue, taken in the order the hops ask for it, and one list of hops, both
 * guarded by the factory's mutex. Perform records the hop, takes the next response and hands it to
 * Deliver, which sets status and headers and feeds the download handler. In asynchronous mode
 * Deliver runs on a worker thread that reports through TransportFinished; otherwise Perform
 * returns the result itself.
 */
#pragma once
// A transport factory whose transports answer from a script of responses instead of a network,
// and record every hop they carried (URL, method, body, thread). Synchronous by default; in
// asynchronous mode each hop finishes on a thread of its own, as the platform transport does.
//
//   orvan::test::ScriptedWebTransportFactory transports;
//   transports.Respond(302, {{"Location", "/b"}});
//   transports.Respond(200, {}, "body");
//   SetWebRequestTransportFactory(&transports);
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/HeaderHelper.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestTransport.h"
#include "Services/WebRequest/UploadHandler.h"

namespace orvan::test
{
// Deliver looks at hold first, then at an abort, then at error. A held hop therefore never sets
// its status, and a failing one passes on neither headers nor body.
struct ScriptedResponse
{
    uint64_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Non-zero: the hop fails with this code, the status still recorded.
    int error = 0;
    // The hop does not end until the transport is aborted.
    bool hold = false;
    // The request is aborted from inside Perform, before the transport has answered it.
    bool abortInPerform = false;
};

// The thread is the one that called Perform, in asynchronous mode too, since the hop is recorded
// before the worker starts.
struct RecordedHop
{
    std::string transportKind;
    std::string url;
    uint32_t method = 0;
    std::string customMethod;
    bool hasBody = false;
    std::string body;
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    pthread_t thread{};
};

class ScriptedWebTransportFactory;

class ScriptedWebTransport : public OrvanWebRequestTransport
{
public:
    ScriptedWebTransport(ScriptedWebTransportFactory& factory, const char* kind) : m_Factory(factory), m_Kind(kind) {}
    ~ScriptedWebTransport() override
    {
        // The worker uses this object, so it must end first; a hop still held keeps the join
        // waiting until Abort is called.
        if (m_Worker.joinable())
            m_Worker.join();
    }

    int Perform(const WebRequestTransportParams& params) override;
    bool IsSynchronous() const override;
    uint64_t GetResponseCode() const override { return m_Status.load(); }
    // A 404 is not a failed hop: Deliver returns 0 for it and the error shows up here. 399 gives
    // 0, 400 gives the error.
    int GetResultError() const override { return m_Status.load() >= 400 ? kWebErrorGenericHttpError : 0; }
    int GetError() const override { return m_Aborted.load() ? kWebErrorAborted : 0; }
    void Abort() override
    {
        // The lock keeps the flag from changing between the waiter's check and its sleep, where
        // the wake-up would be lost. The flag is never cleared, so later hops that reach Deliver
        // on this transport end as aborted too.
        std::lock_guard<std::mutex> lock(m_HoldMutex);
        m_Aborted.store(true);
        m_HoldReleased.notify_all();
    }
    void Cancel() override { ++cancels; }
    void Cleanup() override
    {
        ++cleanups;
        if (m_ReportPending.load())
            ++cleanupsBeforeReport;
    }

    std::atomic<int> cancels{0};
    std::atomic<int> cleanups{0};
    // Cleanups that came while an asynchronous hop had not reported yet.
    std::atomic<int> cleanupsBeforeReport{0};

private:
    int Deliver(const WebRequestTransportParams& params, const ScriptedResponse& response);
    // Waits for an abort; 17.
    int HoldUntilAborted()
    {
        std::unique_lock<std::mutex> lock(m_HoldMutex);
        m_HoldReleased.wait(lock, [this] { return m_Aborted.load(); });
        return kWebErrorAborted;
    }

    ScriptedWebTransportFactory& m_Factory;
    const char* m_Kind;
    std::atomic<uint64_t> m_Status{0};
    std::atomic<bool> m_Aborted{false};
    std::atomic<bool> m_ReportPending{false};
    std::mutex m_HoldMutex;
    std::condition_variable m_HoldReleased;
    std::thread m_Worker;
};

class ScriptedWebTransportFactory : public WebRequestTransportFactory
{
public:
    void Respond(uint64_t status, std::vector<std::pair<std::string, std::string>> headers = {}, std::string body = {})
    {
        std::lock_guard<std::mutex> lock(mutex);
        ScriptedResponse response;
        response.status = status;
        response.headers = std::move(headers);
        response.body = std::move(body);
        responses.push_back(std::move(response));
    }
    void RespondWith(ScriptedResponse response)
    {
        std::lock_guard<std::mutex> lock(mutex);
        responses.push_back(std::move(response));
    }

    OrvanWebRequestTransport* CreateFileTransport(OrvanWebRequest&) override { return Make("file"); }
    OrvanWebRequestTransport* CreatePlatformTransport(OrvanWebRequest&) override { return Make("platform"); }
    void DestroyTransport(OrvanWebRequestTransport* transport) override
    {
        ++destroyed;
        // The cast holds only for transports that Make built.
        ORVAN_DELETE(static_cast<ScriptedWebTransport*>(transport), kMemWebRequest);
    }

    std::vector<RecordedHop> Hops()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return hops;
    }
    ScriptedResponse Next()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A script that has run out acts like a host that cannot be reached, so a surplus hop
        // fails at once instead of waiting.
        if (responses.empty())
        {
            ScriptedResponse refused;
            refused.status = 0;
            refused.error = kWebErrorCannotConnectToHost;
            return refused;
        }
        ScriptedResponse next = responses.front();
        responses.pop_front();
        return next;
    }
    void Record(RecordedHop hop)
    {
        std::lock_guard<std::mutex> lock(mutex);
        hops.push_back(std::move(hop));
    }

    // Perform and IsSynchronous read this without a lock, so set it before the first request.
    bool asynchronous = false;
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    // DestroyTransport does not reset this, so use it only while that transport lives.
    std::atomic<ScriptedWebTransport*> last{nullptr};

private:
    OrvanWebRequestTransport* Make(const char* kind)
    {
        ++created;
        ScriptedWebTransport* transport = ORVAN_NEW(ScriptedWebTransport, kMemWebRequest, *this, kind);
        last.store(transport);
        return transport;
    }

    std::mutex mutex;
    std::deque<ScriptedResponse> responses;
    std::vector<RecordedHop> hops;
};

inline bool ScriptedWebTransport::IsSynchronous() const
{
    return !m_Factory.asynchronous;
}

inline int ScriptedWebTransport::Perform(const WebRequestTransportParams& params)
{
    RecordedHop hop;
    hop.transportKind = m_Kind;
    hop.url = params.url.c_str();
    hop.method = params.method;
    hop.customMethod = params.customMethod.c_str();
    hop.thread = pthread_self();
    for (size_t i = 0; i < params.requestHeaders->Count(); ++i)
        hop.requestHeaders.emplace_back(params.requestHeaders->At(i).name.c_str(), params.requestHeaders->At(i).value.c_str());
    if (params.uploadHandler != nullptr)
    {
        hop.hasBody = true;
        // Reads until the handler has nothing more; a 600-byte body may come as 256, 256 and 88
        // bytes. An empty body still counts as one in hasBody.
        char buffer[256];
        uint64_t read;
        while ((read = params.uploadHandler->ReadData(buffer, 1, sizeof(buffer))) != 0 && read != UploadHandler::kNoData)
            hop.body.append(buffer, read);
    }
    // Recorded ahead of the URL check, so a hop with an empty URL appears in Hops yet uses up no
    // response.
    m_Factory.Record(std::move(hop));
    // As a real transport, an empty URL fails before anything is sent.
    if (params.url.empty())
        return kWebErrorMalformattedUrl;
    const ScriptedResponse response = m_Factory.Next();
    if (m_Factory.asynchronous)
    {
        // Assigning to a thread that is still joinable would terminate the process, so a previous
        // hop's worker is joined first.
        if (m_Worker.joinable())
            m_Worker.join();
        // Set before the worker starts; set afterwards, it could overwrite the false of a quick
        // worker.
        m_ReportPending.store(true);
        // Both params and response are captured by copy, because Perform returns while the worker
        // still needs them.
        m_Worker = std::thread([this, params, response] {
            const int code = Deliver(params, response);
            // Under the request's lock, so that no step sees the report done before it is.
            Mutex::AutoLock lock(params.request->GetLock());
            params.request->TransportFinished(code);
            m_ReportPending.store(false);
        });
        if (response.abortInPerform)
            params.request->Abort();
        // Zero says only that the hop has started; its result comes through TransportFinished.
        return 0;
    }
    if (response.abortInPerform)
        params.request->Abort();
    return Deliver(params, response);
}

inline int ScriptedWebTransport::Deliver(const WebRequestTransportParams& params, const ScriptedResponse& response)
{
    if (response.hold)
        return HoldUntilAborted();
    if (m_Aborted.load())
        return kWebErrorAborted;
    m_Status.store(response.status);
    if (response.error != 0)
        return response.error;
    for (const auto& [name, value] : response.headers)
        params.status->GetHeaders().Set(name, value, false);
    // A redirect leaves the download handler untouched: its headers are set in the status, but its
    // body goes nowhere.
    if (params.downloadHandler != nullptr && StatusHelper::IsRedirectStatusCode(response.status) == false)
    {
        // The handler sees the headers before it is asked about the length. The body then comes in
        // one piece, and an empty one brings no ReceiveData call.
        params.downloadHandler->SetHeadersReceived();
        params.downloadHandler->OnResponseHeaders(params.status->GetHeaders());
        if (params.downloadHandler->IsLengthKnown())
            params.downloadHandler->ReceiveContentLength(params.downloadHandler->GetExpectedLength());
        if (!response.body.empty())
            params.downloadHandler->ReceiveData(response.body.data(), response.body.size());
    }
    return 0;
}
}
