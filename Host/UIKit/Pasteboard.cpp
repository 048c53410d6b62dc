/*
 * Guards one process-wide text with a mutex; String returns a copy, so a later SetString cannot
 * alter it.
 */
#include "Host/UIKit/Pasteboard.h"

namespace host::uikit
{
std::optional<std::string> Pasteboard::String() const
{
    std::lock_guard lock(m_Mutex);
    return m_Text;
}

void Pasteboard::SetString(std::optional<std::string> text)
{
    std::lock_guard lock(m_Mutex);
    m_Text = std::move(text);
}

Pasteboard& GeneralPasteboard()
{
    static Pasteboard pasteboard;
    return pasteboard;
}
}
