/*
 * Serves a GET of a local file URL by reading the file in pieces and pushing each into the
 * download handler, all inside Perform. One atomic flag carries both an outside Abort and a
 * handler's refusal of data, and the status is set to 200 or 404 as soon as the open has been
 * tried.
 */
#include "Services/WebRequest/TransportVFS.h"

#include "Runtime/Core/StringCompare.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/WebRequestErrors.h"

const char* GetLocalFileUrlPath(const char* url)
{
    if (!BeginsWithCaseInsensitive(url, "file://"))
        return url;
    const char* path = url + 7;
    // Both host names are nine characters long, so one skip serves either.
    if (BeginsWithCaseInsensitive(path, "localhost") || BeginsWithCaseInsensitive(path, "127.0.0.1"))
        path += 9;
    return path;
}

int TransportVFS::GetError() const
{
    return m_Aborted.load(std::memory_order_acquire) != 0 ? kWebErrorAborted : kWebErrorOK;
}

int TransportVFS::Perform(const WebRequestTransportParams& params)
{
    if (m_Aborted.load(std::memory_order_acquire) != 0)
        return kWebErrorAborted;
    if (params.method != kWebRequestMethodGet)
        return kWebErrorInvalidMethod;

    FileAccessor file;
    if (!file.Open(GetLocalFileUrlPath(params.url.c_str()), kFileOpenRead))
    {
        // A file that cannot be opened looks to the request like a server's 404.
        m_Status.store(404, std::memory_order_release);
        return kWebErrorGenericHttpError;
    }
    m_Status.store(200, std::memory_order_release);
    uint64_t remaining = file.Size();
    DownloadHandler* download = params.downloadHandler;
    if (download != nullptr)
        download->ReceiveContentLength(remaining);

    // Straight from the stack buffer into the handler: no heap copy per piece.
    uint8_t piece[kReadPieceSize];
    // A file of 70000 bytes arrives as pieces of 32768, 32768 and 4464.
    while (remaining > 0)
    {
        const uint64_t wanted = remaining < kReadPieceSize ? remaining : kReadPieceSize;
        uint64_t read = 0;
        // An empty read ends the loop too, or a file that shrank after Size would spin here; the
        // bytes still owed then give the read error at the end.
        if (!file.Read(wanted, piece, &read) || read == 0)
            break;
        // Asked after the read, so a piece that was being read during an abort is not delivered.
        if (m_Aborted.load(std::memory_order_acquire) != 0)
        {
            file.Close();
            return kWebErrorAborted;
        }
        // A handler that takes less than it was offered stops the transfer: the next round's check
        // sees the flag, or the one after the loop if this was the last piece.
        if (download != nullptr && download->ReceiveData(piece, static_cast<size_t>(read)) < read)
            m_Aborted.store(1, std::memory_order_release);
        remaining -= read;
    }
    file.Close();
    if (m_Aborted.load(std::memory_order_acquire) != 0)
        return kWebErrorAborted;
    return remaining > 0 ? kWebErrorReadError : kWebErrorOK;
}
