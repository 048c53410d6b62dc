// Web requests in a whole player run on the boot sample data: the module starts the manager, a
// request follows a redirect through the player loop (its URL resolved by the loop's main-thread
// jobs, every hop on a worker), and the shutdown aborts a request that still runs.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
// The caller owns the returned request and must release it. The download handler belongs to the
// request alone, since the local reference is dropped after it is set.
OrvanWebRequest* NewGet(const char* url)
{
    OrvanWebRequest* request = OrvanWebRequest::Create();
    request->SetUrl(url);
    DownloadHandlerBuffer* download = CreateDownloadHandlerBuffer();
    request->SetDownloadHandler(download);
    download->Release();
    return request;
}

TEST(WebRequestPlayer, ARedirectIsFollowedThroughThePlayerLoopAndShutdownAbortsWhatStillRuns)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "boot");
    ASSERT_FALSE(app.empty());

    orvan::test::ScriptedWebTransportFactory transports;
    transports.asynchronous = true;
    // Replies are used up in this order, one for each hop: the first request takes the 302 and the
    // 200, the second takes the one that holds. Another request in between would shift them.
    transports.Respond(302, {{"Location", "/data.txt"}});
    transports.Respond(200, {{"Content-Length", "11"}}, "hello world");
    orvan::test::ScriptedResponse hold;
    hold.hold = true;
    transports.RespondWith(hold);
    // The factory is a local object behind a global pointer, so it is unregistered at the end,
    // after the last request is released.
    SetWebRequestTransportFactory(&transports);

    orvan::test::LogCapture log;
    // The boot data holds the 2D physics settings; the player registers that module too.
    RegisterPhysics2DModule();
    // The test never initialises the manager itself, so the IsInitialized check after the first
    // scene shows that the registered module did it.
    RegisterWebRequestModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    EXPECT_TRUE(GetWebRequestManager().IsInitialized());

    OrvanWebRequest* request = NewGet("http://127.0.0.1:8080/start");
    ASSERT_EQ(request->Begin(), 0);
    // The frame limit turns a request that hangs into a failed assertion instead of an endless
    // loop.
    for (int frame = 0; frame < 10000 && !request->IsDone(); ++frame)
        PlayerLoop();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    const DownloadHandler* body = request->GetDownloadHandler();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body->GetData()), body->GetDataLength()), "hello world");
    ASSERT_EQ(request->GetResponseCount(), 2u);
    EXPECT_EQ(request->GetResponse(0).GetStatusCode(), 302u);
    EXPECT_EQ(request->GetResponse(1).GetStatusCode(), 200u);
    const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
    ASSERT_EQ(hops.size(), 2u);
    // The Location value starts with a slash, so it replaces the whole path while scheme, host and
    // port come from the first URL.
    EXPECT_EQ(hops[1].url, "http://127.0.0.1:8080/data.txt");
    for (const orvan::test::RecordedHop& hop : hops)
        EXPECT_FALSE(pthread_equal(hop.thread, GetMainThreadID()));
    request->Release();

    OrvanWebRequest* running = NewGet("http://127.0.0.1:8080/slow");
    ASSERT_EQ(running->Begin(), 0);
    // Two hops are already recorded, so the third means the held request has reached its transport
    // and shutdown meets a transfer in progress.
    while (transports.Hops().size() < 3)
        PlayerLoop();
    ASSERT_TRUE(PlayerCleanup(true));
    // The test still holds its reference, so the state and error can be read after the manager has
    // shut down.
    EXPECT_TRUE(running->IsDone());
    EXPECT_EQ(running->GetError(), static_cast<uint64_t>(kWebErrorAborted));
    EXPECT_FALSE(GetWebRequestManager().IsInitialized());
    PlayerCleanupRuntime();
    running->Release();
    SetWebRequestTransportFactory(nullptr);
    // Aborting a running request at shutdown is normal and must not be logged as an error.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}
