#include "writer/interrupt.h"

#include <unistd.h>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace writer {
namespace {

// Process-wide, as a signal handler can reach nothing else. The path is
// written while Armed is false, so that a handler never reads half of it.
char PendingPath[PATH_MAX];
std::atomic<bool> Armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a handler may only touch lock-free atomics");

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveAndReraise(int Signal) {
  // Only async-signal-safe calls: unlink, sigaction, raise.
  if (Armed.load()) ::unlink(PendingPath);
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  ::sigaction(Signal, &Default, nullptr);
  ::raise(Signal);
}

}  // namespace

void InstallInterruptHandlers() {
  for (const int Signal : Signals) {
    struct sigaction Old {};
    if (::sigaction(Signal, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN) continue;  // nohup, a background job
    struct sigaction Handler {};
    Handler.sa_handler = RemoveAndReraise;
    sigemptyset(&Handler.sa_mask);
    // One signal at a time: the second waits until the first has ended the program.
    for (const int Other : Signals) sigaddset(&Handler.sa_mask, Other);
    ::sigaction(Signal, &Handler, nullptr);
  }
}

void RemoveOnInterrupt(std::string_view Path) {
  Armed.store(false);
  if (Path.empty() || Path.size() >= sizeof PendingPath) return;
  std::memcpy(PendingPath, Path.data(), Path.size());
  PendingPath[Path.size()] = 0;
  Armed.store(true);
}

}  // namespace writer
