/*
 * Advances the splash by polling: each Update compares the clock with the start and length of the
 * current step and, once that has run out, moves to the next logo, to the fade or to the end. The
 * logo timer also times the fade. The first unpaused Update starts the machine through Begin,
 * which reads the content and selects the first logo. Each state change goes through SetState,
 * which tells the global callbacks.
 */
#include "Runtime/Graphics/SplashScreenFlow.h"

#include <algorithm>
#include <utility>

#include "Runtime/Core/GlobalCallbacks.h"

namespace
{
constexpr ColorRGBAf kSplashWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr ColorRGBAf kSplashBlack(0.0f, 0.0f, 0.0f, 1.0f);

// Raises short durations to the minimum: 0.5 becomes 2 seconds, 3.5 stays.
double LogoSeconds(float duration) { return std::max(static_cast<double>(duration), kSplashMinimumLogoSeconds); }
}

SplashScreenFlow::SplashScreenFlow(Clock clock, EnabledSource enabled, ContentSource content)
    : m_Clock(std::move(clock))
    , m_Enabled(std::move(enabled))
    , m_Source(std::move(content))
{
}

bool SplashScreenFlow::IsEnabled() const { return m_Enabled(); }

bool SplashScreenFlow::IsDone()
{
    // Asking does not start the splash; only Update does.
    if (m_State == kSplashNotStarted)
        return !IsEnabled();
    Update();
    return m_State == kSplashDone;
}

void SplashScreenFlow::Pause(bool pause)
{
    const double now = m_Clock();
    if (pause)
    {
        m_PauseTime = now;
        m_Paused = true;
        return;
    }
    // Moves the start forward by the length of the pause, so the time already shown is kept: a
    // logo begun at 10, paused at 11 and resumed at 15 now starts at 14, with one second elapsed.
    if (m_Paused)
        m_LogoStart += now - m_PauseTime;
    m_Paused = false;
}

void SplashScreenFlow::SetState(SplashState state)
{
    if (state == m_State)
        return;
    m_State = state;
    GetGlobalCallbacks().splashScreenStateChanged.Invoke(static_cast<int>(state));
}

ColorRGBAf SplashScreenFlow::GetEngineLogoColor() const { return m_Content.logoStyle != 0 ? kSplashWhite : kSplashBlack; }

bool SplashScreenFlow::CurrentLogoIsEngineLogo() const
{
    return m_Current.texture != nullptr && m_Current.texture == m_Content.engineLogo.texture;
}

void SplashScreenFlow::Begin()
{
    m_Content = m_Source();
    SetState(kSplashShowingLogos);
    if (m_Content.animation == 2)
    {
        m_BackgroundZoom = m_Content.backgroundAnimationZoom;
        m_LogoZoom = m_Content.logoAnimationZoom;
    }
    else if (m_Content.animation == 1)
    {
        m_BackgroundZoom = 0.2f;
        m_LogoZoom = 0.6f;
    }
    else
    {
        m_BackgroundZoom = 0.0f;
        m_LogoZoom = 0.0f;
    }

    m_SplashStart = m_LogoStart = m_Clock();
    if (!m_Content.hasEngineLogo)
    {
        // Without the built-in logo or the material nothing can be drawn: the splash ends now.
        m_Current = {};
        // Passes through the fade state so that listeners see the usual sequence, though no time
        // is spent in it.
        SetState(kSplashFadingOut);
        SetState(kSplashDone);
        return;
    }

    double total = 0.0;
    bool listHasEngineLogo = false;
    for (const SplashLogoEntry& entry : m_Content.logos)
    {
        // Sums the raised durations, to match what SelectLogo will use: entries of 1 and 3 seconds
        // give 5. An empty list still counts as the minimum.
        total += LogoSeconds(entry.duration);
        listHasEngineLogo = listHasEngineLogo || entry.isEngineLogo;
    }
    m_TotalDuration = static_cast<float>(std::max(total, kSplashMinimumLogoSeconds));
    m_ShowEngineLogoBand = !listHasEngineLogo && m_Content.showEngineLogo;

    m_LogoIndex = 0;
    // With no logos listed, the engine logo becomes the current one, and the band is turned off so
    // it is not drawn twice. If it is not to be shown either, the duration stays 0 and the same
    // Update goes straight on to the fade.
    if (!SelectLogo(0) && m_Content.showEngineLogo)
    {
        m_ShowEngineLogoBand = false;
        SelectEngineLogo(nullptr);
    }
}

bool SplashScreenFlow::SelectLogo(int index)
{
    // Running past the end is how Update learns that the logos are over; the duration is left for
    // the caller to set.
    if (index < 0 || static_cast<size_t>(index) >= m_Content.logos.size())
    {
        m_Current.texture = nullptr;
        return false;
    }
    const SplashLogoEntry& entry = m_Content.logos[static_cast<size_t>(index)];
    if (entry.isEngineLogo)
    {
        SelectEngineLogo(&entry);
        return true;
    }
    m_Current = entry.image;
    m_CurrentColor = kSplashWhite;
    m_LogoDuration = LogoSeconds(entry.duration);
    return true;
}

void SplashScreenFlow::SelectEngineLogo(const SplashLogoEntry* entry)
{
    m_LogoDuration = LogoSeconds(entry != nullptr ? entry->duration : 0.0f);
    m_Current = m_Content.engineLogo;
    m_CurrentColor = GetEngineLogoColor();
}

void SplashScreenFlow::Update()
{
    if (m_Paused)
        return;
    if (m_State == kSplashNotStarted)
        Begin();
    if (m_State == kSplashDone)
        return;
    const double now = m_Clock();
    if (now - m_LogoStart < m_LogoDuration)
        return;
    if (m_State == kSplashShowingLogos)
    {
        ++m_LogoIndex;
        if (!SelectLogo(m_LogoIndex))
        {
            SetState(kSplashFadingOut);
            m_LogoDuration = kSplashFadeOutSeconds;
        }
    }
    else
    {
        SetState(kSplashDone);
    }
    // Counts from the moment of the change, not from when the step was due, so a late frame does
    // not shorten the next step.
    m_LogoStart = now;
}
