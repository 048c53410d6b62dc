/*
 * Carries one web request from setup to its final state as a stack of steps run by background
 * jobs. Begin queues send, perform and finish; RunSteps pops and runs them under m_Lock until the
 * stack is empty or a null step pauses it. A paused request goes on when TransportFinished,
 * ResolveRedirectUrlJob or CompleteContentJob schedules RunSteps again. Redirects push further
 * steps above the finish step. The first real error stays in m_Error, and later steps read it to
 * skip their work, so FinishStep and its cleanup are reached either way.
 */
#include "Services/WebRequest/OrvanWebRequest.h"

#include <algorithm>
#include <unistd.h>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Services/WebRequest/WebRequestErrors.h"
#include "Services/WebRequest/WebRequestUtils.h"

namespace
{
// Returns whether the slot changed. The slot holds a reference of its own, so the caller's stays
// with the caller; null empties the slot.
template<class Handler>
bool ReplaceHandler(Handler*& slot, Handler* handler)
{
    if (slot == handler)
        return false;
    if (handler != nullptr)
        handler->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = handler;
    return true;
}
}

OrvanWebRequest::OrvanWebRequest()
{
    m_State.store(kWebRequestCreated, std::memory_order_release);
}

OrvanWebRequest::~OrvanWebRequest()
{
    // Unregistered last: a request that has left the list no longer uses the transport factory,
    // so once the live count reaches zero the factory can go. A shutdown walking the list meanwhile
    // reads only the state and the reference count, which stay until then, and cannot add a
    // reference to a request whose count has reached zero.
    if (OrvanWebRequestTransport* transport = m_Transport.exchange(nullptr))
    {
        if (WebRequestTransportFactory* factory = GetWebRequestTransportFactory())
            factory->DestroyTransport(transport);
    }
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    if (m_CertificateHandler != nullptr)
        m_CertificateHandler->Release();
    for (StatusHelper* record : m_Responses)
        ORVAN_DELETE(record, kMemWebRequest);
    // Create leaves the flag false when the manager was not initialized or did not take the
    // request, and then there is nothing to take out.
    if (m_Registered)
        GetWebRequestManager().Unregister(this);
}

OrvanWebRequest* OrvanWebRequest::Create()
{
    OrvanWebRequest* request = ORVAN_NEW(OrvanWebRequest, kMemWebRequest);
    if (request == nullptr)
        return nullptr;
    OrvanWebRequestManager& manager = GetWebRequestManager();
    if (!manager.IsInitialized())
        ErrorString(kWebRequestNotInitializedMessage);
    else
        request->m_Registered = manager.Register(request);
    return request;
}

bool OrvanWebRequest::TryAddRef()
{
    uint32_t count = m_ReferenceCount.load(std::memory_order_acquire);
    // A count of zero means that Release is already destroying the request, so it is never raised
    // again. A failed exchange reloads count, so the test sees the current value.
    while (count != 0)
    {
        if (m_ReferenceCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return true;
    }
    return false;
}

void OrvanWebRequest::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemWebRequest);
}

int OrvanWebRequest::SetUrl(const char* url)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // The URL goes onto the request line: a control byte there would let it carry extra lines.
    for (const char* p = url; p != nullptr && *p != 0; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return kWebErrorMalformattedUrl;
    m_Url = url != nullptr ? url : "";
    return kWebErrorOK;
}

int OrvanWebRequest::SetMethod(uint32_t method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    if (method > kWebRequestMethodHead)
        return kWebErrorInvalidMethod;
    m_Method = method;
    // Otherwise the text of an earlier SetCustomMethod would still go to the transport in the
    // params.
    m_CustomMethod.clear();
    return kWebErrorOK;
}

int OrvanWebRequest::SetCustomMethod(const char* method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // The method goes onto the request line: only a token may stand there.
    if (method == nullptr || !IsValidHeaderName(method))
        return kWebErrorInvalidMethod;
    m_Method = kWebRequestMethodCustom;
    m_CustomMethod = method;
    return kWebErrorOK;
}

int OrvanWebRequest::SetChunked(bool chunked)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_Chunked = chunked;
    return kWebErrorOK;
}

