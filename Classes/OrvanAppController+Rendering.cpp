// Frame work of the controller. The display link, the frame and the rendering-API selection come
// with the display-link part of the shell; until then no API is selected and no frames run.
#include "Classes/OrvanAppController.h"

void OrvanAppController::selectRenderingAPI()
{
    m_RenderingAPI = 0;
}

void OrvanAppController::createDisplayLink()
{
}

void OrvanAppController::repaint()
{
}
