// The demo host's main loop, the platform's own: GLib's main loop on Unix, a plain
// GetMessageW/DispatchMessageW loop on Windows. Either one also dispatches the log window's
// events, as a real host's loop does.
#pragma once

#include <functional>

namespace qarnolog::demo {

// Runs the loop until Ctrl+C (or SIGTERM), or for `seconds` when that is above 0. While it runs,
// `step` is called `firstDelayMs` after the start and then after each delay it returns, until
// it returns 0.
void RunMainLoop(long seconds, unsigned firstDelayMs, const std::function<unsigned()>& step);

}  // namespace qarnolog::demo
