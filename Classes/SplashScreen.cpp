#include "Classes/SplashScreen.h"

#include <cstdio>
#include <optional>

#include "Classes/DisplayManager.h"
#include "Classes/SystemVersion.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Window.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
using host::uikit::UserInterfaceIdiom;

constexpr const char* kLaunchStoryboard = "LaunchScreen";
constexpr const char* kCompiledStoryboardType = "storyboardc";
constexpr const char* kPhoneLaunchNib = "LaunchScreen-iPhone";
constexpr const char* kPadLaunchNib = "LaunchScreen-iPad";

struct SplashState
{
    std::shared_ptr<SplashScreen> view;
    std::shared_ptr<host::uikit::ViewController> controller;
    std::shared_ptr<ActivityIndicator> indicator;
    bool splashAutorotates = false;
    bool useLaunchNib = false;
    int splashOrientation = 1;
    std::optional<std::string> launchStoryboardName;
};

SplashState& State()
{
    static SplashState state;
    return state;
}

std::shared_ptr<const host::foundation::Bundle> Bundle()
{
    return host::foundation::MainBundle();
}

bool HasLaunchStoryboard()
{
    auto bundle = Bundle();
    return bundle && bundle->PathForResource(kLaunchStoryboard, kCompiledStoryboardType).has_value();
}

UserInterfaceIdiom CurrentIdiom()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    return application ? application->CurrentDevice().Idiom() : UserInterfaceIdiom::Phone;
}

std::shared_ptr<host::uikit::Screen> MainScreen()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    return application ? application->MainScreen() : nullptr;
}

const std::string& InfoLaunchStoryboardName()
{
    SplashState& state = State();
    if (!state.launchStoryboardName)
    {
        auto bundle = Bundle();
        const host::foundation::PlistValue* value = bundle ? bundle->ObjectForInfoKey("UILaunchStoryboardName") : nullptr;
        const std::string* name = value ? value->AsString() : nullptr;
        state.launchStoryboardName = name ? *name : std::string();
    }
    return *state.launchStoryboardName;
}

OrientationMask MaskFromInfoPlist()
{
    OrientationMask mask;
    auto bundle = Bundle();
    const host::foundation::PlistValue* value =
        bundle ? bundle->ObjectForInfoKey("UISupportedInterfaceOrientations") : nullptr;
    const auto* list = value ? value->AsArray() : nullptr;
    if (!list)
        return mask;
    for (const auto& entry : *list)
    {
        const std::string* name = entry.AsString();
        if (!name)
            continue;
        if (*name == "UIInterfaceOrientationPortrait")
            mask.portrait = true;
        else if (*name == "UIInterfaceOrientationPortraitUpsideDown")
            mask.portraitUpsideDown = true;
        else if (*name == "UIInterfaceOrientationLandscapeRight")
            mask.landscapeLeft = true;
        else if (*name == "UIInterfaceOrientationLandscapeLeft")
            mask.landscapeRight = true;
    }
    return mask;
}

const char* OrientationSuffix(int orientation, const OrientationMask& mask)
{
    const bool hasPortrait = mask.portrait || mask.portraitUpsideDown;
    const bool hasLandscape = mask.landscapeLeft || mask.landscapeRight;
    if ((orientation == 1 || orientation == 2) && hasPortrait)
        return "-Portrait";
    if (((orientation == 3 || orientation == 4) && hasLandscape) || !hasPortrait)
        return "-Landscape";
    return "-Portrait";
}

std::string Format(const char* format, const char* text)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, text);
    return buffer;
}
}

std::vector<std::string> LaunchImageCandidates(UserInterfaceIdiom idiom, double width, double height, double scale,
                                               int orientation, const OrientationMask& supported)
{
    const char* suffix = OrientationSuffix(orientation, supported);
    std::vector<std::string> names;
    if (idiom == UserInterfaceIdiom::Pad)
    {
        names.push_back(std::string("LaunchImage-700") + suffix + (scale > 1 ? "@2x" : "") + "~ipad");
        names.emplace_back("LaunchImage");
        return names;
    }
    auto is = [&](double points) { return height == points || width == points; };
    if (is(568))
    {
        names.emplace_back("LaunchImage-700-568h@2x");
        names.emplace_back("LaunchImage~568h");
    }
    else if (is(667))
    {
        if (scale < 2)
            names.emplace_back("LaunchImage-800-667h");
        names.emplace_back("LaunchImage-800-667h@2x");
        names.emplace_back("LaunchImage~667h");
    }
    else if (is(736))
    {
        if (scale < 3)
            names.push_back(Format("LaunchImage-800%s-736h", suffix));
        names.push_back(Format("LaunchImage-800%s-736h@3x", suffix));
        names.emplace_back("LaunchImage~736h");
    }
    else if (is(812))
    {
        if (scale < 3)
            names.push_back(Format("LaunchImage-1100%s-2436h", suffix));
        names.push_back(Format("LaunchImage-1100%s-2436h@3x", suffix));
    }
    if (scale > 1)
        names.emplace_back("LaunchImage@2x");
    names.emplace_back("LaunchImage");
    return names;
}

