// Stand-ins for what the text field asks of the platform: the shell's on-screen keyboard under the engine's names
// (its text, status and selection, set by tests as a user would), and the clipboard hook the copy buffer reads.
#pragma once
#include <cstdint>
#include <string>

#include "Zorbel/Runtime.h"

namespace GameTests::TextFieldFakes {

struct State
{
    std::string clipboard;
    // The keyboard: opened with these, then changed by the test.
    int32_t opened = 0;
    int32_t keyboardType = -1;
    bool secure = false;
    bool multiline = false;
    int32_t characterLimit = 0;
    bool hideInput = false;
    std::string text;
    bool active = false;
    int32_t status = 0;   // 0 visible, 1 done, 2 cancelled
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
    int32_t selectionWrites = 0;
};

State& Get();
void Reset();
// Before the runtime starts.
void Register();

}  // namespace GameTests::TextFieldFakes

namespace GameTests {
// The test image's text-field classes.
void FillTextFieldTestScripts(zorbel::ImageBuilder& b);
}
