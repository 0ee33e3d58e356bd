#pragma once
// Starting an outside program: an argument vector (never a shell), a working folder, standard
// output and standard error into files, standard input from nothing, and a time-out after which
// the program and every process it started are killed.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace orvanta {

struct ChildProcessRequest {
    std::vector<std::string> arguments;  // arguments[0] is the program's path, taken as it is
    std::filesystem::path working_dir;
    std::filesystem::path stdout_path;  // created empty (or emptied) before the start
    std::filesystem::path stderr_path;
    std::chrono::milliseconds timeout{60000};
};

struct ChildProcessResult {
    // The exit status; a program ended by a signal gives 128 plus the signal number, as a shell
    // reports it (an abort gives 134).
    int exit_code = 0;
    bool timed_out = false;      // killed at the time-out; exit_code then says nothing
    double elapsed_seconds = 0;  // wall-clock time from just before the start to the end
};

// Runs the program and waits for its end, at most `timeout`. The program runs in a process group
// of its own; at the time-out the whole group is killed and the program is reaped before this
// returns. Failures to start (missing program, folder or output file) throw OrvantaError.
ChildProcessResult run_child_process(const ChildProcessRequest& request);

// Kills the process groups of every program that run_child_process is waiting for at this moment
// (the program's end is then reported as usual). For a program that closes while outside programs
// still run; gives the number of groups signalled.
int kill_running_child_processes();

}  // namespace orvanta
