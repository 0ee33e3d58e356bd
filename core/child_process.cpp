#include "core/child_process.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "core/error.hpp"
#include "core/translate.hpp"

extern char** environ;

namespace orvanta {

namespace {

using Clock = std::chrono::steady_clock;

// A file descriptor closed at the end of its scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

int open_output(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw OrvantaError(
            trf("Output file cannot be created: {} ({})", path.string(), std::strerror(errno)));
    }
    return fd;
}

// Everything posix_spawn needs, released in any case.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The programs run_child_process is waiting for, so that a closing program can end them.
std::mutex& running_mutex() {
    static std::mutex mutex;
    return mutex;
}
std::set<pid_t>& running_children() {
    static std::set<pid_t> children;
    return children;
}

// Keeps the child in the running set while it is waited for; it leaves the set before it is
// reaped, so a kill from another thread never reaches a reused process number.
class RunningChild {
public:
    explicit RunningChild(pid_t pid) : pid_(pid) {
        const std::lock_guard lock(running_mutex());
        running_children().insert(pid_);
    }
    ~RunningChild() { leave(); }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    void leave() {
        const std::lock_guard lock(running_mutex());
        running_children().erase(pid_);
    }

private:
    pid_t pid_;
};

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits for the child's end until the deadline; true when it ended. The child is left unreaped,
// so its number stays taken until the caller reaps it.
bool wait_until(pid_t pid, Clock::time_point deadline) {
#ifdef SYS_pidfd_open
    // A process file descriptor becomes readable when the process ends: no polling delay.
    const FileDescriptor pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
    const FileDescriptor pidfd(-1);
#endif
    auto step = std::chrono::milliseconds(1);
    for (;;) {
        siginfo_t info{};
        const int checked = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (checked == 0 && info.si_pid == pid) return true;
        if (checked < 0 && errno != EINTR) {
            throw OrvantaError(trf("Waiting for the program failed ({})", std::strerror(errno)));
        }
        const auto now = Clock::now();
        if (now >= deadline) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (pidfd.get() >= 0) {
            pollfd entry{pidfd.get(), POLLIN, 0};
            ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        } else {
            std::this_thread::sleep_for(std::min(step, left));
            step = std::min(step * 2, std::chrono::milliseconds(20));
        }
    }
}

}  // namespace

ChildProcessResult run_child_process(const ChildProcessRequest& request) {
    if (request.arguments.empty()) throw OrvantaError(tr("No program to start given"));

    const FileDescriptor out(open_output(request.stdout_path));
    const FileDescriptor err(open_output(request.stderr_path));

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, out.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, err.get(), STDERR_FILENO);
    const std::string working_dir = request.working_dir.string();
    if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, working_dir.c_str());

    // Own process group (so the time-out reaches the program's children too), default signal
    // handling and an empty signal mask whatever this thread has.
    sigset_t all_signals;
    sigset_t no_signals;
    sigfillset(&all_signals);
    sigemptyset(&no_signals);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigdefault(&setup.attributes, &all_signals);
    posix_spawnattr_setsigmask(&setup.attributes, &no_signals);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(request.arguments.size() + 1);
    for (const std::string& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawn_error = ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    if (spawn_error != 0) {
        throw OrvantaError(trf("Program cannot be started: {} ({})", request.arguments[0],
                                       std::strerror(spawn_error)));
    }

    ChildProcessResult result;
    RunningChild running(pid);
    if (!wait_until(pid, start + request.timeout)) {
        ::kill(-pid, SIGKILL);  // the whole group: the program and whatever it started
        ::kill(pid, SIGKILL);
        result.timed_out = true;
    }
    running.leave();
    result.exit_code = exit_code_of(reap(pid));
    result.elapsed_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

int kill_running_child_processes() {
    const std::lock_guard lock(running_mutex());
    int signalled = 0;
    for (const pid_t pid : running_children()) {
        // The child is not reaped before it leaves the set, so its number cannot have been reused.
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        ++signalled;
    }
    return signalled;
}

}  // namespace orvanta
