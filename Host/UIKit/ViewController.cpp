#include "Host/UIKit/ViewController.h"

namespace host::uikit
{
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
}
