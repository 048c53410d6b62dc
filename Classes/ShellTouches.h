#pragma once
// Connects the view that receives touches to the touch table: its touch events feed the table,
// and positions are given in its pixels.
#include <memory>

namespace host::uikit
{
class View;
}

void ConnectTouchTable(const std::shared_ptr<host::uikit::View>& view);
