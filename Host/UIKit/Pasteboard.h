#pragma once
// The general pasteboard's text. The host keeps it in memory; it is shared by every caller of the
// process and safe to use from any thread.
#include <mutex>
#include <optional>
#include <string>

namespace host::uikit
{
class Pasteboard
{
public:
    // None when no text was ever set (or it was cleared).
    std::optional<std::string> String() const;
    void SetString(std::optional<std::string> text);

private:
    mutable std::mutex m_Mutex;
    std::optional<std::string> m_Text;
};

Pasteboard& GeneralPasteboard();
}
