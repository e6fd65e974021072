#pragma once
// The signals that end the program as a user's session ends it: SIGTERM (a
// logout, a shutdown, kill), SIGHUP (the terminal that started it closed) and
// SIGINT (Ctrl+C in that terminal). Each ends it as the program's own exit
// does, unsaved work kept (app/end_signals.h).

#include <csignal>

#include <array>

namespace hgn {

inline constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGHUP, SIGINT};

// The set of them, for sigprocmask.
inline sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

}  // namespace hgn
