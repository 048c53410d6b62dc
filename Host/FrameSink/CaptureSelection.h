#pragma once
// Which presented frames a capture keeps: "last", "all", "every:K" or a list such as "1,10,100".
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace host::framesink
{
class CaptureSelection
{
public:
    enum class Kind
    {
        Last,
        All,
        Every,
        List,
    };

    // Null with `error` set when the text is not one of the forms above.
    static std::optional<CaptureSelection> Parse(const std::string& text, std::string* error = nullptr);
    static CaptureSelection LastFrame() { return CaptureSelection(Kind::Last); }
    static CaptureSelection AllFrames() { return CaptureSelection(Kind::All); }

    Kind GetKind() const { return m_Kind; }
    // Whether frame `tick` is kept. "last" needs the run's final tick; without it, it can't tell.
    bool Selects(uint64_t tick, std::optional<uint64_t> lastTick) const;

private:
    explicit CaptureSelection(Kind kind) : m_Kind(kind) {}

    Kind m_Kind;
    uint64_t m_Every = 1;
    std::set<uint64_t> m_List;
};
}
