// SIGTERM, SIGINT and SIGHUP over a self-pipe: the handler only writes one byte (async-signal-safe).
#include "QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace tv {
namespace {

int g_pipe[2] = {-1, -1};  // written by the signal handler only; set up once, before any handler
volatile sig_atomic_t g_first = 0;  // the first quit signal, 0 before it

// Only async-signal-safe calls from here on.
[[noreturn]] void DieBy(int sig) {
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // not reached: the default action of these signals ends the process
}

void OnQuitSignal(int sig) {
  const int saved = errno;
  if (g_first == 0) {
    g_first = sig;
    alarm(kQuitGraceSeconds);
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
  errno = saved;
}

void OnGraceOver(int) { DieBy(g_first != 0 ? static_cast<int>(g_first) : SIGTERM); }

}  // namespace

int InstallQuitSignals() {
  if (g_pipe[0] >= 0) return g_pipe[0];
  if (pipe(g_pipe) != 0) return -1;
  for (const int fd : g_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction sa = {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  struct sigaction grace = {};
  grace.sa_handler = OnGraceOver;
  sigfillset(&grace.sa_mask);
  sigaction(SIGALRM, &grace, nullptr);
  return g_pipe[0];
}

int QuitSignalReceived() { return g_first; }

void EndBySignal(int signal) {
  std::fflush(nullptr);
  DieBy(signal);
}

void DrainQuitSignals() {
  char buf[64];
  while (g_pipe[0] >= 0 && read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace tv
