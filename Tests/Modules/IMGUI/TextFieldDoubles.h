// What the text field asks of the platform, stood in for the GUI tests: on-screen keyboards (each opened one keeps
// its text and status, which tests change as a user would), the clipboard behind the copy buffer, and the input
// method's composition string through a real input manager.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class InputManager;
class GameManager;

namespace orvan::test::text_field
{
struct Keyboard
{
    std::string text;
    bool secure = false;
    bool multiline = false;
    int32_t status = 0;   // 0 visible
};

struct State
{
    std::vector<Keyboard> keyboards;
    std::string clipboard;
};

State& Doubles();
// Before the runtime starts: the keyboard's internal calls.
void RegisterKeyboardCalls();

// Per test: fresh keyboards and clipboard, the clipboard hooks and an input manager; all given back at the end.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    void SetComposition(const std::string& text);

private:
    GameManager* m_SavedInput = nullptr;
    InputManager* m_Input = nullptr;
};
}
