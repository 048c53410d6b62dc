// A script of the test's own image, in a whole player run, sends a GET through the managed web-request
// API to a loopback HTTPS server (trusted through the test CA as roots), which redirects it once; the
// script yields on its operations and reads the response decoded by its charset, then yields on a scene load.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Host/Network/ServerTrust.h"
#include "Host/Network/UrlConnection.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/WebRequestModule/Networking.h"
#include "Managed/Engine/WebRequestModule/FormData.h"
#include "Managed/Engine/WebRequestModule/TextDecoding.h"
#include "Managed/Engine/WebRequestModule/WWW.h"
#include "Managed/Engine/WebRequestModule/WebRequestUtils.h"
#include "Platform/iOS/WebConnectionInstall.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Services/TLS/TlsInterface.h"
#include "Services/TLS/TlsModule.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/WebRequestUtils.h"
#include "Services/WebRequestBindings/WebRequestBindings.h"
#include "Services/WebTransport/WebTransports.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Api.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WebRequest/LoopbackHttpsServer.h"

namespace WebRequestScripts {

using namespace Managed::OrvanEngine;
using Managed::System::String;
using zorbel::Ref;

// Names the image that holds Fetcher. The test registers it together with the fill function below,
// after the engine images that supply its base class.
ZORBEL_IMAGE(WebRequestScriptImage, "WebRequestScriptTests.dll", "WebRequestScriptTests")

std::vector<std::string> gJournal;

// What a managed call raised: "ArgumentException: <message>", or "none".
template<class Call>
std::string Raised(Call call)
{
    // Only managed exceptions become text; any other C++ exception passes through and fails the
    // test.
    try
    {
        call();
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        const std::string kind = e.Is<Managed::System::ArgumentException>() ? "ArgumentException"
            : e.Is<Managed::System::InvalidOperationException>()           ? "InvalidOperationException"
            : e.Is<Managed::System::NullReferenceException>()              ? "NullReferenceException"
                                                                            : "other";
        return kind + ": " + exception->get_Message()->ToUtf8();
    }
    return "none";
}
// Both URLs are set by the test before the player starts, because the script reads them in its
// first step.
std::string gUrl;
std::string gFileUrl;
// A native handler whose wrapper the script let go of; the test keeps a reference to it.
::DownloadHandler* gKeptHandler = nullptr;

// Each handler knows its wrapper, without keeping it alive. Made outside the coroutine, whose frame would keep
// its locals in sight of the collector.
std::string ProbeHandlerWrappers()
{
    Ref<Networking::DownloadHandlerBuffer> download = zorbel::New<Networking::DownloadHandlerBuffer>();
    // A null array is accepted and gives a handler without data, whereas an array of length zero
    // is refused, as the script checks further down.
    Ref<Networking::UploadHandlerRaw> upload = zorbel::New<Networking::UploadHandlerRaw>(Ref<Managed::System::Array<uint8_t>>());
    gKeptHandler = reinterpret_cast<::DownloadHandler*>(download->m_Ptr.value);
    // This reference keeps the native handler alive when its wrapper is finalised, so the test can
    // watch the count fall to 1. The test must release it.
    gKeptHandler->AddRef();
    // Compared before Dispose, since the wrapper gives up its native handler there.
    const bool uploadBound = reinterpret_cast<::UploadHandler*>(upload->m_Ptr.value)->GetWrapper() == upload.Object();
    upload->Dispose();
    // The download wrapper is deliberately not disposed: it is left to the collector, and the test
    // later waits for its finaliser.
    return std::string(gKeptHandler->GetWrapper() == download.Object() ? "download bound " : "download unbound ") +
        (uploadBound ? "upload bound" : "upload unbound");
}

// The script under test. Start adds one journal entry for each finding, and the test compares the
// whole list, so the order of the steps is part of the expectation. Requests and operations are
// kept in fields so that the script can drop each one at a chosen moment by clearing it.
class Fetcher final : public MonoBehaviour {
    ZORBEL_CLASS(Fetcher, MonoBehaviour)
    Ref<Networking::OrvanWebRequest> request;
    Ref<Networking::OrvanWebRequestAsyncOperation> operation;
    Ref<Networking::OrvanWebRequest> post;
    Ref<Networking::OrvanWebRequest> multipart;
    Ref<Networking::OrvanWebRequest> unknownCharset;
    Ref<WWW> legacy;
    // Yields on each operation as scripts do: the web requests, the legacy download, then a scene load.
    zorbel::Enumerator Start()
    {
        {
            // Created first but sent only after the header checks below, because its headers and
            // URL can be changed only until then.
            request = Networking::OrvanWebRequest::Get(String::FromUtf8(gUrl));
            request->SetRequestHeader(String::FromUtf8("X-Probe"), String::FromUtf8("yes"));
            std::string redirects;
            // Each pair is a current URL and a Location value. For "../e" the last segment d goes,
            // then c, which leaves /e without the old query. "?x" keeps the path /c/d, a leading
            // "//" keeps only the scheme, and "/x/./y#f" loses its dot segment but keeps the
            // fragment.
            const std::pair<const char*, const char*> cases[] = {{"https://a.b/c/d?q", "../e"}, {"https://a.b/c/d", "?x"},
                {"https://a.b/c", "http://other/z"}, {"https://a.b/c/d", "//h2/p"}, {"https://a.b/c/d", "/x/./y#f"}};
            for (const auto& [current, location] : cases)
                redirects += Managed::OrvanEngineInternal::WebRequestUtils::RedirectTo(String::FromUtf8(current), String::FromUtf8(location))
                                 ->ToUtf8() + " ";
            gJournal.push_back(redirects);
            std::string initial;
            // Completes what scripts commonly pass: a host without a scheme gets http, also when a
            // port follows it; a path, with or without a leading slash, is resolved against the
            // base URL; a URL that already has a scheme stays as it is.
            for (const char* url : {"127.0.0.1:8080/a", "/b?c", "www.example.com", "file:///tmp/x", "https://h/p", "rel/x"})
                initial += Managed::OrvanEngineInternal::WebRequestUtils::MakeInitialUrl(String::FromUtf8(url),
                    String::FromUtf8("http://localhost/"))->ToUtf8() + " ";
            gJournal.push_back(initial);

            Ref<FormData> fields = zorbel::New<FormData>();
            // The space, the ampersand and the two-byte character must all be escaped. The result
            // is na%20me=a%20b%26%c3%bc, with %20 rather than a plus sign and with lower-case hex
            // digits.
            fields->AddField(String::FromUtf8("na me"), String::FromUtf8("a b&\xc3\xbc"));
            fields->AddField(String::FromUtf8("x"), String::FromUtf8("1"));
            Ref<Managed::System::Array<uint8_t>> encoded = fields->get_data();
            // get_data is already encoded, so DataEncode adds a second layer. Decode takes off
            // just one, which must give back the encoded bytes, not the plain text.
            Ref<Managed::System::Array<uint8_t>> decoded = FormTranscoder::Decode(
                FormTranscoder::DataEncode(fields->get_data()), '%', Managed::System::Array<uint8_t>::New(0));
            // One entry covers four things: the content type, the encoded fields, the
            // quoted-printable form and the round trip. Quoted-printable uses upper-case hex, an
            // underscore for a space and =3F for a question mark.
            gJournal.push_back(fields->GetContentType()->ToUtf8() + " " +
                std::string(reinterpret_cast<const char*>(encoded->Data()), encoded->get_Length()) + " " +
                FormTranscoder::QPEncode(String::FromUtf8("\xc3\xa9 x?"))->ToUtf8() + " " +
                (std::string(reinterpret_cast<const char*>(decoded->Data()), decoded->get_Length()) ==
                        std::string(reinterpret_cast<const char*>(encoded->Data()), encoded->get_Length())
                    ? "roundtrip"
                    : "changed"));
            // Seven bytes, copied without a terminator, that hold two malformed escapes.
            Ref<Managed::System::Array<uint8_t>> odd = Managed::System::Array<uint8_t>::New(7);
            std::memcpy(odd->Data(), "a+b%4g%", 7);
            Ref<Managed::System::Array<uint8_t>> plus = Managed::System::Array<uint8_t>::New(1);
            plus->Data()[0] = '+';
            // The third argument names the byte that stands for a space, here the plus sign. The
            // bad escape %4g turns into one question mark, and the final percent sign stays
            // because no two digits follow it, so the result is "a b?%".
            Ref<Managed::System::Array<uint8_t>> oddDecoded = FormTranscoder::Decode(odd, '%', plus);
            gJournal.push_back(std::string(reinterpret_cast<const char*>(oddDecoded->Data()), oddDecoded->get_Length()));
            Ref<FormData> files = zorbel::New<FormData>();
            files->AddField(String::FromUtf8("field"), String::FromUtf8("v"));
            Ref<Managed::System::Array<uint8_t>> contents = Managed::System::Array<uint8_t>::New(3);
            contents->Data()[0] = 'X';
            contents->Data()[1] = 'Y';
            contents->Data()[2] = 'Z';
            // Adding binary data makes the whole form multipart. The name is not plain ASCII, so
            // it must appear in the part header as an encoded word.
            files->AddBinaryData(String::FromUtf8("f\xc3\xafle"), contents, String::FromUtf8("n.txt"), String::FromUtf8("text/plain"));
            // Cutting gUrl at its last slash leaves the server's base, so ".../start" becomes
            // ".../multi". The other targets are built the same way.
            multipart = Networking::OrvanWebRequest::Post(String::FromUtf8(gUrl.substr(0, gUrl.rfind('/')) + "/multi"), files);
            multipartOperation = multipart->SendWebRequest();
            unknownCharset = Networking::OrvanWebRequest::Get(String::FromUtf8(gUrl.substr(0, gUrl.rfind('/')) + "/klingon"));
            unknownCharsetOperation = unknownCharset->SendWebRequest();
            Ref<FormData> legacyForm = zorbel::New<FormData>();
            legacyForm->AddField(String::FromUtf8("k"), String::FromUtf8("v w"));
            // The legacy object starts its transfer when it is constructed; there is no separate
            // send call.
            legacy = zorbel::New<WWW>(String::FromUtf8(gUrl.substr(0, gUrl.rfind('/')) + "/wwwform"), legacyForm);
            auto formHeaders = legacyForm->get_headers();
            gJournal.push_back("form headers " + std::to_string(formHeaders->get_Count()) + " " +
                formHeaders->get_Item(String::FromUtf8("Content-Type"))->ToUtf8());
            auto headers = zorbel::New<Managed::System::Collections::Generic::Dictionary<Ref<String>, Ref<String>>>();
            headers->Add(String::FromUtf8("X-Extra"), String::FromUtf8("1"));
            headers->Add(String::FromUtf8("Content-Type"), String::FromUtf8("text/x-custom"));
            // The payload is a null array, so this stays a GET although a content type is given.
            // The server echoes the method and both headers, which shows that the script's own
            // Content-Type is kept.
            withHeaders = zorbel::New<WWW>(String::FromUtf8(gUrl.substr(0, gUrl.rfind('/')) + "/headers"),
                Ref<Managed::System::Array<uint8_t>>(), headers);
            // Both refused headers are tried on the request that is sent next, so a refusal must
            // leave it usable.
            gJournal.push_back(Raised([&] { request->SetRequestHeader(String::FromUtf8(""), String::FromUtf8("x")); }));
            gJournal.push_back(Raised([&] { request->SetRequestHeader(String::FromUtf8("Bad Name"), String::FromUtf8("x")); }));
            // Sending locks the request: the attempt to change its URL at the end of this block
            // must raise an exception.
            operation = request->SendWebRequest();
            // A lower-case standard name is that standard method, not a custom one.
            post = zorbel::New<Networking::OrvanWebRequest>(String::FromUtf8(gUrl.substr(0, gUrl.rfind('/')) + "/form"), String::FromUtf8("post"));
            Ref<Managed::System::Array<uint8_t>> bytes = Managed::System::Array<uint8_t>::New(3);
            bytes->Data()[0] = 'a';
            bytes->Data()[1] = '=';
            bytes->Data()[2] = '1';
            post->set_uploadHandler(Ref<Networking::UploadHandler>(zorbel::New<Networking::UploadHandlerRaw>(bytes)));
            postOperation = post->SendWebRequest();
            // A present but empty array is an argument error, unlike the null array in
            // ProbeHandlerWrappers.
            gJournal.push_back(Raised([&] { zorbel::New<Networking::UploadHandlerRaw>(Managed::System::Array<uint8_t>::New(0)); }));
            gJournal.push_back(ProbeHandlerWrappers());
            // Disposed twice, released once; its data is then gone.
            Ref<Networking::DownloadHandlerBuffer> released = zorbel::New<Networking::DownloadHandlerBuffer>();
            released->Dispose();
            released->Dispose();
            gJournal.push_back(Raised([&] { released->get_data(); }));
            // A local file is read at once; an unfinished remote download is not.
            Ref<WWW> local = zorbel::New<WWW>(String::FromUtf8(gFileUrl));
            gJournal.push_back("file " + local->get_text()->ToUtf8());
            local->Dispose();
            Ref<WWW> remote = zorbel::New<WWW>(String::FromUtf8(gUrl));
            // Reading the text too early gives an empty string and logs one error, which the test
            // counts at the end.
            gJournal.push_back("remote [" + remote->get_text()->ToUtf8() + "]");
            remote->Dispose();
            try
            {
                request->set_url(String::FromUtf8("https://localhost/other"));
            }
            catch (const zorbel::ManagedException& e)
            {
                gJournal.push_back(e.Is<Managed::System::InvalidOperationException>() ? "url locked" : "other exception");
            }
        }
        // The block above ends before this first yield, so its locals are destroyed and do not
        // stay in the suspended coroutine frame.
        co_yield Ref<Managed::System::Object>(operation);
        // Taken immediately on resuming, because after the other yields the request could be done
        // even if this one had returned too soon.
        const bool resumedDone = request->get_isDone();
        // These transfers were started earlier and run side by side, so the order of the yields
        // says nothing about which finishes first.
        for (Ref<Networking::OrvanWebRequestAsyncOperation> other : {postOperation, multipartOperation, unknownCharsetOperation})
            co_yield Ref<Managed::System::Object>(other);
        // The legacy object can be yielded itself; it needs no operation object.
        co_yield Ref<Managed::System::Object>(legacy);
        co_yield Ref<Managed::System::Object>(withHeaders);
        gJournal.push_back("headers " + withHeaders->get_text()->ToUtf8());
        withHeaders->Dispose();
        withHeaders = nullptr;
        // Adds an entry only on failure, and one extra entry is enough to break the exact
        // comparison in the test.
        if (!resumedDone || !post->get_isDone() || !multipart->get_isDone() || !unknownCharset->get_isDone() || !legacy->get_isDone())
            gJournal.push_back("resumed before done");
        // A null string means success; it has to be tested before it is converted.
        Ref<String> error = request->get_error();
        // After the redirect the URL read here is the final one, not the one the script set. The
        // last word shows that the operation hands back the same wrapper object, not a new one
        // around the same native request.
        gJournal.push_back(std::to_string(request->get_responseCode()) + " " + request->get_url()->ToUtf8() + " " +
            (error ? error->ToUtf8() : std::string("no error")) + " " + request->get_downloadHandler()->get_text()->ToUtf8() +
            (operation->get_webRequest().Object() == request.Object() ? " same" : " other"));
        // Dispose gives up the native request at once, and clearing the field makes the wrapper
        // collectable. The same pair of steps follows for each request below.
        request->Dispose();
        request = nullptr;
        post->Dispose();
        post = nullptr;
        multipart->Dispose();
        multipart = nullptr;
        // An encoding the player cannot decode: a warning, then UTF-8.
        gJournal.push_back("fallback " + unknownCharset->get_downloadHandler()->get_text()->ToUtf8());
        unknownCharset->Dispose();
        unknownCharset = nullptr;
        gJournal.push_back("legacy form " + legacy->get_text()->ToUtf8());
        legacy->Dispose();
        legacy = nullptr;
        // The script keeps its first operation; shutdown gives it back.
        postOperation = nullptr;
        multipartOperation = nullptr;
        unknownCharsetOperation = nullptr;

        // Scene 0 is already loaded as the first scene, so loading it additively must bring the
        // count to 2, not replace it.
        Ref<AsyncOperation> load = SceneManagement::SceneManager::LoadSceneAsync(0, SceneManagement::LoadSceneMode::Additive);
        co_yield Ref<Managed::System::Object>(load);
        // The last of the 18 entries; the test's frame loop stops when it appears.
        gJournal.push_back("scenes after the load " + std::to_string(SceneManagement::SceneManager::get_sceneCount()));
    }

