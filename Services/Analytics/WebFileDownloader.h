#pragma once
// A file downloader that is its own REST client's download target: the remote configuration is
// fetched through it into a file, with the response's entity tag kept beside.
#include "Services/Analytics/RestClient.h"
#include "Services/Analytics/RestDownloader.h"

namespace OrvanEngine::Analytics
{
template<class TClient, class THeaderMap>
class WebFileDownloader : public RestFileDownloader
{
public:
    WebFileDownloader() { restClient.SetDownloader(this); }
    ~WebFileDownloader() override { restClient.ReleaseRequest(); }

    // Records the path as the file's name, then prepares it as any file target.
    bool Open(const core::string& targetPath) override
    {
        fileName = targetPath;
        return RestFileDownloader::Open(targetPath);
    }

    TClient restClient;
    core::string etag;
    uint8_t changed = 0;
    core::string fileName;
    core::string requestBody;
};

using WebRequestFileDownloader = WebFileDownloader<WebRequestRestClient, WebRequestRestHeaderMap>;
}
