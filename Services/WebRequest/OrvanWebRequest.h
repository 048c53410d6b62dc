#pragma once
// One HTTP request: URL, method, headers, body handlers, the record of every hop, redirects, and
// the step machine that runs it on the background job queue's workers under the request's lock.
//
//     OrvanWebRequest* request = OrvanWebRequest::Create();
//     request->SetUrl("http://127.0.0.1:8080/a");
//     request->SetDownloadHandler(CreateDownloadHandlerBuffer());   // the request takes its own reference
//     request->Begin();
//     ...                                                            // IsDone() once the steps ran
//     request->Release();
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Services/WebRequest/HeaderHelper.h"
#include "Services/WebRequest/OrvanWebRequestTransport.h"
#include "Services/WebRequest/WebRequestErrors.h"

class CertificateHandler;
class DownloadHandler;
class UploadHandler;
class OrvanWebRequestAsyncOperation;

// One hop's response: the status (0 until a status line arrived) and the headers.
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;
    virtual uint64_t GetStatusCode() const { return m_StatusCode; }
    virtual void SetStatusCode(uint64_t status) { m_StatusCode = status; }
    virtual bool IsHttpError() const { return m_StatusCode >= 400; }
    virtual bool IsFinal() const { return !IsRedirectStatus() && m_StatusCode != 100 && m_StatusCode != 101; }
    virtual bool IsRedirectStatus() const { return IsRedirectStatusCode(m_StatusCode); }

    // 300 to 308 except 304 and 306.
    static bool IsRedirectStatusCode(uint64_t status) { return status >= 300 && status <= 308 && status != 304 && status != 306; }

    HeaderHelper& GetHeaders() { return m_Headers; }
    const HeaderHelper& GetHeaders() const { return m_Headers; }

private:
    uint64_t m_StatusCode = 0;
    HeaderHelper m_Headers;
};

enum WebRequestState : uint32_t
{
    kWebRequestConstructing = 0,
    kWebRequestCreated = 1,
    kWebRequestInProgress = 2,
    kWebRequestDone = 3,
    kWebRequestNetworkError = 4,
    kWebRequestHttpError = 5,
};

class OrvanWebRequest
{
public:
    static constexpr int32_t kDefaultRedirectLimit = 32;
    static constexpr int32_t kMaxRedirectLimit = 128;

