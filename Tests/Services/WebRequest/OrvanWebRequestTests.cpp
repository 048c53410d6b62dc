/*
 * Runs whole web requests without a network: a scripted factory supplies the transports, which
 * replay the queued responses in order and record a hop for each attempt. Tests of the
 * WebRequestCore fixture run twice, with a synchronous and an asynchronous transport, and must end
 * the same way in both. The main thread starts a request and then keeps executing the jobs posted
 * back to it until the awaited condition holds. The factory, the redirect resolver and the request
 * manager are shared by the whole process, so a test that swaps one has to put it back. The last
 * two tests need no transport and check the setters and the redirect resolution directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <string>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Services/WebRequest/WebRequestUtils.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using orvan::test::RecordedHop;
using orvan::test::ScriptedResponse;

// The fixture owns one reference to each request in its list and drops them in TearDown, so a test
// that releases a listed request itself must take it off the list first.
class WebRequestCore : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        transports.asynchronous = GetParam();
        // Installed before a test can create a request, so that its transports come from the
        // script.
        SetWebRequestTransportFactory(&transports);
        GetWebRequestManager().Initialize();
    }
    void TearDown() override
    {
        // Releasing comes first because the wait below can only end once the fixture has given up
        // its references.
        for (OrvanWebRequest* request : requests)
            request->Release();
        // The last reference may drop on a worker: wait until it has destroyed its transport too.
        DrainUntil([this] { return GetWebRequestManager().GetLiveRequestCount() == 0 && transports.destroyed.load() == transports.created.load(); });
        // The installed pointer refers to a member of this fixture, so it is cleared before that
        // member is destroyed, and only after the last transport is gone.
        SetWebRequestTransportFactory(nullptr);
    }

    // The main thread's share: the jobs the request posts back, until the condition holds.
    template<class Condition>
    void DrainUntil(Condition condition)
    {
        // There is no time limit, so the condition must be one that the workers or the posted jobs
        // will surely make true.
        while (!condition())
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            sched_yield();
        }
        // One more pass picks up jobs posted after the previous pass but before the condition was
        // seen to hold. It also runs when the condition was true from the start.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    // Builds an unsent request with a buffering download handler, and with an upload handler only
    // if a body is given. The fixture keeps the reference from Create, so callers must not release
    // the result unless they also remove it from the list.
    OrvanWebRequest* NewRequest(const char* url, uint32_t method = kWebRequestMethodGet, const char* body = nullptr)
    {
        OrvanWebRequest* request = OrvanWebRequest::Create();
        requests.push_back(request);
        EXPECT_EQ(request->SetUrl(url), 0);
        EXPECT_EQ(request->SetMethod(method), 0);
        DownloadHandlerBuffer* download = CreateDownloadHandlerBuffer();
        request->SetDownloadHandler(download);
        // Gives up only the local reference; tests go on reading the handler through the request.
        download->Release();
        if (body != nullptr)
        {
            // The length stops before the terminating NUL, so "payload" is sent as 7 bytes.
            UploadHandlerRaw* upload = CreateUploadHandlerRaw(body, std::char_traits<char>::length(body));
            request->SetUploadHandler(upload);
            upload->Release();
        }
        return request;
    }

    void Run(OrvanWebRequest* request)
    {
        // If Begin fails, the assertion leaves this function before the wait, which would
        // otherwise never end. It does not leave the calling test.
        ASSERT_EQ(request->Begin(), 0);
        DrainUntil([request] { return request->IsDone(); });
    }

    static std::string Body(OrvanWebRequest* request)
    {
        const DownloadHandler* handler = request->GetDownloadHandler();
        // Built from the reported length, so the data needs no terminator.
        return std::string(reinterpret_cast<const char*>(handler->GetData()), handler->GetDataLength());
    }

    // Declared first and therefore destroyed last: the job system outlives the factory and the
    // request list.
    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    std::vector<OrvanWebRequest*> requests;
};

// The redirect resolution is one of the short main-thread jobs: it records where it ran.
std::atomic<bool> gResolvedOnMainThread{false};
// Atomic because a resolver called from the wrong thread must still be counted and reported
// properly.
std::atomic<int> gResolutions{0};
// Wraps the real resolution and notes the call in the globals, since a plain function has no test
// object to write to.
bool RecordingResolver(const core::string& current, const core::string& location, core::string& resolved, core::string& failure)
{
    ++gResolutions;
    gResolvedOnMainThread.store(IsMainThread());
    return ResolveRedirectLocation(current, location, resolved, failure);
}

TEST_P(WebRequestCore, FoundRedirectIsFollowedWithGetOffTheMainThread)
{
    SetWebRequestRedirectResolver(&RecordingResolver);
    // The test runs once per transport kind in the same process, so the count of the earlier run
    // has to be cleared.
    gResolutions = 0;
    transports.Respond(302, {{"Location", "/next?x=1"}});
    transports.Respond(200, {{"Content-Length", "5"}}, "hello");
    OrvanWebRequest* request = NewRequest("http://127.0.0.1:8080/dir/start", kWebRequestMethodPost, "payload");
    Run(request);

    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetError(), 0u);
    EXPECT_EQ(Body(request), "hello");
    ASSERT_EQ(request->GetResponseCount(), 2u);
    EXPECT_EQ(request->GetResponse(0).GetStatusCode(), 302u);
    EXPECT_EQ(request->GetResponse(1).GetStatusCode(), 200u);
    EXPECT_EQ(request->GetResponseCode(), 200u);
    EXPECT_EQ(request->GetUrl().view(), "http://127.0.0.1:8080/next?x=1");

    const std::vector<RecordedHop> hops = transports.Hops();
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_EQ(hops[0].transportKind, "platform");
    EXPECT_EQ(hops[0].method, kWebRequestMethodPost);
    EXPECT_TRUE(hops[0].hasBody);
    EXPECT_EQ(hops[0].body, "payload");
    EXPECT_EQ(hops[1].url, "http://127.0.0.1:8080/next?x=1");
    EXPECT_EQ(hops[1].method, kWebRequestMethodGet);
    EXPECT_FALSE(hops[1].hasBody);
    for (const RecordedHop& hop : hops)
        EXPECT_FALSE(pthread_equal(hop.thread, GetMainThreadID())) << "request work ran on the main thread";
    // Both hops went through a single transport: a redirect reuses it.
    EXPECT_EQ(transports.created.load(), 1);
    EXPECT_EQ(gResolutions.load(), 1);
    // Resolving the location is the one step expected on the main thread, while both hops above
    // ran elsewhere.
    EXPECT_TRUE(gResolvedOnMainThread.load());
    // The resolver is process-wide, so it is taken out again before the next test.
    SetWebRequestRedirectResolver(nullptr);
}

TEST_P(WebRequestCore, AFailedRedirectResolutionIsLoggedAndTheEmptyUrlFails)
{
    // Returns false without touching the resolved URL, which leaves only the failure text to
    // report.
    SetWebRequestRedirectResolver([](const core::string&, const core::string&, core::string&, core::string& failure) {
        failure = "no scripting domain";
        return false;
    });
    transports.Respond(302, {{"Location", "/b"}});
    transports.Respond(200);
    OrvanWebRequest* request = NewRequest("http://127.0.0.1/a");
    orvan::test::LogCapture log;
    Run(request);
    SetWebRequestRedirectResolver(nullptr);
    EXPECT_TRUE(log.HasMessage("OrvanWebRequest redirect failed: no scripting domain"));
    EXPECT_EQ(request->GetUrl().view(), "");
    EXPECT_EQ(request->GetError(), static_cast<uint64_t>(kWebErrorMalformattedUrl));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    // The failed resolution does not end the request by itself: a second hop is still made with
    // the empty URL, and the request then ends with the malformed URL error.
    EXPECT_EQ(transports.Hops().size(), 2u);
}

TEST_P(WebRequestCore, SeeOtherWithoutADownloadHandlerWarnsAndContinues)
{
    transports.Respond(303, {{"Location", "http://127.0.0.1/result"}});
    transports.Respond(200);
    // Created by hand because NewRequest would attach a download handler, and the warning depends
    // on there being none.
    OrvanWebRequest* request = OrvanWebRequest::Create();
    requests.push_back(request);
    request->SetUrl("http://127.0.0.1/form");
    request->SetMethod(kWebRequestMethodPost);
    orvan::test::LogCapture log;
    Run(request);
    EXPECT_TRUE(log.HasMessage("Redirect to http://127.0.0.1/result expects a GET, but DownloadHandler is not set"));
    EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(transports.Hops().back().method, kWebRequestMethodGet);
}

TEST_P(WebRequestCore, RedirectStatusesDecideMethodAndBody)
{
    // Each row starts as a PUT with a body. 301 and 308 keep the method but drop the body, 302 and
    // 303 switch to GET, and only 307 repeats both.
    const struct
    {
        uint64_t status;
        uint32_t secondMethod;
        bool secondHasBody;
    } cases[] = {
        {301, kWebRequestMethodPut, false},
        {302, kWebRequestMethodGet, false},
        {303, kWebRequestMethodGet, false},
        {307, kWebRequestMethodPut, true},
        {308, kWebRequestMethodPut, false},
    };
    for (const auto& c : cases)
    {
        // A factory per row starts with an empty script and an empty hop list, so hops[1] is the
        // second hop of this row.
        orvan::test::ScriptedWebTransportFactory local;
        local.asynchronous = GetParam();
        SetWebRequestTransportFactory(&local);
        local.Respond(c.status, {{"Location", "http://127.0.0.1/b"}});
        local.Respond(200);
        OrvanWebRequest* request = NewRequest("http://127.0.0.1/a", kWebRequestMethodPut, "body");
        Run(request);
        const std::vector<RecordedHop> hops = local.Hops();
        ASSERT_EQ(hops.size(), 2u) << c.status;
        EXPECT_EQ(hops[1].method, c.secondMethod) << c.status;
        EXPECT_EQ(hops[1].hasBody, c.secondHasBody) << c.status;
        EXPECT_EQ(hops[1].body, c.secondHasBody ? "body" : "") << c.status;
        EXPECT_EQ(request->GetState(), kWebRequestDone) << c.status;
        // Taken off the list before the release, or TearDown would release it a second time.
        requests.pop_back();
        request->Release();
        // The local factory dies at the end of the row, so its one transport must be destroyed
        // before that.
        DrainUntil([&local] { return local.destroyed.load() == 1; });
    }
    // The last local factory is gone, so the fixture's own is installed again.
    SetWebRequestTransportFactory(&transports);
}

TEST_P(WebRequestCore, RedirectWithoutLocationFailsButAMultipleChoicesPageIsFinal)
{
    transports.Respond(301);
    OrvanWebRequest* moved = NewRequest("http://127.0.0.1/a");
    Run(moved);
    EXPECT_EQ(moved->GetError(), static_cast<uint64_t>(kWebErrorInvalidRedirect));
    EXPECT_EQ(moved->GetState(), kWebRequestNetworkError);
    EXPECT_TRUE(moved->GetDownloadHandler()->IsAborted());

    // A 300 without a Location is an ordinary answer with a page to show, whereas the 301 above
    // has nowhere to go and fails.
    transports.Respond(300, {}, "choices");
    OrvanWebRequest* choices = NewRequest("http://127.0.0.1/a");
    Run(choices);
    EXPECT_EQ(choices->GetError(), 0u);
    EXPECT_EQ(choices->GetState(), kWebRequestDone);
    EXPECT_EQ(choices->GetResponseCode(), 300u);
    EXPECT_EQ(choices->GetResponseCount(), 1u);
}

TEST_P(WebRequestCore, TheThirtyThirdRedirectExceedsTheLimit)
{
    // More answers than needed: if the script ran dry, the request would end with a refused
    // connection and hide the limit error.
    for (int i = 0; i < 40; ++i)
        transports.Respond(302, {{"Location", "/again"}});
    OrvanWebRequest* request = NewRequest("http://127.0.0.1/a");
    Run(request);
    EXPECT_EQ(request->GetError(), static_cast<uint64_t>(kWebErrorTooManyRedirects));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    // The answer that breaks the limit still counts: 32 redirects are followed, and the 33rd is
    // received and counted before the request fails.
    EXPECT_EQ(request->GetResponseCount(), 33u);
    EXPECT_EQ(request->GetRedirectCount(), 33u);
}

TEST_P(WebRequestCore, HttpErrorAndRefusedConnection)
{
    transports.Respond(404, {}, "missing");
    OrvanWebRequest* missing = NewRequest("http://127.0.0.1/a");
    Run(missing);
    // An answer from the server, even a 404, ends as an HTTP error and keeps its status code.
    // Without an answer the result is a network error with response code 0.
    EXPECT_EQ(missing->GetState(), kWebRequestHttpError);
    EXPECT_TRUE(missing->IsHttpError());
    EXPECT_EQ(missing->GetError(), static_cast<uint64_t>(kWebErrorGenericHttpError));
    EXPECT_EQ(missing->GetResponseCode(), 404u);

    OrvanWebRequest* refused = NewRequest("http://127.0.0.1:1/a");    // nothing scripted: connection refused
    Run(refused);
    EXPECT_EQ(refused->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(refused->GetError(), static_cast<uint64_t>(kWebErrorCannotConnectToHost));
    EXPECT_EQ(refused->GetResponseCode(), 0u);
}

TEST_P(WebRequestCore, AbortBeforeSendingMakesTheSendFail)
{
    OrvanWebRequest* native = NewRequest("http://127.0.0.1/a");
    native->Abort();
    EXPECT_TRUE(native->GetDownloadHandler()->IsAborted());
    // The earlier abort is reported by Begin itself, so there is nothing to wait for.
    EXPECT_EQ(native->Begin(), kWebErrorAborted);
    EXPECT_EQ(native->GetState(), kWebRequestNetworkError);

    OrvanWebRequest* managed = NewRequest("http://127.0.0.1/a");
    managed->Abort();
    // A non-null start value proves that the call writes the null itself: an aborted request gives
    // no operation and no exception text, unlike a second send.
    const char* exception = "untouched";
    EXPECT_EQ(managed->SendWithAsyncOperation(&exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(managed->GetState(), kWebRequestNetworkError);
    // Neither request got as far as a transport.
    EXPECT_TRUE(transports.Hops().empty());
}

TEST_P(WebRequestCore, AbortDuringTheTransferEndsWithAborted)
{
    ScriptedResponse hold;
    // The held response does not finish on its own, so only the abort can end the request.
    hold.hold = true;
    transports.RespondWith(hold);
    OrvanWebRequest* request = NewRequest("http://127.0.0.1/a");
    ASSERT_EQ(request->Begin(), 0);
    // Waits for the recorded hop; an earlier abort would test the case before sending instead.
    DrainUntil([this] { return transports.Hops().size() == 1; });
    // A synchronous transport is inside Perform now; an asynchronous one returned from it.
    request->Abort();
    // A repeated abort must change nothing.
    request->Abort();
    DrainUntil([request] { return request->IsDone(); });
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), static_cast<uint64_t>(kWebErrorAborted));
    EXPECT_TRUE(request->GetDownloadHandler()->IsAborted());
}

TEST_P(WebRequestCore, AnAbortDuringPerformStillWaitsForTheTransportsReport)
{
    ScriptedResponse response;
    // The abort comes from within Perform, while the transport has yet to report its result.
    response.abortInPerform = true;
    transports.RespondWith(response);
    OrvanWebRequest* request = NewRequest("http://127.0.0.1/a");
    Run(request);
    EXPECT_EQ(request->GetError(), static_cast<uint64_t>(kWebErrorAborted));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    ASSERT_NE(transports.last.load(), nullptr);
    EXPECT_EQ(transports.last.load()->cleanups.load(), 1);
    // Cleanup happens exactly once and not before the report, because the transport is still in
    // use until then.
    EXPECT_EQ(transports.last.load()->cleanupsBeforeReport.load(), 0);
}

TEST_P(WebRequestCore, ShutdownAbortsLiveRequests)
{
    ScriptedResponse hold;
    hold.hold = true;
    transports.RespondWith(hold);
    OrvanWebRequest* request = NewRequest("http://127.0.0.1/a");
    // Never sent, to show that the shutdown leaves such a request alone: it keeps error 0 and its
    // created state.
    OrvanWebRequest* unsent = NewRequest("http://127.0.0.1/b");
    ASSERT_EQ(request->Begin(), 0);
    DrainUntil([this] { return transports.Hops().size() == 1; });
    GetWebRequestManager().Shutdown();
    // The shutdown waited for the aborted steps: nothing is left running when the job system stops.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetError(), static_cast<uint64_t>(kWebErrorAborted));
    EXPECT_EQ(unsent->GetError(), 0u);
    EXPECT_EQ(unsent->GetState(), kWebRequestCreated);

    orvan::test::LogCapture log;
    // Creating a request after the shutdown logs a message but still returns an object, which is
    // released here because it is not on the fixture's list.
    OrvanWebRequest* late = OrvanWebRequest::Create();
    EXPECT_TRUE(log.HasMessage(kWebRequestNotInitializedMessage));
    late->Release();
    // TearDown still asks the manager for its live count, so it is initialised again.
    GetWebRequestManager().Initialize();
}

TEST_P(WebRequestCore, EngineHeadersAndContentTypeDefault)
{
    transports.Respond(200);
    transports.Respond(200);
    OrvanWebRequest* plain = NewRequest("http://127.0.0.1/a", kWebRequestMethodPost, "x");
    OrvanWebRequest* typed = NewRequest("http://127.0.0.1/a", kWebRequestMethodPost, "x");
    ASSERT_EQ(typed->SetRequestHeader("Content-Type", "text/json", true), 0);
    // The refusal concerns this one header only: the request stays usable and later carries the
    // engine's own version text.
    EXPECT_EQ(typed->SetRequestHeader("X-Orvan-Version", "forged", true), kWebErrorCannotOverrideSystemHeaders);
    Run(plain);
    Run(typed);
    ASSERT_NE(plain->GetRequestHeaders().Find("Content-Type"), nullptr);
    // The default fills in only a missing type; the one set by the caller survives on the other
    // request.
    EXPECT_EQ(plain->GetRequestHeaders().Find("Content-Type")->view(), "application/octet-stream");
    EXPECT_EQ(typed->GetRequestHeaders().Find("content-type")->view(), "text/json");
    ASSERT_NE(typed->GetRequestHeaders().Find("X-Orvan-Version"), nullptr);
    EXPECT_EQ(typed->GetRequestHeaders().Find("X-Orvan-Version")->view(), kEngineVersionText);
}

TEST_P(WebRequestCore, SentRequestRefusesChangesAndASecondSend)
{
    transports.Respond(200);
    OrvanWebRequest* request = NewRequest("http://127.0.0.1/a");
    Run(request);
    // Being finished does not make a request editable again: from here on each setter tried
    // answers with the same error.
    EXPECT_EQ(request->SetUrl("http://127.0.0.1/b"), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetMethod(kWebRequestMethodPost), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRequestHeader("X-A", "1", true), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetDownloadHandler(nullptr), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent);
    const char* exception = nullptr;
    EXPECT_EQ(request->SendWithAsyncOperation(&exception), nullptr);
    // Begin reports a second send through its return code, this call through a null result and the
    // exception text.
    EXPECT_STREQ(exception, kWebRequestAlreadySentMessage);
    EXPECT_EQ(request->GetUrl().view(), "http://127.0.0.1/a");
}

TEST_P(WebRequestCore, AsyncOperationCompletesOnTheMainThread)
{
    transports.Respond(200, {}, "abc");
    // Built without NewRequest, so the operation has to complete without a download handler as
    // well.
    OrvanWebRequest* request = OrvanWebRequest::Create();
    requests.push_back(request);
    request->SetUrl("http://127.0.0.1/a");
    EXPECT_EQ(request->GetDownloadProgress(), 0.0f);
    const char* exception = nullptr;
    OrvanWebRequestAsyncOperation* operation = request->SendWithAsyncOperation(&exception);
    ASSERT_NE(operation, nullptr);
    // Waits for the count too: being done is not enough while another holder still has its
    // reference. At 1 only the test's own reference is left.
    DrainUntil([operation] { return operation->IsDone() && operation->GetReferenceCount() == 1; });
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetDownloadProgress(), 1.0f);
    // The finished operation has let go of its request, although the request itself is still alive
    // in the fixture's list.
    EXPECT_EQ(operation->GetRequest(), nullptr);
    operation->Release();
}

TEST_P(WebRequestCore, LocalUrlsTakeTheFileTransport)
{
    // The scheme and "localhost" match in any case. The host is compared as a whole, so
    // "localhost.example" goes to the platform transport, as does a path that begins with a second
    // pair of slashes.
    const struct
    {
        const char* url;
        const char* kind;
    } cases[] = {
        {"file:///tmp/x", "file"}, {"FILE:///tmp/x", "file"}, {"file://localhost/x", "file"}, {"file://LocalHost/x", "file"},
        {"file://127.0.0.1/x", "file"}, {"file:////share/x", "platform"}, {"file://otherhost/x", "platform"},
        {"file://localhost.example/x", "platform"}, {"http://127.0.0.1/x", "platform"},
    };
    for (const auto& c : cases)
    {
        transports.Respond(200);
        Run(NewRequest(c.url));
        // The factory is shared by all rows, so the newest hop is the one that belongs to this
        // row.
        EXPECT_EQ(transports.Hops().back().transportKind, c.kind) << c.url;
    }
}

// The names take the place of the bare index in the test names, so a failure shows which transport
// kind was running.
INSTANTIATE_TEST_SUITE_P(Transports, WebRequestCore, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Asynchronous" : "Synchronous"; });

TEST(WebRequestSetters, FirstErrorWinsAndUnsafeUrlsOrMethodsAreRefused)
{
    // No fixture here, so the manager has to be initialised before Create.
    GetWebRequestManager().Initialize();
    OrvanWebRequest* request = OrvanWebRequest::Create();
    // SetError returns the error in force. The 1 gives way to 14, but after that neither 17 nor 0
    // replaces it.
    EXPECT_EQ(request->SetError(1), 1u);
    EXPECT_EQ(request->SetError(14), 14u);
    EXPECT_EQ(request->SetError(17), 14u);
    EXPECT_EQ(request->SetError(0), 14u);
    EXPECT_EQ(request->GetError(), 14u);
    // Too large a limit is refused with an error, while a negative one is accepted.
    EXPECT_EQ(request->SetRedirectLimit(129), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(request->SetRedirectLimit(-5), 0);
    // A method or URL with spaces or line breaks could add text of its own to the request line and
    // headers, so both setters refuse it.
    EXPECT_EQ(request->SetCustomMethod("GET /x HTTP/1.1\r\n"), kWebErrorInvalidMethod);
    EXPECT_EQ(request->SetCustomMethod("PATCH"), 0);
    EXPECT_EQ(request->SetUrl("http://127.0.0.1/a HTTP/1.1\r\nHost: evil"), kWebErrorMalformattedUrl);
    EXPECT_EQ(request->SetUrl("http://127.0.0.1/\n"), kWebErrorMalformattedUrl);
    // The refused URLs were not stored, not even in part.
    EXPECT_EQ(request->GetUrl().view(), "");
    EXPECT_EQ(request->GetMethod(), kWebRequestMethodCustom);
    request->Release();
}

TEST(RedirectLocation, ResolvesAgainstTheCurrentUrl)
{
    // "//localhost/d" takes over only the scheme, so port 81 is dropped. "g" replaces what follows
    // the last slash, turning /a/b?q into /a/g, and gets a slash of its own when the base has no
    // path. "?z" keeps the path and replaces just the query.
    const struct
    {
        const char* base;
        const char* location;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:81/a/b?q", "https://127.0.0.1/c", "https://127.0.0.1/c"},
        {"http://127.0.0.1:81/a/b?q", "//localhost/d", "http://localhost/d"},
        {"http://127.0.0.1:81/a/b?q", "/e?f", "http://127.0.0.1:81/e?f"},
        {"http://127.0.0.1:81/a/b?q", "g", "http://127.0.0.1:81/a/g"},
        {"http://127.0.0.1:81", "g", "http://127.0.0.1:81/g"},
        {"http://127.0.0.1:81/a/b?q", "?z", "http://127.0.0.1:81/a/b?z"},
    };
    for (const auto& c : cases)
    {
        core::string resolved, failure;
        ASSERT_TRUE(ResolveRedirectLocation(core::string(c.base), core::string(c.location), resolved, failure)) << c.location;
        EXPECT_EQ(resolved.view(), c.expected) << c.location;
    }
    core::string resolved, failure;
    // Without a scheme in the base there is nothing to resolve against, and the call returns
    // false.
    EXPECT_FALSE(ResolveRedirectLocation(core::string("no-scheme"), core::string("x"), resolved, failure));
}
}