    Ref<WWW> withHeaders;
    Ref<Networking::OrvanWebRequestAsyncOperation> postOperation;
    Ref<Networking::OrvanWebRequestAsyncOperation> multipartOperation;
    Ref<Networking::OrvanWebRequestAsyncOperation> unknownCharsetOperation;
};

// Describes Fetcher to the managed runtime. Each Ref field of the class is listed here, so a new
// one has to be added in both places.
ZORBEL_CLASS_BEGIN(Fetcher, "WebRequestScriptTests", "Fetcher", WebRequestScriptImage)
    ZORBEL_FIELD(request, zorbel::kPrivate)
    ZORBEL_FIELD(operation, zorbel::kPrivate)
    ZORBEL_FIELD(post, zorbel::kPrivate)
    ZORBEL_FIELD(multipart, zorbel::kPrivate)
    ZORBEL_FIELD(unknownCharset, zorbel::kPrivate)
    ZORBEL_FIELD(legacy, zorbel::kPrivate)
    ZORBEL_FIELD(withHeaders, zorbel::kPrivate)
    ZORBEL_FIELD(postOperation, zorbel::kPrivate)
    ZORBEL_FIELD(multipartOperation, zorbel::kPrivate)
    ZORBEL_FIELD(unknownCharsetOperation, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

void FillWebRequestScriptImage(zorbel::ImageBuilder& b) { b.Add<Fetcher>(); }

}  // namespace WebRequestScripts

namespace
{
TEST(WebRequestCharset, IsReadFromTheContentType)
{
    // The parameter name is matched in any letter case, blanks and either kind of quote are
    // stripped, and the value ends at the next semicolon with its own case kept. A charset without
    // a value gives the same empty answer as none at all.
    const std::pair<const char*, const char*> cases[] = {
        {"text/plain; charset=\"iso-8859-1\"; format=flowed", "iso-8859-1"},
        {"text/html;CHARSET= 'UTF-8' ", "UTF-8"},
        {"text/plain; charset=utf-16le", "utf-16le"},
        {"text/plain", ""},
        {"text/plain; charset", ""},
        {"", ""},
    };
    for (const auto& [type, charset] : cases)
        EXPECT_EQ(Managed::OrvanEngine::Networking::CharsetOfContentType(type), charset) << type;
}

TEST(WebRequestCharset, NamedSetsDecodeAndUnknownNamesAreRefused)
{
    // An absent text means the charset name was refused, which differs from a text that decodes to
    // nothing. The byte strings with embedded zeros are given an explicit length, or they would
    // end at the first zero.
    struct Case
    {
        const char* charset;
        std::string bytes;
        std::optional<std::u16string> text;
    };
    // For utf-16 a byte order mark chooses the order and is removed. Without a mark "unicode"
    // reads low byte first, so 41 00 gives A and the odd byte 42 becomes a replacement character.
    // Bytes that us-ascii lacks turn into a question mark. A name with a conversion suffix is
    // refused even though its base name is known.
    const Case cases[] = {
        {"ISO-8859-1", "h\xe9llo", u"h\u00e9llo"},
        {"windows-1252", "\x80 \x93x\x94", u"\u20ac \u201cx\u201d"},
        {"KOI8-R", "\xc1\xc2", u"\u0430\u0431"},
        {"utf-16", std::string("\xfe\xff\x00\x41\x00\xe9", 6), u"A\u00e9"},
        {"UTF-16", std::string("\xff\xfe\x41\x00", 4), u"A"},
        {"unicode", std::string("\x41\x00\x42", 3), u"A\ufffd"},
        {"utf-16be", std::string("\x00\x41", 2), u"A"},
        {"us-ascii", "a\xe9", u"a?"},
        {"EUC-JP", "a\xff" "b", u"a\ufffd" "b"},
        {"x-klingon", "ok", std::nullopt},
        {"utf-8//TRANSLIT", "ok", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Managed::OrvanEngine::Networking::DecodeText(c.charset, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
            c.text)
            << c.charset;
}

TEST(WebRequestScript, AScriptFetchesARedirectedHttpsResourceAndReadsItsDecodedText)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "boot");
    ASSERT_FALSE(app.empty());
    const std::string roots = folder.WriteFile("roots.pem", orvan::test::Pki().caPem).string();
    // The test CA has to be set twice, here for the TLS module and below for the host's network
    // layer. These settings outlast the player, so they are put back at the end.
    SetTlsSystemRootsPath(roots.c_str());
    // The platform's own trust store, and its live network (the loopback guard stays on).
    host::network::SetTrustRootsPath(roots);
    host::network::SetNetworkMode(host::network::NetworkMode::Live);
    // "héllo wörld" in ISO-8859-1, named in quotes with a parameter after it.
    orvan::test::LoopbackHttpsServer server([](const orvan::test::LoopbackHttpRequest& request) -> std::string {
        // Answers "posted" only if method, body and content type are all right, so an error in the
        // legacy form shows up in the script's journal as "wrong".
        if (request.target == "/wwwform")
            return std::string(request.method == "POST" && request.body == "k=v%20w" &&
                        request.Header("Content-Type") != nullptr && *request.Header("Content-Type") == "application/x-www-form-urlencoded"
                    ? "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nposted"
                    : "HTTP/1.1 400 Bad Request\r\nContent-Length: 5\r\n\r\nwrong");
        if (request.target == "/headers")
        {
            const std::string* extra = request.Header("X-Extra");
            const std::string* type = request.Header("Content-Type");
            // A header that did not arrive is echoed as "-", which makes its absence visible in
            // the journal.
            const std::string body = request.method + " " + (extra != nullptr ? *extra : "-") + " " + (type != nullptr ? *type : "-");
            return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        }
        // The body is UTF-8 under a charset name that no decoder knows: three ASCII bytes and one
        // two-byte character, five in all.
        if (request.target == "/klingon")
            return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=x-klingon\r\nContent-Length: 5\r\n\r\nok \xc3\xbc";
        // A relative Location with a parent step: against /start it becomes /sub/../final and then
        // /final.
        if (request.target == "/start")
            return "HTTP/1.1 302 Found\r\nLocation: sub/../final\r\nContent-Length: 0\r\n\r\n";
        // Every other target gets this body, the redirect's destination included. It is 11 bytes
        // in ISO-8859-1, and both accented letters are invalid as UTF-8, so the journal is right
        // only if the named charset was used.
        const std::string body = "h\xe9llo w\xf6rld";
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=\"iso-8859-1\"; format=flowed\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
    });
    WebRequestScripts::gUrl = server.Url("/start");
    WebRequestScripts::gFileUrl = "file://" + folder.WriteFile("local.txt", "from disk").string();

    orvan::test::LogCapture log;
    // The modules are registered before the runtime is initialised and the engine started, since
    // startup is what brings them up.
    RegisterPhysics2DModule();
    RegisterWebRequestModule();
    RegisterTlsModule();
    RegisterWebRequestBindings();
    EXPECT_NE(GetWebRequestRedirectResolver(), &ResolveRedirectLocation) << "redirects resolve through the scripts' helper";
    InstallPlatformWebConnection();
    InstallWebTransports();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    zorbel::RegisterImage(&WebRequestScripts::WebRequestScriptImage, &WebRequestScripts::FillWebRequestScriptImage);
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    EXPECT_EQ(zorbel::RegisteredTlsInterface(), &GetTlsInterface()) << "engine start hands the TLS table to the runtime";

    // Native web-request records made from here on: every one is given back, the operations' through the
    // finalisers of their wrappers, which the player runs itself.
    orvan::test::AllocationCounter allocations(orvan::test::CountedThreads::AllThreads);
    auto holder = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Fetcher"));
    // The test only adds the component; the script's Start runs in the frames played below.
    ASSERT_TRUE(holder->AddComponent<WebRequestScripts::Fetcher>());
    // Frames until the script reported, for at most 20 s of real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stops at the 18th entry or at the deadline. The short sleep leaves time for the server and
    // the workers, and after a timeout the comparison below shows how far the script got.
    while (WebRequestScripts::gJournal.size() < 18 && std::chrono::steady_clock::now() < end)
    {
        PlayerLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(WebRequestScripts::gJournal,
        (std::vector<std::string>{"https://a.b/e https://a.b/c/d?x http://other/z https://h2/p https://a.b/x/y#f ",
            "http://127.0.0.1:8080/a http://localhost/b?c http://www.example.com file:///tmp/x https://h/p http://localhost/rel/x ",
            "application/x-www-form-urlencoded na%20me=a%20b%26%c3%bc&x=1 =C3=A9_x=3F roundtrip", "a b?%", "form headers 1 application/x-www-form-urlencoded",
            "ArgumentException: Cannot set a request header with a null or empty name",
            "InvalidOperationException: Header name contains invalid characters",
            "ArgumentException: Cannot create a data handler without payload data", "download bound upload bound",
            "NullReferenceException: DownloadHandler has already been destroyed", "file from disk", "remote []", "url locked", "headers GET 1 text/x-custom", "200 " + server.Url("/final") + " no error h\xc3\xa9llo w\xc3\xb6rld same", "fallback ok \xc3\xbc", "legacy form posted", "scenes after the load 2"}))
        << log.ConsoleText();
    const std::vector<orvan::test::LoopbackHttpRequest> seen = server.Requests();
    // Only a lower bound, because the remote download that was disposed early may or may not have
    // reached the server. The checks below therefore pick requests by header or target, not by
    // position.
    ASSERT_GE(seen.size(), 2u);
    size_t probes = 0;
    // Only the redirected request carries this header, so the two matches are its hops to /start
    // and /final.
    for (const orvan::test::LoopbackHttpRequest& request : seen)
        probes += request.Header("X-Probe") != nullptr && *request.Header("X-Probe") == "yes" ? 1 : 0;
    EXPECT_EQ(probes, 2u) << "the header goes with the request and its redirect";
    size_t forms = 0;
    for (const orvan::test::LoopbackHttpRequest& request : seen)
        if (request.target == "/form")
        {
            ++forms;
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.body, "a=1");
        }
    EXPECT_EQ(forms, 1u);
    size_t multiparts = 0;
    for (const orvan::test::LoopbackHttpRequest& request : seen)
        if (request.target == "/multi")
        {
            ++multiparts;
            const std::string* type = request.Header("Content-Type");
            ASSERT_NE(type, nullptr);
            const std::string prefix = "multipart/form-data; boundary=\"";
            ASSERT_EQ(type->rfind(prefix, 0), 0u) << *type;
            // The boundary is 40 characters long and followed by the closing quote, which explains
            // the 41 in the size check. It is read from the header because it is not known
            // beforehand.
            const std::string boundary = type->substr(prefix.size(), 40);
            EXPECT_EQ(type->size(), prefix.size() + 41);
            for (const char c : boundary)
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << boundary;
            // Compared byte by byte: each part begins with the boundary after two dashes, the last
            // line ends with two more, and the file's field name is an encoded word in upper-case
            // hex.
            EXPECT_EQ(request.body, "--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                "Content-disposition: form-data; name=\"field\"\r\n\r\nv\r\n--" + boundary +
                "\r\nContent-Type: text/plain\r\nContent-disposition: form-data; name=\"=?utf-8?Q?f=C3=AFle?=\"; filename=\"n.txt\"\r\n\r\n"
                "XYZ\r\n--" + boundary + "--\r\n");
        }
    EXPECT_EQ(multiparts, 1u);
    EXPECT_EQ(seen.back().method, "GET");

    // Wrappers the script dropped are free once their operations completed; the player runs their finalisers
    // in a frame after a collection (a conservative collection may see a stale address once, so up to three).
    // The handler whose wrapper was dropped shows it: its weak handle lets the wrapper go, and the wrapper's
    // finaliser drops its reference, leaving the test's. The operation the script keeps is given back at
    // shutdown.
    for (int frame = 0; frame < 10; ++frame)
        PlayerLoop();
    // Taken after ten further frames, so that work still ending with the transfers does not count
    // as memory the collection gave back.
    const int liveBeforeCollection = allocations.LiveBlocks(kMemWebRequest);
    // A count of 1 means only the test's own reference is left, so the wrapper's finaliser has run
    // and no further attempt is needed.
    for (int attempt = 0; attempt < 3 && WebRequestScripts::gKeptHandler->GetReferenceCount() != 1; ++attempt)
    {
        // A collection only finds the dead wrappers; their finalisers run in the frame that
        // follows, so the two calls belong together.
        zorbel::Collect();
        PlayerLoop();
    }
    // The native handler must not keep the address of a wrapper that has been collected.
    EXPECT_EQ(WebRequestScripts::gKeptHandler->GetWrapper(), nullptr);
    EXPECT_EQ(WebRequestScripts::gKeptHandler->GetReferenceCount(), 1u);
    EXPECT_LT(allocations.LiveBlocks(kMemWebRequest), liveBeforeCollection) << "the dropped operations are given back";
    // Given back before shutdown, because the block count afterwards allows for one remaining
    // block and no more.
    WebRequestScripts::gKeptHandler->Release();
    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(allocations.LiveBlocks(kMemWebRequest), 1) << "only the manager's request list is left";
    PlayerCleanupRuntime();
    // These settings are not tied to the player, so the usual roots and the canned network mode
    // are restored for the tests that run after this one.
    SetTlsSystemRootsPath("/etc/ssl/certs/ca-certificates.crt");
    host::network::SetTrustRootsPath("/etc/ssl/certs/ca-certificates.crt");
    host::network::SetNetworkMode(host::network::NetworkMode::Canned);
    SetWebRequestTransportFactory(nullptr);
    size_t notCompleted = 0;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
    {
        // The script caused this error on purpose by reading an unfinished download. It is counted
        // and skipped, while any other error, assertion or exception in the log fails the test.
        if (entry.message.rfind("You are trying to load data from a www stream which has not completed the download yet.", 0) == 0)
        {
            ++notCompleted;
            continue;
        }
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
    }
    // Exactly one: neither the local file nor the finished legacy downloads may log it when their
    // text is read.
    EXPECT_EQ(notCompleted, 1u);
    // The fallback to UTF-8 must not be silent: the script gets its text, and the log names the
    // charset that was refused.
    EXPECT_TRUE(log.HasMessage("Unsupported encoding 'x-klingon' in the content type: 'x-klingon' is not a supported encoding name. "
                               "Decoding the download as UTF-8 instead."));
}
}  // namespace
