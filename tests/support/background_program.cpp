/*
 * Starts a program through posix_spawn with its standard output sent into a close-on-exec pipe,
 * and keeps the pipe's read end. read_line cuts the bytes read from that pipe into lines under a
 * deadline, and keeps any unfinished rest in buffer_. stop and kill end the child and reap it
 * once, then store the result in status_, so later calls and the destructor return that same
 * number without signalling again. The destructor calls stop with its default patience and then
 * closes the pipe.
 */
#include "tests/support/background_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace orvanta::testing {

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments) {
    if (arguments.empty()) throw std::runtime_error("no program to start");
    int pipe_ends[2];
    // O_CLOEXEC keeps both pipe ends out of the child; only the dup2 copy on its standard output
    // survives the exec, because dup2 does not carry the close-on-exec flag.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    std::vector<char*> argv;
    // posix_spawn takes char* const[], hence the cast; the strings outlive the call.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns an error number instead of setting errno, and it runs argv[0] as a path
    // with no PATH search.
    const int failed = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (failed != 0) {
        ::close(pipe_ends[0]);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failed));
    }
    output_ = pipe_ends[0];
}

BackgroundProgram::~BackgroundProgram() {
    stop();
    if (output_ >= 0) ::close(output_);
}

std::optional<std::string> BackgroundProgram::read_line(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (true) {
        // A line that is already buffered is returned before any wait, so several lines got in one
        // read come out one per call.
        if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The rest is cut to whole milliseconds, so 0.4 ms left counts as 0 and ends the wait.
        if (output_ < 0 || left.count() <= 0) return std::nullopt;
        pollfd descriptor{output_, POLLIN, 0};
        // On a timeout or an interrupted poll, the loop goes round again and rechecks the
        // deadline.
        if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof(chunk));
        // End-of-file or a read error ends the output; a last piece without a line break stays in
        // buffer_ and is never returned.
        if (got <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<size_t>(got));
    }
}

int BackgroundProgram::stop(std::chrono::milliseconds patience) {
    if (status_) return *status_;
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + patience;
    int raw = 0;
    while (true) {
        // WNOHANG polls the child every 10 ms until it has ended or `patience` runs out.
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) break;
        // waitpid fails, for example when the child was already reaped elsewhere; that is stored
        // as -1.
        if (done < 0) {
            status_ = -1;
            return *status_;
        }
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by SIGTERM (15) gives 143, one that called exit(3) gives 3.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return *status_;
}

int BackgroundProgram::kill() {
    if (status_) return *status_;
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGKILL);
    int raw = 0;
    // A blocking wait: SIGKILL cannot be caught, so this returns once the kernel has ended the
    // child.
    if (::waitpid(pid_, &raw, 0) != pid_) {
        status_ = -1;
        return *status_;
    }
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return *status_;
}

}  // namespace orvanta::testing
