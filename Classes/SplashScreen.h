#pragma once
// The splash shown while the engine starts: the launch storyboard's controller when the app has
// one, otherwise a controller whose view shows the launch nib or the launch image that best fits
// the device, screen size, scale and orientation. Also the loading activity indicator. Main
// thread only; at most one splash and one indicator exist.
#include <memory>
#include <string>
#include <vector>

#include "Classes/OrientationSupport.h"
#include "Classes/OrvanViewController.h"
#include "Host/UIKit/DeviceProfile.h"
#include "Host/UIKit/ImageView.h"

namespace host::uikit
{
class Window;
}

class SplashScreen : public host::uikit::ImageView
{
public:
    using ImageView::ImageView;
    static std::shared_ptr<SplashScreen> Instance();

    // Tells the engine the splash's pixel size and the orientation, then shows the nib or the
    // best launch image (none found leaves the view as it was).
    void updateOrientation(int orientation, const OrientationMask& supported);
    void FreeSubviews();

    const std::shared_ptr<host::uikit::ImageView>& imageView() const { return m_ImageView; }
    const std::shared_ptr<host::uikit::View>& xibView() const { return m_XibView; }

protected:
    void LayoutSubviews() override;

private:
    std::shared_ptr<host::uikit::ImageView> m_ImageView;
    std::shared_ptr<host::uikit::View> m_XibView;
};

class SplashScreenController : public OrvanViewControllerBase
{
public:
    static std::shared_ptr<SplashScreenController> Instance();

    void create(const std::shared_ptr<host::uikit::Window>& window);
    bool ShouldAutorotate() const override { return true; }
    unsigned SupportedInterfaceOrientations() const override;
    void ViewWillTransitionToSize(const host::uikit::Size& size, host::uikit::TransitionCoordinator* coordinator) override;
    const OrientationMask& supportedOrientations() const { return _supportedOrientations; }

private:
    OrientationMask _supportedOrientations;
};

class ActivityIndicator : public host::uikit::ActivityIndicatorView
{
public:
    using ActivityIndicatorView::ActivityIndicatorView;
    void show(const std::shared_ptr<host::uikit::View>& parent);

protected:
    void LayoutSubviews() override;

private:
    std::weak_ptr<host::uikit::View> _parent;
};

void ShellShowSplash(const std::shared_ptr<host::uikit::Window>& window);
void ShellHideSplash();
// A negative style shows nothing; a second show while one is shown does nothing.
void ShellShowActivityIndicator(const std::shared_ptr<host::uikit::View>& parent, int style);
void ShellHideActivityIndicator();
std::shared_ptr<ActivityIndicator> ShellActivityIndicator();

// The launch-image names tried for a screen of that size (points, as held now) and scale, in order.
std::vector<std::string> LaunchImageCandidates(host::uikit::UserInterfaceIdiom idiom, double width, double height,
                                               double scale, int orientation, const OrientationMask& supported);
// Forgets the splash, its settings and the indicator (a fresh launch in the same process).
void ResetSplashState();