int OrvanWebRequest::SetUploadHandler(UploadHandler* handler)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    ReplaceHandler(m_UploadHandler, handler);
    return kWebErrorOK;
}

int OrvanWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    ReplaceHandler(m_DownloadHandler, handler);
    return kWebErrorOK;
}

int OrvanWebRequest::SetCertificateHandler(CertificateHandler* handler)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    ReplaceHandler(m_CertificateHandler, handler);
    return kWebErrorOK;
}

int OrvanWebRequest::SetRequestHeader(const char* name, const char* value, bool replace)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    return ::SetRequestHeader(m_RequestHeaders, name != nullptr ? name : "", value != nullptr ? value : "", replace);
}

int OrvanWebRequest::SetRedirectLimit(int32_t limit)
{
    // There is no IsModifiable test here, so the limit can change during the run, but not to below
    // the redirects already counted: after 3, a limit of 2 is refused and 3 is accepted. A
    // negative limit means no limit.
    if (limit > kMaxRedirectLimit || (limit >= 0 && static_cast<uint32_t>(limit) < m_RedirectCount))
        return kWebErrorRedirectLimitInvalid;
    m_RedirectLimit = limit < 0 ? -1 : limit;
    return kWebErrorOK;
}

int OrvanWebRequest::SetTimeout(uint64_t milliseconds)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_TimeoutMs = milliseconds;
    return kWebErrorOK;
}

// Stores code only while the value is 0 or 1; from 2 up the first code stays and is returned in
// place of the new one. Callers can therefore pass a result on without testing it, 0 included.
uint64_t OrvanWebRequest::SetError(uint64_t code)
{
    uint64_t current = m_Error.load(std::memory_order_acquire);
    while (current < 2)
    {
        if (m_Error.compare_exchange_weak(current, code, std::memory_order_acq_rel, std::memory_order_acquire))
            return code;
    }
    return current;
}

uint64_t OrvanWebRequest::GetResponseCode() const
{
    return m_Responses.empty() ? 0 : m_Responses.back()->GetStatusCode();
}

uint64_t OrvanWebRequest::GetDownloadedBytes() const
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetReceivedBytes() : 0;
}

uint64_t OrvanWebRequest::GetUploadedBytes() const
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetPosition() : 0;
}

float OrvanWebRequest::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

float OrvanWebRequest::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

int OrvanWebRequest::Begin()
{
    if (GetState() != kWebRequestCreated)
        return kWebErrorAlreadySent;
    // An error set before the start, such as by Abort, ends the request here without running a
    // step.
    if (HasError())
    {
        // FinalizeStep will not run, so the reference held by m_AsyncOperation must be dropped
        // here.
        DetachAsyncOperation();
        const uint64_t error = GetError();
        m_State.store(error == kWebErrorGenericHttpError ? kWebRequestHttpError : kWebRequestNetworkError, std::memory_order_release);
        return static_cast<int>(error);
    }
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
    {
        // Without the job system nothing would ever run the steps.
        SetError(kWebErrorSDKError);
        DetachAsyncOperation();
        m_State.store(kWebRequestNetworkError, std::memory_order_release);
        return kWebErrorSDKError;
    }
    // Held until the job is scheduled, so RunSteps cannot pop a step before everything below is
    // set up.
    Mutex::AutoLock lock(m_Lock);
    // The stack gives back the last step first, so the order is the reverse of the run: send,
    // perform, finish.
    PushStep(&OrvanWebRequest::FinishStep);
    PushStep(&OrvanWebRequest::PerformStep);
    PushStep(&OrvanWebRequest::SendStep);
    m_State.store(kWebRequestInProgress, std::memory_order_release);
    // This reference keeps the request alive across pauses, when no job of its own may be queued.
    // RunSteps drops it once the stack has run empty.
    AddRef();
    m_HoldsBeginReference.store(true, std::memory_order_release);
    ScheduleRunSteps();
    return kWebErrorOK;
}

