/*
 * Turns the stored URL, headers, body and downloader into one web request for each Get or Post.
 * Start builds the request through CreateRequest, sets the method and leaves it to Send to add the
 * headers and begin. Callers then poll IsDone and read the response code and headers. The client
 * keeps its pointers to the request and both handlers until ReleaseRequest, which a new request,
 * Abort and the destructor all go through.
 */
#include "Services/Analytics/RestClient.h"

#include <cctype>

#include "Runtime/Memory/MemoryManager.h"
#include "Services/Analytics/RestRequestHandlers.h"
#include "Services/WebRequest/OrvanWebRequest.h"

namespace OrvanEngine::Analytics
{
WebRequestRestClient::~WebRequestRestClient() { ReleaseRequest(); }

void WebRequestRestClient::SetHeader(const core::string& name, const core::string& value)
{
    // The content type is also kept apart because CreateRequest hands it to the upload handler;
    // the header list reaches the request only in Send.
    if (name.view() == "Content-Type")
        m_ContentType = value;
    m_RequestHeaders.Set(name.view(), value.view(), true);
}

const core::string* WebRequestRestClient::GetRequestHeader(const core::string& name)
{
    return m_RequestHeaders.Find(name.view());
}

const WebRequestRestHeaderMap& WebRequestRestClient::GetResponseHeaders()
{
    // IsDone is false without a request, so it also guards the uses of m_Request after it. The
    // headers are copied once and outlive ReleaseRequest; the next CreateRequest clears them.
    if (IsDone() && m_ResponseHeaders.Count() == 0 && m_Request->GetResponseCount() > 0)
    {
        const HeaderHelper& headers = m_Request->GetResponse(0).GetHeaders();
        for (size_t i = 0; i < headers.Count(); ++i)
            m_ResponseHeaders.Set(headers.At(i).name.view(), headers.At(i).value.view(), true);
    }
    return m_ResponseHeaders;
}

const core::string* WebRequestRestClient::GetResponseHeader(const core::string& name)
{
    const WebRequestRestHeaderMap& headers = GetResponseHeaders();
    if (const core::string* value = headers.Find(name.view()))
        return value;
    core::string upper(name);
    char* text = upper.mutable_data();
    for (size_t i = 0; i < upper.size(); ++i)
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    return headers.Find(upper.view());
}

void WebRequestRestClient::ReleaseRequest()
{
    if (m_Request != nullptr)
        m_Request->Release();
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    if (m_DownloadHandler != nullptr)
    {
        // The old request may still deliver: nothing of it reaches the downloader any more.
        m_DownloadHandler->Detach();
        m_DownloadHandler->Release();
    }
    m_Request = nullptr;
    m_UploadHandler = nullptr;
    m_DownloadHandler = nullptr;
}

bool WebRequestRestClient::CreateRequest()
{
    ReleaseRequest();
    m_ResponseCode = 0;
    m_ResponseHeaders.Clear();
    m_Request = OrvanWebRequest::Create();
    if (m_Request == nullptr)
        return false;
    if (m_Request->IsModifiable())
        m_Request->SetUrl(url.c_str());
    if (m_Body != nullptr && m_BodySize != 0)
    {
        // The handler copies the body here, so the buffer given to SetBody must live until this
        // point but not until the transfer ends.
        m_UploadHandler = ORVAN_NEW(WebRequestUploadHandler, kMemWebRequest, m_Body, m_BodySize);
        m_UploadHandler->SetContentType(m_ContentType.c_str());
        m_Request->SetUploadHandler(m_UploadHandler);
    }
    if (m_Downloader != nullptr)
    {
        m_DownloadHandler = ORVAN_NEW(WebRequestDownloadHandler, kMemWebRequest, m_Downloader);
        m_Request->SetDownloadHandler(m_DownloadHandler);
    }
    return true;
}

bool WebRequestRestClient::Start(uint32_t method)
{
    if (!CreateRequest())
        return true;
    // Setting the method drops any custom method text.
    if (m_Request->GetState() == kWebRequestCreated)
        m_Request->SetMethod(method);
    return Send();
}

bool WebRequestRestClient::Get() { return Start(kWebRequestMethodGet); }
bool WebRequestRestClient::Post() { return Start(kWebRequestMethodPost); }

bool WebRequestRestClient::Send()
{
    if (m_Request == nullptr)
        return true;
    if (m_Request->IsModifiable())
        for (size_t i = 0; i < m_RequestHeaders.Count(); ++i)
            m_Request->SetRequestHeader(m_RequestHeaders.At(i).name.c_str(), m_RequestHeaders.At(i).value.c_str(), true);
    return m_Request->Begin() != 0;
}

bool WebRequestRestClient::IsDone() const
{
    if (m_Request == nullptr)
        return false;
    const uint32_t state = m_Request->GetState();
    // Both error states count as done, so a finished request is not necessarily a successful one.
    return state == kWebRequestDone || state == kWebRequestNetworkError || state == kWebRequestHttpError;
}

void WebRequestRestClient::Abort()
{
    // The abort comes before the release: ReleaseRequest detaches the download handler, and after
    // that OnAbort would no longer report the error to the downloader.
    if (m_Request != nullptr && m_Request->GetState() == kWebRequestInProgress)
        m_Request->Abort();
    ReleaseRequest();
}

uint32_t WebRequestRestClient::GetResponseCode()
{
    // A nonzero code is kept, even past ReleaseRequest; 0 means not known yet and is asked for
    // again while there is a request.
    if (m_ResponseCode != 0 || m_Request == nullptr)
        return m_ResponseCode;
    const size_t count = m_Request->GetResponseCount();
    m_ResponseCode = count == 0 ? 0 : static_cast<uint32_t>(m_Request->GetResponse(count - 1).GetStatusCode());
    return m_ResponseCode;
}
}
