/*
 * Runs the hops of a web request on platform connections and turns their callbacks into a status,
 * headers, handler calls and one end report. Perform fills the hop's fields, creates the
 * connection and starts it; from then on the callbacks drive the hop until Report hands the result
 * to the request, through a background job when there is a queue. The connection handle, error and
 * flags are atomics because callbacks, cancels and the report job share them. An abort is
 * permanent: m_Aborted is not cleared between hops, so a later Perform returns at once.
 */
#include "Services/WebTransport/TransportiPhone.h"

#include <vector>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/TimeSinceStartup.h"
#include "Services/TLS/TlsInterface.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Services/WebRequest/WebRequestErrors.h"

int MapPlatformErrorCode(int64_t code)
{
    // The certificate range is tested before the switch and ends at -1201, so -1202 gives
    // kWebErrorSSLCertificateError while -1200 reaches its own case and gives
    // kWebErrorSSLCannotConnect.
    if (code >= -1206 && code <= -1201)
        return kWebErrorSSLCertificateError;
    switch (code)
    {
    case -999: return kWebErrorAborted;
    case -1001:
    case -72007: return kWebErrorTimeout;
    case -1002:
    case 305: return kWebErrorMalformattedUrl;
    case -1003: return kWebErrorCannotResolveHost;
    case -1004:
    case -1005: return kWebErrorCannotConnectToHost;
    case -1007: return kWebErrorTooManyRedirects;
    case -1009: return kWebErrorNoInternetConnection;
    case -1010: return kWebErrorInvalidRedirect;
    case -1015:
    case -1016: return kWebErrorUnrecognizedContentEncoding;
    case -1102: return kWebErrorReadError;
    case -1200: return kWebErrorSSLCannotConnect;
    case -3003: return kWebErrorWriteError;
    case 122: return kWebErrorLoginFailed;
    case 300: return kWebErrorSSLNotSupported;
    case 303: return kWebErrorHeaderNameContainsInvalidCharacters;
    case 306: return kWebErrorCannotResolveProxy;
    default: return kWebErrorUnknown;
    }
}

TransportiPhone::~TransportiPhone()
{
    // The exchange takes the handle out, so the destructor, Cleanup and a new Perform cannot
    // release the same connection twice.
    DestroyWebConnection(m_Connection.exchange(nullptr, std::memory_order_acq_rel));
}

uint64_t TransportiPhone::GetResponseCode() const
{
    // m_Status is set by Perform, so a transport that has not performed yet answers 0.
    return m_Status != nullptr ? m_Status->GetStatusCode() : 0;
}

// The HTTP status outranks the stored error: after a 404, a later platform failure still reads as
// kWebErrorGenericHttpError here, while GetError returns the failure itself.
int TransportiPhone::GetResultError() const
{
    if (GetResponseCode() >= 400)
        return kWebErrorGenericHttpError;
    return GetError();
}

void TransportiPhone::Cleanup()
{
    DestroyWebConnection(m_Connection.exchange(nullptr, std::memory_order_acq_rel));
}

// Stops the connection but leaves the handle in m_Connection, to be released later by Cleanup, the
// next Perform or the destructor. Unlike AbortWith it sets no error and sends no report.
void TransportiPhone::Cancel()
{
    CancelWebConnection(m_Connection.load(std::memory_order_acquire));
}

