#pragma once
// Processes of another local user ("nobody"), for the tests that a user's program never trusts
// them: made by forking this process (which must be root) and giving up root in the child.
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tv::test {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

inline bool BecomeNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0; }

inline sockaddr_un UnixAddress(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.data(), std::min(path.size(), sizeof a.sun_path - 1));
  return a;
}

// A child process that ends (SIGKILL) with the object.
struct OtherUser {
  pid_t pid = -1;
  OtherUser() = default;
  explicit OtherUser(pid_t p) : pid(p) {}
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;
  ~OtherUser() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// As "nobody": listens on the local socket `path` (open to all) and answers every connection with
// "raise\n"; with `lockPath`, also makes a lock file there naming its own process as the holder.
inline pid_t ListenAsNobody(const std::string& path, const std::string& lockPath = {}) {
  const sockaddr_un a = UnixAddress(path);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (!BecomeNobody()) ::_exit(3);
  if (!lockPath.empty()) {
    const int lock = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string holder = std::to_string(::getpid()) + "\ntarvelle\nlocalhost\n";
    if (lock < 0 || ::write(lock, holder.data(), holder.size()) < 0) ::_exit(5);
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) ::_exit(4);
  ::chmod(a.sun_path, 0777);
  for (;;) {
    const int c = ::accept(fd, nullptr, nullptr);
    if (c >= 0 && ::write(c, "raise\n", 6) < 0) ::close(c);
  }
}

// As "nobody": connects to `path`, asks for a raise and waits for the other end to hang up.
// Answers the child's exit code: 0 when it got through and was hung up on.
inline int AskAsNobody(const std::string& path) {
  const sockaddr_un a = UnixAddress(path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!BecomeNobody()) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) ::_exit(4);
    if (::write(fd, "raise\n", 6) != 6) ::_exit(5);
    char c;
    while (::read(fd, &c, 1) > 0) {
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tv::test
