/*
 * Turns a capture option into a rule, then answers for each tick whether that rule keeps it. Parse
 * tries the fixed words, then the "every:" prefix, and reads everything else as a list, so an
 * unknown word fails there as a bad number.
 */
#include "Host/FrameSink/CaptureSelection.h"

#include <charconv>

namespace host::framesink
{
namespace
{
// The whole text must be one number: "", "3x", "-1" and "0" are refused. Refusing zero also keeps
// m_Every usable as a divisor in Selects.
std::optional<uint64_t> ParsePositive(std::string_view text)
{
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}
}

std::optional<CaptureSelection> CaptureSelection::Parse(const std::string& text, std::string* error)
{
    auto fail = [&]() -> std::optional<CaptureSelection> {
        if (error)
            *error = "expected last, all, every:K or a list of frame numbers such as 1,10,100, got \"" + text + "\"";
        return std::nullopt;
    };
    if (text == "last")
        return LastFrame();
    if (text == "all")
        return AllFrames();
    if (text.starts_with("every:"))
    {
        auto every = ParsePositive(std::string_view(text).substr(6));
        if (!every)
            return fail();
        CaptureSelection selection(Kind::Every);
        selection.m_Every = *every;
        return selection;
    }
    CaptureSelection selection(Kind::List);
    std::string_view rest(text);
    // Takes one number per pass. "1,10" yields 1, leaves "10", then finds no comma and ends after
    // 10. "1," leaves an empty piece, which fails the whole list.
    while (true)
    {
        size_t comma = rest.find(',');
        auto frame = ParsePositive(rest.substr(0, comma));
        if (!frame)
            return fail();
        // A set, so repeats and order in the text do not matter.
        selection.m_List.insert(*frame);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return selection;
}

bool CaptureSelection::Selects(uint64_t tick, std::optional<uint64_t> lastTick) const
{
    switch (m_Kind)
    {
    case Kind::Last:
        return lastTick && tick == *lastTick;
    case Kind::All:
        return true;
    case Kind::Every:
        // With every:3, ticks 3, 6 and 9 are kept.
        return tick % m_Every == 0;
    case Kind::List:
        return m_List.contains(tick);
    }
    return false;
}
}
