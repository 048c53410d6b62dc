#include "Services/WebRequestBindings/WebRequestScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
#define WEB_REQUEST_ENTRY(kind, ns, klass, method, field) {kind, ns, klass, method, offsetof(WebRequestScriptingClasses, field)}
const ScriptingClassRecordEntry kWebRequestEntries[] = {
    WEB_REQUEST_ENTRY(kRequiredMethodEntry, "OrvanEngine.Networking", "CertificateHandler", "ValidateCertificateNative",
        certificateHandler_ValidateCertificateNative),
    WEB_REQUEST_ENTRY(kOptionalMethodEntry, "OrvanEngine.Networking", "DownloadHandler", "ReceiveData", downloadHandler_ReceiveData),
    WEB_REQUEST_ENTRY(kOptionalMethodEntry, "OrvanEngine.Networking", "DownloadHandler", "GetProgress", downloadHandler_GetProgress),
    WEB_REQUEST_ENTRY(kOptionalMethodEntry, "OrvanEngine.Networking", "DownloadHandler", "CompleteContent", downloadHandler_CompleteContent),
    WEB_REQUEST_ENTRY(kOptionalMethodEntry, "OrvanEngine.Networking", "DownloadHandler", "ReceiveContentLength",
        downloadHandler_ReceiveContentLength),
    WEB_REQUEST_ENTRY(kOptionalClassEntry, "OrvanEngine.Networking", "OrvanWebRequestAsyncOperation", nullptr, orvanWebRequestAsyncOperation),
    WEB_REQUEST_ENTRY(kRequiredMethodEntry, "OrvanEngineInternal", "WebRequestUtils", "RedirectTo", webRequestUtils_RedirectTo),
};
#undef WEB_REQUEST_ENTRY
static_assert(sizeof(WebRequestScriptingClasses) == std::size(kWebRequestEntries) * sizeof(void*));

void* gWebRequestRecord = nullptr;

void BuildWebRequestRecord()
{
    BuildModuleScriptingClassRecord(gWebRequestRecord, sizeof(WebRequestScriptingClasses), "OrvanEngine.OrvanWebRequestModule.dll",
        kWebRequestEntries, std::size(kWebRequestEntries));
}

void ReleaseWebRequestRecord()
{
    ReleaseScriptingClassRecord(gWebRequestRecord);
}
}

const WebRequestScriptingClasses* GetWebRequestScriptingClasses()
{
    return static_cast<const WebRequestScriptingClasses*>(
        GetModuleScriptingClassRecord(gWebRequestRecord, &BuildWebRequestRecord, &ReleaseWebRequestRecord));
}
