/*
 * Steps the behaviour and delayed-call managers by hand from a clock that each Frame call
 * advances. Both managers see the new frame time, since the clock moves before any update runs.
 */
#include "Tests/Support/Objects/MiniPlayer.h"

#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

MiniPlayer::MiniPlayer()
{
    EnsureGameObjectSystemStarted();
    SetGameClock(&m_Time);
    // Objects can be created only once the object system has started, hence the order here.
    m_DelayedCalls = CreateObject<DelayedCallManager>();
    SetGlobalManager(kDelayedCallManagerIndex, m_DelayedCalls);
}

MiniPlayer::~MiniPlayer()
{
    // Deleted while the clock is still installed, so calls run during teardown can still read the
    // time.
    DeleteObject(m_DelayedCalls);
    SetGlobalManager(kDelayedCallManagerIndex, nullptr);
    SetGameClock(nullptr);
}

void MiniPlayer::Frame(double frameDelta)
{
    ++m_Time.frameCount;
    m_Time.frameTime += frameDelta;
    m_DelayedCalls->Update(kRunStartupFrame);

    // Runs as many steps as fit: from zero, a 0.05 second frame with fixedDelta 0.02 steps to 0.02
    // and 0.04, and the rest carries over. fixedDelta must be positive or the loop would not end.
    while (m_Time.fixedTime + fixedDelta <= m_Time.frameTime)
    {
        m_Time.fixedTime += fixedDelta;
        // While set, the clock reports fixed time as the current time.
        m_Time.inFixedStep = true;
        GetFixedBehaviourManager().Update();
        m_DelayedCalls->Update(kRunFixedFrameRate);
        m_Time.inFixedStep = false;
    }

    GetBehaviourManager().Update();
    m_DelayedCalls->Update(kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    m_DelayedCalls->Update(kRunDynamicFrameRate);
    m_DelayedCalls->Update(kEndOfFrame);
    m_DelayedCalls->Update(kAfterLoadingCompleted);
}

void MiniPlayer::Frames(int count, double frameDelta)
{
    for (int i = 0; i < count; ++i)
        Frame(frameDelta);
}