// Takes no lock, because RunSteps holds m_Lock during the whole of Perform and an abort must get
// through to it.
void OrvanWebRequest::Abort()
{
    const uint64_t before = GetError();
    if (!IsWebError(before))
        SetError(kWebErrorAborted);
    const uint32_t state = GetState();
    if (state == kWebRequestInProgress)
    {
        if (OrvanWebRequestTransport* transport = GetTransport())
            transport->Abort();
    }
    // before is the error from ahead of this call, so a second Abort does not notify the handler
    // again.
    if ((state == kWebRequestCreated || state == kWebRequestInProgress) && before != kWebErrorAborted && m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
}

OrvanWebRequestAsyncOperation* OrvanWebRequest::SendWithAsyncOperation(const char** invalidOperation)
{
    *invalidOperation = nullptr;
    if (GetState() != kWebRequestCreated)
    {
        *invalidOperation = kWebRequestAlreadySentMessage;
        return nullptr;
    }
    OrvanWebRequestAsyncOperation* operation = ORVAN_NEW(OrvanWebRequestAsyncOperation, kMemWebRequest, this);
    if (operation == nullptr)
    {
        *invalidOperation = GetWebErrorString(kWebErrorOutOfMemory);
        return nullptr;
    }
    // This second reference belongs to m_AsyncOperation, which must be set before Begin, as the
    // job can finish before Begin returns. The first one goes to the caller.
    operation->Retain();
    m_AsyncOperation = operation;
    const int code = Begin();
    if (code == kWebErrorOK || code == kWebErrorOKCached)
        return operation;
    // Begin has already dropped the reference of m_AsyncOperation on its failure paths; this drops
    // the one meant for the caller.
    operation->Release();
    if (code != kWebErrorAborted)
        *invalidOperation = GetWebErrorString(static_cast<uint64_t>(code));
    return nullptr;
}

void OrvanWebRequest::PushStep(Step step)
{
    m_Steps.push_back(step);
}

// Each scheduled job holds a reference of its own, so a job can never outlive the request.
void OrvanWebRequest::ScheduleRunSteps()
{
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
        return;
    AddRef();
    m_JobFence = queue->ScheduleJob(&OrvanWebRequest::RunStepsJob, this);
}

void OrvanWebRequest::RunStepsJob(void* userData)
{
    OrvanWebRequest* request = static_cast<OrvanWebRequest*>(userData);
    request->RunSteps();
    // Comes last, since it may destroy the request.
    request->Release();
}

void OrvanWebRequest::RunSteps()
{
    m_Lock.Lock();
    bool ranStep = false;
    while (!m_Steps.empty())
    {
        // Taken off before it runs: a step pushes its followers on top, and a later pop would
        // remove one of those.
        const Step step = m_Steps.back();
        m_Steps.pop_back();
        // The null step is used up here, so the next run goes on with the step beneath it.
        if (step == nullptr)
        {
            m_Lock.Unlock();
            return;
        }
        (this->*step)();
        ranStep = true;
    }
    m_Lock.Unlock();
    // A job that found the stack empty ran no step and leaves the reference alone; the exchange
    // lets only one job drop it. The job's own reference keeps the request alive for the rest of
    // RunStepsJob.
    if (ranStep && m_HoldsBeginReference.exchange(false, std::memory_order_acq_rel))
        Release();
}

void OrvanWebRequest::CreateTransport()
{
    if (GetTransport() != nullptr)
        return;
    WebRequestTransportFactory* factory = GetWebRequestTransportFactory();
    OrvanWebRequestTransport* transport = nullptr;
    // Chosen once from the first URL; exchanges after a redirect use the same transport.
    if (factory != nullptr)
        transport = IsLocalFileUrl(m_Url.c_str()) ? factory->CreateFileTransport(*this) : factory->CreatePlatformTransport(*this);
    if (transport == nullptr)
    {
        ErrorString("OrvanWebRequest: no transport is available for this request");
        SetError(kWebErrorSDKError);
        return;
    }
    m_Transport.store(transport, std::memory_order_release);
}

void OrvanWebRequest::SendStep()
{
    // Returning leaves the other steps on the stack: PerformStep skips itself on an error and
    // FinishStep still cleans up.
    if (HasError())
        return;
    if (m_UploadHandler != nullptr)
    {
        m_UploadHandler->Rewind();
        if (m_RequestHeaders.Find("Content-Type") == nullptr)
        {
            const core::string& type = m_UploadHandler->GetContentType();
            m_RequestHeaders.Set("Content-Type", type.empty() ? std::string_view("application/octet-stream") : type.view(), true);
        }
    }
    // Goes straight to HeaderHelper::Set, as the checked SetRequestHeader refuses this name as a
    // system header.
    m_RequestHeaders.Set("X-Orvan-Version", kEngineVersionText, true);
    if (HasError())
        return;
    if (m_DownloadHandler != nullptr)
    {
        const int started = m_DownloadHandler->OnStart();
        if (started != 0)
            SetError(static_cast<uint64_t>(started));
    }
    CreateTransport();
    OrvanWebRequestTransport* transport = GetTransport();
    if (transport == nullptr)
        return;
    // An abort that came before the transport existed could not reach it.
    if (HasError())
        transport->Abort();
    SetError(static_cast<uint64_t>(transport->GetError()));
}

bool OrvanWebRequest::IsRedirect(const StatusHelper& record) const
{
    // A 300 without Location is an ordinary response, while another redirect status without it
    // makes HandleResponse fail with kWebErrorInvalidRedirect.
    if (record.GetStatusCode() == 300)
        return record.GetHeaders().Find("Location") != nullptr;
    return record.IsRedirectStatus();
}

void OrvanWebRequest::PerformStep()
{
    if (GetError() != 0 || (!m_Responses.empty() && m_Responses.back()->IsFinal()))
        return;
    OrvanWebRequestTransport* transport = GetTransport();
    if (transport == nullptr)
        return;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Rewind();
    // Must be worked out before the new record is pushed, while back() is still the previous
    // response. After a 302 the body is left out; after a 307 it is sent again, from the start
    // thanks to the Rewind.
    const bool carriesBody = m_Responses.empty() || !IsRedirect(*m_Responses.back()) || m_Responses.back()->GetStatusCode() == 307;
    StatusHelper* record = ORVAN_NEW(StatusHelper, kMemWebRequest);
    if (record == nullptr || !m_Responses.push_back(record))
    {
        ORVAN_DELETE(record, kMemWebRequest);
        SetError(kWebErrorOutOfMemory);
        return;
    }
    WebRequestTransportParams params;
    params.url = m_Url;
    params.timeoutMs = m_TimeoutMs;
    params.method = m_Method;
    params.customMethod = m_CustomMethod;
    params.chunked = m_Chunked;
    params.requestHeaders = &m_RequestHeaders;
    params.uploadHandler = carriesBody ? m_UploadHandler : nullptr;
    params.downloadHandler = m_DownloadHandler;
    params.status = record;
    params.certificateHandler = m_CertificateHandler;
    params.request = this;
    const int performed = transport->Perform(params);
    SetError(static_cast<uint64_t>(performed));
    if (IsWebError(static_cast<uint64_t>(performed)))
    {
        CopyResponseCodeOnError();
        return;
    }
    // Keyed on the transport's own answer: an abort arriving meanwhile must not finish the request
    // while an asynchronous transport is still to report.
    if (!transport->IsSynchronous())
    {
        // RunSteps pops this at once, ends the job and frees m_Lock, with FinishStep left waiting.
        // TransportFinished needs that lock, so an early report from another thread waits until
        // the pause has taken effect.
        PushStep(nullptr);
        return;
    }
    // Perform itself succeeded, so this catches an error set during it, such as an abort from
    // another thread.
    if (HasError())
    {
        CopyResponseCodeOnError();
        return;
    }
    SetError(static_cast<uint64_t>(HandleResponse()));
}

// Error paths skip HandleResponse, which otherwise fills in the status; this lets GetResponseCode
// still tell what the transport received.
void OrvanWebRequest::CopyResponseCodeOnError()
{
    OrvanWebRequestTransport* transport = GetTransport();
    if (transport != nullptr && !m_Responses.empty())
        m_Responses.back()->SetStatusCode(transport->GetResponseCode());
}

void OrvanWebRequest::TransportFinished(int code)
{
    Mutex::AutoLock lock(m_Lock);
    SetError(static_cast<uint64_t>(code));
    if (HasError())
        CopyResponseCodeOnError();
    else
        SetError(static_cast<uint64_t>(HandleResponse()));
    // Scheduled after an error too, as FinishStep has yet to run.
    ScheduleRunSteps();
}

int OrvanWebRequest::HandleResponse()
{
    OrvanWebRequestTransport* transport = GetTransport();
    StatusHelper& record = *m_Responses.back();
    // Set first, because IsRedirect reads the status from the record.
    record.SetStatusCode(transport->GetResponseCode());
    if (!IsRedirect(record))
        return transport->GetResultError();
    if (record.IsRedirectStatus())
    {
        ++m_RedirectCount;
        // With a limit of 2 the third redirect gives a count of 3 and fails; a limit of 0 fails on
        // the first.
        if (m_RedirectLimit != -1 && m_RedirectCount > static_cast<uint32_t>(m_RedirectLimit))
            return kWebErrorTooManyRedirects;
    }
    if (record.GetHeaders().Find("Location") == nullptr)
        return kWebErrorInvalidRedirect;
    // Read from the top: pause, RedirectStep, then PerformStep for the next exchange, with
    // FinishStep still at the bottom. The pause lasts until the main thread has resolved the new
    // URL.
    PushStep(&OrvanWebRequest::PerformStep);
    PushStep(&OrvanWebRequest::RedirectStep);
    PushStep(nullptr);
    // The resolution job keeps the request alive until it has rescheduled the steps.
    AddRef();
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleMainThreadJob(&OrvanWebRequest::ResolveRedirectUrlJob, this);
    return kWebErrorOK;
}

void OrvanWebRequest::ResolveRedirectUrlJob(void* userData)
{
    OrvanWebRequest* request = static_cast<OrvanWebRequest*>(userData);
    {
        Mutex::AutoLock lock(request->m_Lock);
        const core::string* location = request->m_Responses.back()->GetHeaders().Find("Location");
        core::string resolved(kMemWebRequest);
        core::string failure(kMemWebRequest);
        const core::string current = request->m_Url;
        if (location == nullptr || !GetWebRequestRedirectResolver()(current, *location, resolved, failure))
        {
            core::string message(kWebRequestRedirectFailedPrefix, kMemWebRequest);
            message += failure;
            ErrorString(message.c_str());
            // A failure may have left a partial result, so it is emptied; the steps resume either
            // way.
            resolved.clear();
        }
        request->m_Url = resolved;
        request->ScheduleRunSteps();
    }
    // Outside the block, so the lock is let go before this release, which may destroy the request
    // and the mutex with it.
    request->Release();
}

void OrvanWebRequest::RedirectStep()
{
    const uint64_t status = m_Responses.back()->GetStatusCode();
    // A POST answered with 302 thus becomes a GET, and PerformStep leaves out its body; a 307
    // keeps both method and body.
    if (status == 302 || status == 303)
    {
        m_Method = kWebRequestMethodGet;
        m_CustomMethod.clear();
        if (m_DownloadHandler == nullptr)
        {
            const core::string message = FormatString("Redirect to %s expects a GET, but DownloadHandler is not set", m_Url.c_str());
            WarningString(message.c_str());
        }
    }
    SetError(static_cast<uint64_t>(GetTransport()->GetResultError()));
}

void OrvanWebRequest::FinishStep()
{
    if (OrvanWebRequestTransport* transport = GetTransport())
    {
        if (!HasError())
            transport->Cancel();
        transport->Cleanup();
    }
    if (m_DownloadHandler != nullptr)
    {
        while (m_DownloadHandler->IsBusy())
            usleep(10000);
        if (HasError())
            m_DownloadHandler->OnAbort();
        else
        {
            m_DownloadHandler->PrepareCompletion();
            if (m_DownloadHandler->NeedsMainThreadCompletion())
            {
                // FinalizeStep waits under the pause, so the state stays in progress until
                // CompleteContentJob has run on the main thread and scheduled the rest.
                PushStep(&OrvanWebRequest::FinalizeStep);
                PushStep(nullptr);
                if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
                    queue->ScheduleMainThreadJob(&OrvanWebRequest::CompleteContentJob, this);
                return;
            }
            m_DownloadHandler->CompleteContent();
        }
    }
    FinalizeStep();
}

void OrvanWebRequest::CompleteContentJob(void* userData)
{
    OrvanWebRequest* request = static_cast<OrvanWebRequest*>(userData);
    Mutex::AutoLock lock(request->m_Lock);
    request->m_DownloadHandler->CompleteContent();
    request->ScheduleRunSteps();
}

void OrvanWebRequest::FinalizeStep()
{
    // The handler may have failed while completing, so its error is taken in before the final
    // state is chosen.
    if (m_DownloadHandler != nullptr)
        SetError(static_cast<uint64_t>(m_DownloadHandler->GetError()));
    const uint64_t error = GetError();
    const uint32_t state = !IsWebError(error) ? kWebRequestDone : error == kWebErrorGenericHttpError ? kWebRequestHttpError : kWebRequestNetworkError;
    if (m_AsyncOperation != nullptr)
    {
        OrvanWebRequestAsyncOperation* operation = m_AsyncOperation;
        m_AsyncOperation = nullptr;
        // Stored before the completion is scheduled, so its callbacks find the request done.
        m_State.store(state, std::memory_order_release);
        if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
            queue->ScheduleMainThreadJob([](void* op) {
                OrvanWebRequestAsyncOperation* completed = static_cast<OrvanWebRequestAsyncOperation*>(op);
                completed->InvokeCompletion();
                // Drops the reference that SendWithAsyncOperation took for m_AsyncOperation.
                completed->Release();
            }, operation);
        else
            operation->Release();
        return;
    }
    m_State.store(state, std::memory_order_release);
}

void OrvanWebRequest::DetachAsyncOperation()
{
    if (m_AsyncOperation == nullptr)
        return;
    OrvanWebRequestAsyncOperation* operation = m_AsyncOperation;
    m_AsyncOperation = nullptr;
    operation->Release();
}

OrvanWebRequestAsyncOperation::OrvanWebRequestAsyncOperation(OrvanWebRequest* request)
    : AsyncOperation(kMemWebRequest)
    , m_Request(request)
{
    // The operation and the request now refer to each other; FinalizeStep or DetachAsyncOperation
    // gives up the request's side, and InvokeCompletion the operation's.
    request->AddRef();
}

OrvanWebRequestAsyncOperation::~OrvanWebRequestAsyncOperation()
{
    // The exchange leaves null behind, so InvokeCompletion and the destructor together release the
    // request once.
    if (OrvanWebRequest* request = m_Request.exchange(nullptr))
        request->Release();
}

bool OrvanWebRequestAsyncOperation::IsDone() const
{
    const OrvanWebRequest* request = GetRequest();
    return request == nullptr || request->IsDone();
}

float OrvanWebRequestAsyncOperation::GetProgress() const
{
    const OrvanWebRequest* request = GetRequest();
    if (request == nullptr || request->IsDone())
        return 1.0f;
    const int handlers = (request->GetDownloadHandler() != nullptr ? 1 : 0) + (request->GetUploadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    const float sum = (request->GetUploadHandler() != nullptr ? request->GetUploadProgress() : 0.0f)
        + (request->GetDownloadHandler() != nullptr ? request->GetDownloadProgress() : 0.0f);
    // The mean of the handlers present: upload at 1 and download at 0.5 give 0.75; with a download
    // alone 0.5 stays 0.5.
    return std::clamp(sum / static_cast<float>(handlers), 0.0f, 1.0f);
}

void OrvanWebRequestAsyncOperation::InvokeCompletion()
{
    // The base call comes first, while m_Request is still set, so code it calls can read the
    // request.
    AsyncOperation::InvokeCompletion();
    if (OrvanWebRequest* request = m_Request.exchange(nullptr))
        request->Release();
}
