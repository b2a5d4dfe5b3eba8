// The demo's loop on Unix: the GLib main loop, with Unix signal sources for Ctrl+C and SIGTERM.
#include <glib-unix.h>  // g_unix_signal_add
#include <glib.h>

#include <csignal>

#include "event_loop.h"

namespace qarnolog::demo {

namespace {

// Shared by every source RunMainLoop adds, which receive it by address; it lives on RunMainLoop's
// stack.
struct Loop {
  GMainLoop* loop = nullptr;
  const std::function<unsigned()>* step = nullptr;
};

gboolean runStep(gpointer data) {
  auto* loop = static_cast<Loop*>(data);
  // A step source runs once: it removes itself and, for a nonzero delay, adds a fresh timeout of
  // that many milliseconds, so a step returning 0 ends the chain.
  const unsigned next = (*loop->step)();
  if (next != 0) g_timeout_add(next, runStep, loop);
  return G_SOURCE_REMOVE;
}

gboolean quit(gpointer data) {
  // Serves SIGINT, SIGTERM and the seconds timeout alike; g_main_loop_run then returns in
  // RunMainLoop.
  g_main_loop_quit(static_cast<Loop*>(data)->loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

void RunMainLoop(long seconds, unsigned firstDelayMs, const std::function<unsigned()>& step) {
  Loop loop{g_main_loop_new(nullptr, FALSE), &step};
  const guint sigint = g_unix_signal_add(SIGINT, quit, &loop);
  const guint sigterm = g_unix_signal_add(SIGTERM, quit, &loop);
  if (seconds > 0) g_timeout_add(static_cast<guint>(seconds * 1000), quit, &loop);
  if (firstDelayMs != 0) g_timeout_add(firstDelayMs, runStep, &loop);
  g_main_loop_run(loop.loop);
  g_source_remove(sigint);
  g_source_remove(sigterm);
  g_main_loop_unref(loop.loop);
}

}  // namespace qarnolog::demo
