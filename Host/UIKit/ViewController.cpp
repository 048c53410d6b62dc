/*
 * Loads a controller's view on demand and runs transition blocks: animations at once, completions
 * when the transition ends.
 */
#include "Host/UIKit/ViewController.h"

#include <atomic>

namespace host::uikit
{
namespace
{
std::atomic<int> gRotationAttempts{0};
}

void TransitionCoordinator::AnimateAlongsideTransition(const std::function<void()>& animation,
                                                      std::function<void()> completion)
{
    if (animation)
        animation();
    if (completion)
        m_Completions.push_back(std::move(completion));
}

void TransitionCoordinator::CompleteTransition()
{
    // The list is emptied before anything runs, so a completion that registers another adds it for
    // the next CompleteTransition instead of growing the vector being walked.
    auto completions = std::move(m_Completions);
    m_Completions.clear();
    for (const auto& completion : completions)
        completion();
}

const std::shared_ptr<View>& ViewController::GetView()
{
    if (!m_View)
    {
        LoadView();
        if (!m_View)
            m_View = std::make_shared<View>();
        ViewDidLoad();
    }
    return m_View;
}

void ViewController::AttemptRotationToDeviceOrientation()
{
    ++gRotationAttempts;
}

int ViewController::RotationAttemptCount()
{
    return gRotationAttempts;
}
}
