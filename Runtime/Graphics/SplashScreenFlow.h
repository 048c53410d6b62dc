#pragma once
// The engine splash's state machine: logos one after another on the start-up clock, then a short
// fade that uncovers the first frames of the game. The content (settings and resolved logo
// images) comes from a source read once, when the splash begins, so the machine needs no loaded
// objects of its own; whether the splash is on comes from a second source that reads the setting
// alone, as it is asked every frame, long after the logos are gone. Main thread only.
#include <functional>
#include <vector>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"

class Texture;

enum SplashState : int
{
    kSplashNotStarted = 0,
    kSplashShowingLogos = 1,
    kSplashFadingOut = 2,
    kSplashDone = 3,
};

// A logo ready to draw: a null texture means its time passes with nothing drawn.
struct SplashLogoImage
{
    const Texture* texture = nullptr;
    float aspect = 1.0f;
    Rectf uv{0.0f, 0.0f, 0.0f, 0.0f};
};

struct SplashLogoEntry
{
    SplashLogoImage image;
    float duration = 0.0f;
    bool isEngineLogo = false;  // the entry's sprite is the built-in engine logo
};

struct SplashContent
{
    bool enabled = false;
    bool showEngineLogo = false;
    int animation = 0;
    int logoStyle = 0;
    float backgroundAnimationZoom = 0.0f;
    float logoAnimationZoom = 0.0f;
    std::vector<SplashLogoEntry> logos;
    // The built-in logo sprite with its texture and the splash material exist.
    bool hasEngineLogo = false;
    SplashLogoImage engineLogo;
};

constexpr double kSplashMinimumLogoSeconds = 2.0;
constexpr double kSplashFadeOutSeconds = 0.5;

class SplashScreenFlow
{
public:
    using Clock = std::function<double()>;
    using EnabledSource = std::function<bool()>;
    using ContentSource = std::function<SplashContent()>;

    SplashScreenFlow(Clock clock, EnabledSource enabled, ContentSource content);

    bool IsEnabled() const;
    // Runs the machine once started; before the start, done exactly when the splash is off.
    bool IsDone();
    bool IsFadingOrDone() const { return m_State > kSplashShowingLogos; }
    void Pause(bool pause);
    void Update();

    SplashState GetState() const { return m_State; }
    bool IsPaused() const { return m_Paused; }
    double GetPauseTime() const { return m_PauseTime; }
    double GetSplashStart() const { return m_SplashStart; }
    double GetLogoStart() const { return m_LogoStart; }
    double GetLogoDuration() const { return m_LogoDuration; }
    float GetTotalDuration() const { return m_TotalDuration; }
    int GetLogoIndex() const { return m_LogoIndex; }
    float GetBackgroundZoom() const { return m_BackgroundZoom; }
    float GetLogoZoom() const { return m_LogoZoom; }
    bool ShowsEngineLogoBand() const { return m_ShowEngineLogoBand; }
    const SplashLogoImage& GetCurrentLogo() const { return m_Current; }
    const ColorRGBAf& GetCurrentLogoColor() const { return m_CurrentColor; }
    const SplashLogoImage& GetEngineLogo() const { return m_Content.engineLogo; }
    ColorRGBAf GetEngineLogoColor() const;
    bool CurrentLogoIsEngineLogo() const;
    double Now() const { return m_Clock(); }

private:
    void Begin();
    bool SelectLogo(int index);
    void SelectEngineLogo(const SplashLogoEntry* entry);
    void SetState(SplashState state);

    Clock m_Clock;
    EnabledSource m_Enabled;
    ContentSource m_Source;
    SplashContent m_Content;
    SplashState m_State = kSplashNotStarted;
    bool m_Paused = false;
    double m_PauseTime = 0.0;
    double m_SplashStart = 0.0;
    double m_LogoStart = 0.0;
    double m_LogoDuration = 0.0;
    float m_TotalDuration = 0.0f;
    int m_LogoIndex = 0;
    float m_BackgroundZoom = 0.0f;
    float m_LogoZoom = 0.0f;
    bool m_ShowEngineLogoBand = false;
    SplashLogoImage m_Current;
    ColorRGBAf m_CurrentColor{1.0f, 1.0f, 1.0f, 1.0f};
};