// Returns 0 once the connection has been started, and the result then comes through Report. Any
// other value means the hop ended here, and the caller learns of it from the return value alone.
int TransportiPhone::Perform(const WebRequestTransportParams& params)
{
    if (IsAborted())
        return kWebErrorAborted;
    m_Request = params.request;
    const char* method = "unknown";
    switch (params.method)
    {
    case kWebRequestMethodGet: method = "GET"; break;
    case kWebRequestMethodPost: method = "POST"; break;
    case kWebRequestMethodPut: method = "PUT"; break;
    case kWebRequestMethodHead: method = "HEAD"; break;
    case kWebRequestMethodCustom: method = params.customMethod.c_str(); break;
    default: break;
    }
    m_StartTime = GetTimeSinceStartup();
    // All bits set means no limit, and m_Timeout 0.0 then switches TimedOut off. Otherwise two
    // limits apply: 2500 ms gives 2.5 seconds here and 2 whole seconds for the platform.
    const bool noTimeout = params.timeoutMs == ~uint64_t{0};
    m_Timeout = noTimeout ? 0.0 : static_cast<double>(params.timeoutMs) / 1000.0;

    // The entries only borrow the request's strings, so params.requestHeaders must not change
    // before CreateWebConnection returns.
    std::vector<WebConnectionHeader> headers;
    headers.reserve(params.requestHeaders->Count());
    for (size_t i = 0; i < params.requestHeaders->Count(); ++i)
        headers.push_back({params.requestHeaders->At(i).name.c_str(), params.requestHeaders->At(i).value.c_str()});

    m_UploadHandler = params.uploadHandler;
    m_DownloadHandler.store(params.downloadHandler, std::memory_order_release);
    m_Status = params.status;
    m_CertificateHandler = params.certificateHandler;
    // OnFinished completes the download handler only for a hop without a timeout.
    m_CompleteOnFinish.store(noTimeout && params.downloadHandler != nullptr ? 1 : 0, std::memory_order_release);
    // Armed before the connection exists, because a callback may report as soon as the connection
    // is started.
    m_ReportPending.store(1, std::memory_order_release);

    // The previous hop's connection, if the request has not cleaned it up yet.
    DestroyWebConnection(m_Connection.exchange(nullptr, std::memory_order_acq_rel));
    if (const WebConnectionAvailability availability = GetWebConnectionAvailability(); availability != WebConnectionAvailability::Installed)
    {
        // A build or test without the platform's connection: the hop ends now instead of waiting
        // for callbacks that never come.
        if (availability == WebConnectionAvailability::NewlyMissing)
            ErrorString("Web requests cannot leave the process: no platform web connection is installed");
        // Disarmed on the early returns below as well: the return value already carries the error,
        // and a later abort must not report the hop a second time.
        m_ReportPending.store(0, std::memory_order_release);
        m_Error.store(kWebErrorUnsupportedProtocol, std::memory_order_release);
        return kWebErrorUnsupportedProtocol;
    }
    WebConnectionHandle connection = CreateWebConnection(this, method, headers.data(), headers.size(), params.url.c_str());
    if (connection == nullptr)
    {
        // The platform could not make a request of this URL: nothing will call back.
        m_ReportPending.store(0, std::memory_order_release);
        m_Error.store(kWebErrorMalformattedUrl, std::memory_order_release);
        return kWebErrorMalformattedUrl;
    }

    std::vector<uint8_t> body;
    uint64_t bodyLength = 0;
    if (m_UploadHandler != nullptr)
    {
        bodyLength = m_UploadHandler->GetRemaining();
        // A body that is not chunked is gathered whole before the start. A chunked one is left in
        // the upload handler, and the connection pulls it through PeekBodyChunk and AdvanceBody,
        // so only its length is passed on.
        if (!params.chunked)
        {
            body.resize(static_cast<size_t>(bodyLength));
            uint64_t filled = 0;
            while (filled < bodyLength)
            {
                const uint64_t read = m_UploadHandler->ReadData(body.data() + filled, 1, static_cast<size_t>(bodyLength - filled));
                if (read == UploadHandler::kNoData)
                {
                    m_ReportPending.store(0, std::memory_order_release);
                    // The handle is not in m_Connection yet, so neither Cleanup nor the destructor
                    // would release it.
                    DestroyWebConnection(connection);
                    return kWebErrorAborted;
                }
                // The source ended early, so the body shrinks to what was read: with 100 bytes
                // announced and 60 delivered, the connection gets 60 as its length.
                if (read == 0)
                    break;
                filled += read;
            }
            body.resize(static_cast<size_t>(filled));
            bodyLength = filled;
        }
    }
    // Published before the start so that a callback that times out, or an abort from elsewhere,
    // finds the connection to cancel.
    m_Connection.store(connection, std::memory_order_release);
    const uint64_t seconds = noTimeout ? kWebConnectionNoTimeout : params.timeoutMs / 1000;
    const uint8_t* bytes = m_UploadHandler != nullptr && !params.chunked ? body.data() : nullptr;
    // An empty non-chunked body is still a body: the connection sends a zero length.
    static const uint8_t kEmpty = 0;
    // Null bytes with length 0 mean no body, and null bytes with a length mean a streamed one. An
    // empty vector's data() may be null, so kEmpty gives an empty body a non-null address.
    StartWebConnection(connection, bytes == nullptr && m_UploadHandler != nullptr && !params.chunked ? &kEmpty : bytes, bodyLength,
        seconds, m_CertificateHandler != nullptr);
    return 0;
}

// Nothing wakes this up by itself: the limit is checked only when a callback arrives. On expiry
// the connection is cancelled and the hop reported before it returns, so the calling callback must
// do no more work.
bool TransportiPhone::TimedOut()
{
    if (m_Timeout > 0.0 && GetTimeSinceStartup() - m_StartTime >= m_Timeout)
    {
        AbortWith(kWebErrorTimeout);
        return true;
    }
    return false;
}

void TransportiPhone::Report(int code)
{
    // The first caller to take the flag reports. After a redirect reported from OnHeadersDone, the
    // Report in OnFinished finds 0 and returns.
    if (m_ReportPending.exchange(0, std::memory_order_acq_rel) == 0 || m_Request == nullptr)
        return;
    // The platform calls back under its connection's lock, and the request's steps create and
    // destroy connections under the request lock: the report, which takes the request lock, runs
    // as a job of its own, so the two locks are never taken in both orders.
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
    {
        // Without a queue the request is told directly, on the thread that called Report.
        m_Request->TransportFinished(code);
        return;
    }
    m_ReportedCode.store(code, std::memory_order_release);
    // Taken before scheduling, since the job may run and release it before ScheduleJob returns.
    m_Request->AddRef();
    queue->ScheduleJob(&TransportiPhone::ReportJob, this);
}

