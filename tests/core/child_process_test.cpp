/*
 * Tests run_child_process, which starts a program directly from an argument list in a working
 * folder. The program's standard output and error go to files, it gets no input, and the call
 * returns its exit code, elapsed time and whether it timed out. A timeout, or a call to
 * kill_running_child_processes from another thread, ends the program together with the processes
 * it started. process_gone polls /proc to confirm that those started processes have really ended.
 */
#include "core/child_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// Runs the script through /bin/sh -c. Arguments appended afterwards become $0, $1 and so on inside
// the script.
ChildProcessRequest shell(const TempProgramFolder& folder, const std::string& script,
                          std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    ChildProcessRequest request;
    request.arguments = {"/bin/sh", "-c", script};
    request.working_dir = folder.path();
    request.stdout_path = folder / "out.txt";
    request.stderr_path = folder / "err.txt";
    request.timeout = timeout;
    return request;
}

// True once the process is gone or a zombie (killed, waiting for its parent to collect it).
bool process_gone(pid_t pid) {
    // Polls up to 500 times at 10 ms, about five seconds. The state letter follows ") " after the
    // command name in the stat line.
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!stat || !std::getline(stat, line)) return true;
        const auto state = line.find(") ");
        if (state != std::string::npos && (line[state + 2] == 'Z' || line[state + 2] == 'X')) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ChildProcess, RunsInItsFolderWithOutputsInFilesAndNoInput) {
    TempProgramFolder folder;
    write_file_atomic(folder / "err.txt", "old text that must go\n");
    // Arguments pass unchanged: no shell sees them.
    ChildProcessRequest request =
        shell(folder, "pwd; printf '%s|' \"$@\"; echo fehler >&2; read x; echo \"read=$?\"; exit 7");
    // "sh" fills $0, so "$@" holds exactly "a b" and "$HOME;*", and the expected output shows them
    // unexpanded. The read hits end of input and exits 1, giving "read=1", and err.txt must lose
    // its old text.
    request.arguments.push_back("sh");
    request.arguments.push_back("a b");
    request.arguments.push_back("$HOME;*");
    const ChildProcessResult result = run_child_process(request);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 7);
    EXPECT_GE(result.elapsed_seconds, 0.0);
    EXPECT_EQ(read_text_file(folder / "out.txt"), folder.path().string() + "\na b|$HOME;*|read=1\n");
    EXPECT_EQ(read_text_file(folder / "err.txt"), "fehler\n");
}

TEST(ChildProcess, SignalsGiveTheShellsExitStatus) {
    TempProgramFolder folder;
    // The shell kills itself with SIGTERM, and the result reports this as 128 plus the signal
    // number.
    EXPECT_EQ(run_child_process(shell(folder, "kill -TERM $$")).exit_code, 128 + SIGTERM);
    EXPECT_EQ(run_child_process(shell(folder, "exit 0")).exit_code, 0);
}

TEST(ChildProcess, TimeOutKillsTheProgramAndWhatItStarted) {
    TempProgramFolder folder;
    const ChildProcessResult result =
        run_child_process(shell(folder, "sleep 30 & echo $! > child.pid; sleep 30", std::chrono::milliseconds(1500)));
    EXPECT_TRUE(result.timed_out);
    const std::string child = read_text_file(folder / "child.pid");
    ASSERT_FALSE(child.empty());
    EXPECT_TRUE(process_gone(static_cast<pid_t>(std::stol(child))));
}

TEST(ChildProcess, RunningProgramsCanBeKilledWithWhatTheyStarted) {
    TempProgramFolder folder;
    EXPECT_EQ(kill_running_child_processes(), 0);
    ChildProcessResult result;
    // Runs in a second thread because run_child_process blocks. The loop waits up to about ten
    // seconds until child.pid has content, so the kill comes only after the background sleep
    // exists.
    std::thread waiting([&] { result = run_child_process(shell(folder, "sleep 30 & echo $! > child.pid; sleep 30")); });
    for (int attempt = 0; attempt < 1000 && read_text_file_if_exists(folder / "child.pid").value_or("").empty();
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The return value counts the programs killed: none before the start, one while the script
    // runs, none afterwards. An outside kill leaves timed_out false and reports 128 plus SIGKILL.
    EXPECT_EQ(kill_running_child_processes(), 1);
    waiting.join();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 128 + SIGKILL);
    EXPECT_TRUE(process_gone(static_cast<pid_t>(std::stol(read_text_file(folder / "child.pid")))));
    EXPECT_EQ(kill_running_child_processes(), 0);
}

// A missing program, a missing working folder and an output file in a missing folder each throw
// OrvantaError. Only the last case also checks the wording of the message.
TEST(ChildProcess, StartFailuresRaiseGermanErrors) {
    TempProgramFolder folder;
    ChildProcessRequest missing = shell(folder, "true");
    missing.arguments = {(folder / "nicht_da").string()};
    EXPECT_THROW(run_child_process(missing), OrvantaError);

    ChildProcessRequest bad_folder = shell(folder, "true");
    bad_folder.working_dir = folder / "kein_ordner";
    EXPECT_THROW(run_child_process(bad_folder), OrvantaError);

    ChildProcessRequest bad_output = shell(folder, "true");
    bad_output.stdout_path = folder / "kein_ordner" / "out.txt";
    try {
        run_child_process(bad_output);
        FAIL() << "no error";
    } catch (const OrvantaError& error) {
        EXPECT_NE(std::string(error.what()).find("Ausgabedatei kann nicht angelegt werden"), std::string::npos);
    }
}

}  // namespace
}  // namespace orvanta