    // Reference count 1, state 1, registered with the manager (an error is posted and the request
    // left unregistered when the manager is not initialised).
    static OrvanWebRequest* Create();
    void AddRef() { m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();

    // Each 31 once the request is no longer modifiable, else 0. A URL holding a control byte (CR, LF,
    // tab, ...) is refused with 5, a custom method that is not a token with 36.
    int SetUrl(const char* url);
    int SetMethod(uint32_t method);
    int SetCustomMethod(const char* method);
    int SetChunked(bool chunked);
    int SetUploadHandler(UploadHandler* handler);
    int SetDownloadHandler(DownloadHandler* handler);
    int SetCertificateHandler(CertificateHandler* handler);
    int SetRequestHeader(const char* name, const char* value, bool replace);
    // 29 above 128 or below the redirects already followed; a negative limit means unlimited.
    int SetRedirectLimit(int32_t limit);
    // Milliseconds; 0 means no engine-side limit.
    int SetTimeout(uint64_t milliseconds);

    int Begin();
    // Any thread, any state.
    void Abort();
    // Null with *invalidOperation null when the request had been aborted; null with the text of an
    // InvalidOperationException to raise for any other failure; else the attached operation (one
    // reference for the caller).
    OrvanWebRequestAsyncOperation* SendWithAsyncOperation(const char** invalidOperation);

    const core::string& GetUrl() const { return m_Url; }
    uint32_t GetMethod() const { return m_Method; }
    const core::string& GetCustomMethod() const { return m_CustomMethod; }
    uint64_t GetError() const { return m_Error.load(std::memory_order_acquire); }
    uint64_t GetResponseCode() const;
    uint32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsModifiable() const { return GetState() == kWebRequestCreated; }
    bool IsDone() const { const uint32_t s = GetState(); return s >= kWebRequestDone; }
    bool IsNetworkError() const { return GetState() == kWebRequestNetworkError; }
    bool IsHttpError() const { return GetState() == kWebRequestHttpError; }
    float GetDownloadProgress() const;
    float GetUploadProgress() const;
    uint64_t GetDownloadedBytes() const;
    uint64_t GetUploadedBytes() const;
    uint32_t GetRedirectCount() const { return m_RedirectCount; }

    // The record of each hop, the last is current. Read once the request is done, or under the lock.
    size_t GetResponseCount() const { return m_Responses.size(); }
    const StatusHelper& GetResponse(size_t index) const { return *m_Responses[index]; }
    const HeaderHelper& GetRequestHeaders() const { return m_RequestHeaders; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }
    Mutex& GetLock() { return m_Lock; }
    OrvanWebRequestTransport* GetTransport() const { return m_Transport.load(std::memory_order_acquire); }

    // An asynchronous transport's report that its exchange ended, on its own thread.
    void TransportFinished(int code);
    // Compare-and-swap from 0 or 1 only: the first error wins. Returns the error now held.
    uint64_t SetError(uint64_t code);

private:
    using Step = void (OrvanWebRequest::*)();

    OrvanWebRequest();
    ~OrvanWebRequest();
    OrvanWebRequest(const OrvanWebRequest&) = delete;
    OrvanWebRequest& operator=(const OrvanWebRequest&) = delete;

    bool HasError() const { return IsWebError(GetError()); }
    // A reference only while one is still held by someone: never revives a request being destroyed.
    bool TryAddRef();
    void PushStep(Step step);
    void ScheduleRunSteps();
    static void RunStepsJob(void* userData);
    void RunSteps();
    void CreateTransport();
    void SendStep();
    void PerformStep();
    void RedirectStep();
    void FinishStep();
    void FinalizeStep();
    int HandleResponse();
    bool IsRedirect(const StatusHelper& record) const;
    void CopyResponseCodeOnError();
    static void ResolveRedirectUrlJob(void* userData);
    static void CompleteContentJob(void* userData);
    void DetachAsyncOperation();

    std::atomic<uint32_t> m_ReferenceCount{1};
    std::atomic<OrvanWebRequestTransport*> m_Transport{nullptr};
    int32_t m_RedirectLimit = kDefaultRedirectLimit;
    uint32_t m_RedirectCount = 0;
    HeaderHelper m_RequestHeaders;
    dynamic_array<StatusHelper*> m_Responses{kMemWebRequest};
    DownloadHandler* m_DownloadHandler = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    CertificateHandler* m_CertificateHandler = nullptr;
    core::string m_Url{kMemWebRequest};
    uint32_t m_Method = kWebRequestMethodGet;
    core::string m_CustomMethod{kMemWebRequest};
    std::atomic<uint64_t> m_Error{0};
    std::atomic<uint32_t> m_State{kWebRequestConstructing};
    dynamic_array<Step> m_Steps{kMemWebRequest};
    Mutex m_Lock;
    OrvanWebRequestAsyncOperation* m_AsyncOperation = nullptr;
    JobGroupHandle m_JobFence;
    uint64_t m_TimeoutMs = 0;
    bool m_Chunked = false;
    // Taken by Begin, dropped once by the job that empties the step stack: a stray extra job can
    // never drop it twice.
    std::atomic<bool> m_HoldsBeginReference{false};
    bool m_Registered = false;

    friend class OrvanWebRequestManager;
    template<typename T, typename... Args>
    friend T* ::OrvanNew(MemLabelId label, int line, Args&&... args);
    template<typename T>
    friend void ::OrvanDelete(T* object, MemLabelId label);
};

// What a script's send returns: done with the request, its progress from the handlers.
class OrvanWebRequestAsyncOperation : public AsyncOperation
{
public:
    explicit OrvanWebRequestAsyncOperation(OrvanWebRequest* request);
    ~OrvanWebRequestAsyncOperation() override;

    bool IsDone() const override;
    float GetProgress() const override;
    void InvokeCompletion() override;
    OrvanWebRequest* GetRequest() const { return m_Request.load(std::memory_order_acquire); }

private:
    std::atomic<OrvanWebRequest*> m_Request;
};

// Native forms of the request texts.
inline constexpr const char* kWebRequestNotInitializedMessage = "Cannot create web request without initializing the system";
inline constexpr const char* kWebRequestAlreadySentMessage = "OrvanWebRequest has already been sent; cannot begin sending the request again";
inline constexpr const char* kWebRequestRedirectFailedPrefix = "OrvanWebRequest redirect failed: ";
