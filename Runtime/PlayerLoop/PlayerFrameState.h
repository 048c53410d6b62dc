#pragma once
// The frame flags the player's systems share (main thread only):
// - RenderThisFrame: set by the platform's frame tick before it runs the loop; false for a frame
//   that must not draw.
// - FramePendingPresent: a drawn frame waits to be presented.
// - TextFieldInputAtFrameStart: the input manager's text-field flag as the frame's input began.
// - PlayerTickFlag: set by the platform's frame tick before it runs the loop; false until the first tick.
bool GetRenderThisFrame();
void SetRenderThisFrame(bool render);
bool GetFramePendingPresent();
void SetFramePendingPresent(bool pending);
bool GetTextFieldInputAtFrameStart();
void SetTextFieldInputAtFrameStart(bool focused);
bool GetPlayerTickFlag();
void SetPlayerTickFlag(bool ticked);