void TransportiPhone::ReportJob(void* userData)
{
    // The reference taken for the job keeps the request, and so this transport, alive until here.
    TransportiPhone* transport = static_cast<TransportiPhone*>(userData);
    // Held in a local so that Release does not read the transport again after TransportFinished
    // has run.
    OrvanWebRequest* request = transport->m_Request;
    request->TransportFinished(transport->m_ReportedCode.load(std::memory_order_acquire));
    request->Release();
}

// The connection is cancelled before the report, so no new callback starts once the request hears
// of the end. An abort before Perform finds neither a connection nor an armed report; it only
// leaves the flag that makes Perform refuse.
void TransportiPhone::AbortWith(int code)
{
    m_Error.store(static_cast<uint32_t>(code), std::memory_order_release);
    if (m_Aborted.exchange(1, std::memory_order_acq_rel) != 0)
        return;
    CancelWebConnection(m_Connection.load(std::memory_order_acquire));
    Report(code);
}

void TransportiPhone::OnStatus(uint64_t status)
{
    if (IsAborted())
        return;
    m_Status->SetStatusCode(status);
    // An HTTP error does not end the hop: the headers and body of a 404 still reach the download
    // handler, and OnFinished reports the error.
    if (status >= 400)
        m_Error.store(kWebErrorGenericHttpError, std::memory_order_release);
}

void TransportiPhone::OnHeader(const char* name, const char* value)
{
    if (TimedOut() || IsAborted())
        return;
    m_Status->GetHeaders().Set(name, value, false);
}

void TransportiPhone::OnHeadersDone(uint64_t expectedLength)
{
    if (TimedOut() || IsAborted())
        return;
    DownloadHandler* download = m_DownloadHandler.load(std::memory_order_acquire);
    if (download != nullptr)
    {
        download->SetHeadersReceived();
        download->OnResponseHeaders(m_Status->GetHeaders());
    }
    // Status 300 counts as a redirect only when a Location header came with it.
    const bool redirect = m_Status->GetStatusCode() == 300 ? m_Status->GetHeaders().Find("Location") != nullptr : m_Status->IsRedirectStatus();
    if (redirect)
    {
        // Reports the redirect without waiting for the body, and skips the content length, which
        // would describe the redirect's own body.
        Report(GetError());
        return;
    }
    if (expectedLength != 0 && download != nullptr)
        download->ReceiveContentLength(expectedLength);
}

void TransportiPhone::OnData(const uint8_t* bytes, size_t length, uint64_t expectedLength)
{
    // The body of a redirect is dropped, so it cannot mix with the content the download handler
    // collects.
    if (TimedOut() || IsAborted() || m_Status->IsRedirectStatus())
        return;
    if (DownloadHandler* download = m_DownloadHandler.load(std::memory_order_acquire))
    {
        download->ReceiveContentLength(expectedLength);
        download->ReceiveData(bytes, length);
    }
}

void TransportiPhone::OnFailed(int64_t platformCode)
{
    // Only stores the mapped code; the OnFinished that follows reports it.
    m_Error.store(static_cast<uint32_t>(MapPlatformErrorCode(platformCode)), std::memory_order_release);
}

void TransportiPhone::OnFinished()
{
    // Taking the handler out means a later OnData finds none. CompleteContent runs before Report,
    // so the content is complete when the request learns that the hop has ended.
    DownloadHandler* download = m_DownloadHandler.exchange(nullptr, std::memory_order_acq_rel);
    if (m_CompleteOnFinish.exchange(0, std::memory_order_acq_rel) != 0 && download != nullptr)
        download->CompleteContent();
    Report(GetError());
}

void TransportiPhone::OnBodySent(uint64_t totalBytes)
{
    if (TimedOut())
        return;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->OnBytesSent(totalBytes);
}

const uint8_t* TransportiPhone::PeekBodyChunk(size_t& count)
{
    // A timed-out or aborted hop looks like the end of the body, which stops the streaming.
    if (TimedOut() || IsAborted() || m_UploadHandler == nullptr)
    {
        count = 0;
        return nullptr;
    }
    return m_UploadHandler->PeekChunk(count);
}

// Moves past bytes that PeekBodyChunk handed out; until then another peek starts at the same
// position.
void TransportiPhone::AdvanceBody(size_t count)
{
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Advance(count);
}

// Refuses unless the handler accepts: a missing handler and a certificate that does not parse both
// answer 0. The parsed list belongs to this method, which frees it after the handler returns, so
// the handler must not keep it.
int TransportiPhone::ValidateServerCertificate(const uint8_t* der, size_t length)
{
    if (m_CertificateHandler == nullptr)
        return 0;
    TlsErrorState state = GetTlsInterface().CreateErrorState();
    TlsCertificateList* list = ParseCertificateDer(der, length, &state);
    if (list == nullptr)
        return 0;
    const int accepted = m_CertificateHandler->ValidateCertificate(list);
    GetTlsInterface().FreeCertificateList(list);
    return accepted;
}
