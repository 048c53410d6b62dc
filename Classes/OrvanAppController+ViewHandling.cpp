// View-controller handling of the controller. The orientation-aware controllers, the game UI and
// snapshots come with the view-handling part of the shell; until then the rendering view is the
// root view of one plain controller.
#include "Classes/OrvanAppController.h"

void OrvanAppController::createUI()
{
    willStartWithViewController(std::make_shared<ViewController>());
    if (_window)
        _window->SetRootViewController(_rootController);
}

void OrvanAppController::willStartWithViewController(const std::shared_ptr<ViewController>& controller)
{
    _rootController = controller;
    _rootView = _orvanView;
    if (_rootController && _rootView)
        _rootController->SetView(_rootView);
}

void OrvanAppController::showGameUI()
{
    gEngineReady = true;
    repaint();
}

std::shared_ptr<OrvanAppController::View> OrvanAppController::createSnapshotView()
{
    return nullptr;
}
