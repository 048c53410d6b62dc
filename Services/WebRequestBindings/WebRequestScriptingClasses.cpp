/*
 * Binds the managed classes and methods that web requests call to the fields of one struct. A
 * constant table pairs each managed name with a field, the record template takes the assembly name
 * and that table as arguments, and callers read the result through GetWebRequestScriptingClasses.
 */
#include "Services/WebRequestBindings/WebRequestScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// The target field is kept as a byte offset, which carries no type: a row's kind must match its
// field, a class kind for a ScriptingClassPtr and a method kind for a ScriptingMethodPtr.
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

// Has static storage because it is passed as a template argument, which a string literal cannot
// be.
constexpr char kAssembly[] = "OrvanEngine.OrvanWebRequestModule.dll";
using Record = ModuleScriptingClassRecord<WebRequestScriptingClasses, kAssembly, kWebRequestEntries, std::size(kWebRequestEntries)>;
}

const WebRequestScriptingClasses* GetWebRequestScriptingClasses()
{
    return Record::Get();
}