std::shared_ptr<SplashScreen> SplashScreen::Instance()
{
    return State().view;
}

void SplashScreen::updateOrientation(int orientation, const OrientationMask& supported)
{
    const std::shared_ptr<host::uikit::Screen> screen = MainScreen();
    const double scale = screen ? ShellScreenScale(*screen) : 1.0;
    const double width = Bounds().Width() * scale;
    const double height = Bounds().Height() * scale;
    BridgeUpdateScreenSize(width > 0 ? static_cast<int>(static_cast<uint32_t>(width)) : 0,
                           height > 0 ? static_cast<int>(static_cast<uint32_t>(height)) : 0, orientation);
    if (HasLaunchStoryboard())
        return;

    const UserInterfaceIdiom idiom = CurrentIdiom();
    const char* nib = idiom == UserInterfaceIdiom::Pad ? kPadLaunchNib : kPhoneLaunchNib;
    auto bundle = Bundle();
    if (bundle && bundle->PathForResource(nib, "nib") && State().useLaunchNib)
    {
        // The host cannot load nibs; a plain view stands for the nib's first object.
        if (!m_XibView)
        {
            m_XibView = std::make_shared<host::uikit::View>(Bounds());
            AddSubview(m_XibView);
        }
        return;
    }

    const host::uikit::Rect screenBounds = screen ? screen->Bounds() : host::uikit::Rect{};
    const std::vector<std::string> names = LaunchImageCandidates(idiom, screenBounds.Width(), screenBounds.Height(),
                                                                 screen ? screen->Scale() : 1.0, orientation, supported);
    std::shared_ptr<host::uikit::Image> image;
    for (const auto& name : names)
        if ((image = host::uikit::ImageNamed(name)))
            break;
    if (!image && bundle)
        for (const auto& name : names)
        {
            if ((image = host::uikit::ImageNamed(name)))
                break;
            if (auto file = bundle->PathForResource(name, "png"); file && (image = host::uikit::ImageWithContentsOfFile(*file)))
                break;
        }
    if (!image)
        return;
    if (!m_ImageView)
    {
        m_ImageView = std::make_shared<host::uikit::ImageView>(Bounds());
        AddSubview(m_ImageView);
    }
    m_ImageView->SetImage(std::move(image));
}

void SplashScreen::LayoutSubviews()
{
    if (m_XibView)
        m_XibView->SetFrame(Bounds());
    else if (m_ImageView)
        m_ImageView->SetFrame(Bounds());
}

void SplashScreen::FreeSubviews()
{
    if (m_ImageView)
        m_ImageView->RemoveFromSuperview();
    if (m_XibView)
        m_XibView->RemoveFromSuperview();
    m_ImageView = nullptr;
    m_XibView = nullptr;
}

std::shared_ptr<SplashScreenController> SplashScreenController::Instance()
{
    return std::dynamic_pointer_cast<SplashScreenController>(State().controller);
}

unsigned SplashScreenController::SupportedInterfaceOrientations() const
{
    return (_supportedOrientations.portrait ? 2u : 0u) | (_supportedOrientations.portraitUpsideDown ? 4u : 0u) |
           (_supportedOrientations.landscapeLeft ? 8u : 0u) | (_supportedOrientations.landscapeRight ? 16u : 0u);
}

