#pragma once

namespace korvo::window {

// The hourglass over the whole program while the thread is busy. Calls nest.
void BeginWaitCursor();
void EndWaitCursor();
bool IsWaitCursorShown();

}  // namespace korvo::window
