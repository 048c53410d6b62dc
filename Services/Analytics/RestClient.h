#pragma once
// The analytics transport's REST layer: a URL, request headers, an optional body and an optional
// downloader turned into one web request per call. Headers are never removed: each one set is sent
// with every later request of the client. Used by one owner thread at a time.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Services/WebRequest/HeaderHelper.h"

class OrvanWebRequest;

namespace OrvanEngine::Analytics
{
class RestDownloader;
class WebRequestDownloadHandler;
class WebRequestUploadHandler;

// Ordered name/value pairs, names found without regard to ASCII case.
using WebRequestRestHeaderMap = HeaderHelper;

template<class THeaderMap>
class RestClient
{
public:
    virtual const THeaderMap& GetRequestHeaders() = 0;
    virtual const THeaderMap& GetResponseHeaders() = 0;
    virtual void SetUrl(const core::string& address) { url = address; }
    virtual void SetBody(const void* data, uint64_t size) = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetHeader(const core::string& name, const core::string& value) = 0;
    virtual const core::string* GetRequestHeader(const core::string& name) = 0;
    virtual const core::string* GetResponseHeader(const core::string& name) = 0;
    virtual ~RestClient() = default;

    const core::string& GetUrl() const { return url; }

protected:
    core::string url;
};

class WebRequestRestClient : public RestClient<WebRequestRestHeaderMap>
{
public:
    WebRequestRestClient() = default;
    ~WebRequestRestClient() override;
    WebRequestRestClient(const WebRequestRestClient&) = delete;
    WebRequestRestClient& operator=(const WebRequestRestClient&) = delete;

    const WebRequestRestHeaderMap& GetRequestHeaders() override { return m_RequestHeaders; }
    const WebRequestRestHeaderMap& GetResponseHeaders() override;
    void SetBody(const void* data, uint64_t size) override
    {
        m_Body = data;
        m_BodySize = size;
    }
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetHeader(const core::string& name, const core::string& value) override;
    const core::string* GetRequestHeader(const core::string& name) override;
    const core::string* GetResponseHeader(const core::string& name) override;

    virtual void ReleaseRequest();
    // Each true when it failed.
    virtual bool Send();
    virtual bool Get();
    virtual bool Post();
    virtual bool IsDone() const;
    virtual void Abort();
    virtual uint32_t GetResponseCode();

    OrvanWebRequest* GetRequest() const { return m_Request; }
    const core::string& GetContentType() const { return m_ContentType; }

private:
    bool CreateRequest();
    bool Start(uint32_t method);

    const void* m_Body = nullptr;
    uint64_t m_BodySize = 0;
    RestDownloader* m_Downloader = nullptr;
    OrvanWebRequest* m_Request = nullptr;
    WebRequestUploadHandler* m_UploadHandler = nullptr;
    WebRequestDownloadHandler* m_DownloadHandler = nullptr;
    uint32_t m_ResponseCode = 0;
    WebRequestRestHeaderMap m_RequestHeaders;
    WebRequestRestHeaderMap m_ResponseHeaders;
    core::string m_ContentType;
};
}