void SplashScreenController::create(const std::shared_ptr<host::uikit::Window>& window)
{
    SplashState& state = State();
    _supportedOrientations = MaskFromInfoPlist();
    const UserInterfaceIdiom idiom = CurrentIdiom();
    const std::shared_ptr<host::uikit::Screen> screen = MainScreen();
    const host::uikit::Rect bounds = screen ? screen->Bounds() : host::uikit::Rect{};
    const bool phone = idiom == UserInterfaceIdiom::Phone;

    state.splashAutorotates =
        bounds.Width() == 736 || bounds.Height() == 736 || !phone || IsSystemVersionAtLeast11_0();
    state.useLaunchNib = InfoLaunchStoryboardName() == (phone ? kPhoneLaunchNib : kPadLaunchNib);
    state.splashOrientation =
        state.useLaunchNib && !_supportedOrientations.portrait && !_supportedOrientations.portraitUpsideDown ? 3 : 1;

    state.view = std::make_shared<SplashScreen>(bounds);
    if (screen)
        state.view->SetContentScaleFactor(screen->Scale());

    if (state.splashAutorotates)
    {
        state.view->autoresizingMask = 18;
        state.view->autoresizesSubviews = true;
    }
    else
    {
        if (_supportedOrientations.portrait || _supportedOrientations.portraitUpsideDown)
            _supportedOrientations.landscapeLeft = _supportedOrientations.landscapeRight = false;
        if (state.useLaunchNib && _supportedOrientations.landscapeRight)
        {
            if (_supportedOrientations.landscapeLeft)
                _supportedOrientations.landscapeRight = false;
            else
                state.splashOrientation = 4;
        }
    }

    SetView(state.view);
    if (window)
    {
        window->SetRootViewController(state.controller);
        window->AddSubview(state.view);
    }

    const int orientation = OrientationOfViewController(this);
    state.view->updateOrientation(orientation, _supportedOrientations);

    int shown = state.splashAutorotates ? orientation : state.splashOrientation;
    if (phone && state.splashAutorotates && !state.useLaunchNib &&
        (bounds.Width() == 568 || bounds.Height() == 568 || bounds.Width() == 667 || bounds.Height() == 667))
        shown = 1;
    OrientationApplyToView(this, *state.view, shown);
}

void SplashScreenController::ViewWillTransitionToSize(const host::uikit::Size& size,
                                                      host::uikit::TransitionCoordinator* coordinator)
{
    const int target = OrientationAfterTransform(OrientationOfViewController(this),
                                                 coordinator ? coordinator->TargetTransform()
                                                             : host::quartzcore::AffineTransform::Zero());
    SplashState& state = State();
    if (state.splashAutorotates && state.view)
        state.view->updateOrientation(target, _supportedOrientations);
    if (coordinator)
        coordinator->AnimateAlongsideTransition(nullptr, [this] {
            // A splash that does not rotate stays upright in its fixed orientation.
            SplashState& current = State();
            if (!current.splashAutorotates && current.view && current.controller.get() == this)
                OrientationApplyToView(this, *current.view, current.splashOrientation);
        });
    OrvanViewControllerBase::ViewWillTransitionToSize(size, coordinator);
}

void ShellShowSplash(const std::shared_ptr<host::uikit::Window>& window)
{
    SplashState& state = State();
    if (HasLaunchStoryboard())
    {
        // The host has no storyboard loader: a plain controller stands for the storyboard's first one.
        state.controller = std::make_shared<OrvanViewControllerBase>();
        if (window)
            window->SetRootViewController(state.controller);
    }
    else
    {
        auto controller = std::make_shared<SplashScreenController>();
        state.controller = controller;
        controller->create(window);
    }
    if (window)
        window->MakeKeyAndVisible();
}

void ShellHideSplash()
{
    SplashState& state = State();
    if (state.view)
    {
        state.view->RemoveFromSuperview();
        state.view->FreeSubviews();
    }
    state.view = nullptr;
    state.controller = nullptr;
}

void ActivityIndicator::show(const std::shared_ptr<host::uikit::View>& parent)
{
    _parent = parent;
    if (parent)
        parent->AddSubview(shared_from_this());
    StartAnimating();
}

void ActivityIndicator::LayoutSubviews()
{
    if (auto parent = _parent.lock())
        SetCenter({parent->Bounds().Width() / 2, parent->Bounds().Height() / 2});
}

void ShellShowActivityIndicator(const std::shared_ptr<host::uikit::View>& parent, int style)
{
    SplashState& state = State();
    if (style < 0 || state.indicator)
        return;
    state.indicator = std::make_shared<ActivityIndicator>(style);
    if (const std::shared_ptr<host::uikit::Screen> screen = MainScreen())
        state.indicator->SetContentScaleFactor(screen->Scale());
    state.indicator->show(parent);
}

void ShellHideActivityIndicator()
{
    SplashState& state = State();
    if (!state.indicator)
        return;
    state.indicator->StopAnimating();
    state.indicator->RemoveFromSuperview();
    state.indicator = nullptr;
}

std::shared_ptr<ActivityIndicator> ShellActivityIndicator()
{
    return State().indicator;
}

void ResetSplashState()
{
    State() = SplashState();
}
