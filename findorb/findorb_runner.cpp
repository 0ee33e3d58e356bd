/*
 * Runs Find_Orb for one run target and keeps its outputs in that target's cache folder.
 * run_find_orbit builds the 80-column input and first asks from_cache whether the stored input and
 * summary can be reused. Only on a miss does run_in_work_dir prepare the shared working folder
 * under WorkFolderLock, start the child process and copy the non-empty outputs back. The parsed
 * outputs and the run's facts then go into the summary file, which later cache hits read back and
 * may refresh.
 */
#include "findorb/findorb_runner.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "core/child_process.hpp"
#include "core/constants.hpp"
#include "core/file_io.hpp"
#include "core/numbers.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_locate.hpp"
#include "findorb/findorb_outputs.hpp"
#include "findorb/findorb_workdir.hpp"

namespace orvanta {

namespace {

constexpr size_t NAME_WIDTH = 12;
constexpr size_t LINE_WIDTH = 80;

// Holds the shared working folder for one run: a lock within this process and, because a
// command-line refresh and the window may run at the same time on the same program folder, a
// file lock between processes.
class WorkFolderLock {
public:
    // The process mutex is taken in the member initialiser, before any file is touched. If the
    // constructor throws, the guard already built releases the mutex again.
    explicit WorkFolderLock(const fs::path& work_dir) : guard_(mutex()) {
        fs::create_directories(work_dir);
        const fs::path lock_path = work_dir / ".lock";
        fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            throw OrvantaError(trf("The Find_Orb work folder cannot be locked: {} ({})",
                                           relative_to_root(lock_path), std::strerror(errno)));
        }
        // flock blocks until another process closes its descriptor on the lock file. A wait cut
        // short by a signal (EINTR) is simply repeated.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) break;  // no file locks on this file system: the process lock remains
        }
    }
    ~WorkFolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the file lock
    }
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

private:
    static std::mutex& mutex() {
        static std::mutex work_mutex;
        return work_mutex;
    }
    std::lock_guard<std::mutex> guard_;
    int fd_ = -1;
};

bool file_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Gives the status recorded by the run that filled the cache. When the summary has no status, a
// non-text one or an empty one, a text naming the executable is used instead.
std::string cached_status(const Json& summary, std::string_view exe) {
    const auto it = summary.find("status");
    if (it != summary.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    return fmt::format("find_orbit Cache: {}", exe);
}

// A parse error and a top-level value other than an object both become an OrvantaError naming the
// file, so callers can use find and operator[] on the result.
Json read_summary(const fs::path& path) {
    Json summary;
    try {
        summary = read_json_file(path);
    } catch (const Json::exception& error) {
        throw OrvantaError(trf("The Find_Orb summary is not valid JSON: {} ({})",
                                       relative_to_root(path), error.what()));
    }
    if (!summary.is_object()) {
        throw OrvantaError(trf("The Find_Orb summary is not a JSON object: {}", relative_to_root(path)));
    }
    return summary;
}

// A missing, non-regular or empty file counts as no output. The final !error is needed because
// file_size with an error code returns the all-ones value on failure, which would otherwise pass
// as greater than zero.
bool has_output(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

// Whether the run stored in the summary was already asked for the ephemeris from this start. A run
// that was asked for it and wrote none is not repeated: Find_Orb would only fail again.
bool ephemeris_asked(const Json& summary, const std::string& ephemeris_start) {
    const auto it = summary.find(FINDORB_SUMMARY_EPHEMERIS_KEY);
    return it != summary.end() && it->is_string() && it->get<std::string>() == ephemeris_start;
}

// `ephemeris_start`: the EPHEM_START text when this call asks for an ephemeris. A cached run of the
// same input without "ephemeri.txt" is then run once more.
std::optional<FindOrbRun> from_cache(const fs::path& target, const std::string& input, std::string_view exe,
                                     const std::optional<std::string>& ephemeris_start, const LogFn& log) {
    // Reuse needs both the summary and the stored input, with the stored input equal byte for byte
    // to the new input; any difference means a fresh run.
    const fs::path summary_path = target / FINDORB_SUMMARY_FILE;
    const fs::path stored_input = target / FINDORB_INPUT_FILE;
    if (!file_exists(summary_path) || !file_exists(stored_input)) return std::nullopt;
    if (read_file_bytes(stored_input) != input) return std::nullopt;

    Json summary = read_summary(summary_path);
    // Example: an ephemeris is wanted, ephemeri.txt is missing or empty, and the summary records
    // another start or none. The cache is then refused and Find_Orb runs again. If the summary
    // records this same start, the missing file is accepted.
    if (ephemeris_start && !has_output(target / FINDORB_EPHEMERIS_FILE) &&
        !ephemeris_asked(summary, *ephemeris_start)) {
        return std::nullopt;
    }
    log(trf("Cache read: {}", relative_to_root(summary_path)));
    // With total.json present, the stored map is used unless it lacks a non-null rms_residual. In
    // that case all outputs are parsed again and the summary is rewritten.
    if (file_exists(target / "total.json")) {
        const auto stored = summary.find("find_orb_json");
        FindOrbResult result = stored != summary.end() ? read_findorb_result(*stored) : FindOrbResult{};
        if (!result.rms_residual.present() || result.rms_residual.is_null()) {
            Json outputs = parse_findorb_outputs(target);
            result = read_findorb_result(outputs);
            summary["find_orb_json"] = std::move(outputs);
            write_json_file(summary_path, summary);
        }
        return FindOrbRun{std::move(result), cached_status(summary, exe)};
    }
    // The last run left no total.json: what the other outputs give, if anything.
    Json outputs = parse_findorb_outputs(target);
    // With no total.json and no key from the other outputs, this counts as a cache miss and
    // Find_Orb is run again.
    if (outputs.empty()) return std::nullopt;
    FindOrbResult result = read_findorb_result(outputs);
    summary["find_orb_json"] = std::move(outputs);
    write_json_file(summary_path, summary);
    return FindOrbRun{std::move(result), cached_status(summary, exe)};
}

struct WorkResult {
    ChildProcessResult process;
    std::vector<std::string> copied;
};

// Prepares the working folder, runs Find_Orb there and copies its outputs into the target folder.
WorkResult run_in_work_dir(const std::string& exe, const fs::path& target, const std::string& input,
                           const std::optional<Instant>& ephemeris_start, std::chrono::milliseconds timeout) {
    const fs::path work = findorb_work_dir();
    // The lock is held until the function returns, so preparing, running and copying back all
    // happen while no other run can touch the working folder.
    WorkFolderLock lock(work);
    const fs::path copy = prepare_findorb_workdir(exe, work);
    std::error_code error;
    if (!fs::is_regular_file(copy, error)) {
        throw OrvantaError(trf("The copy of Find_Orb is missing in the work folder: {}", relative_to_root(copy)));
    }
    // The previous run's leftovers are removed first, so outputs this run does not write cannot
    // reach the new target. Without an error code, fs::remove throws only on a real failure, not
    // on a missing file.
    for (std::string_view name : {FINDORB_INPUT_FILE, FINDORB_STDOUT_FILE, FINDORB_STDERR_FILE,
                                  std::string_view("debug.txt"), FINDORB_ENVIRONMENT_FILE}) {
        fs::remove(work / name);
    }
    for (std::string_view name : FINDORB_OUTPUT_FILES) fs::remove(work / name);
    write_file_atomic(work / FINDORB_INPUT_FILE, input);
    write_findorb_environment(work);

    ChildProcessRequest request;
    request.arguments = findorb_command_line(copy, work, ephemeris_start);
    request.working_dir = work;
    request.stdout_path = target / FINDORB_STDOUT_FILE;
    request.stderr_path = target / FINDORB_STDERR_FILE;
    request.timeout = timeout;
    WorkResult result;
    result.process = run_child_process(request);
    // A time-out throws before the copy loop runs, so no output file from the working folder
    // reaches the target.
    if (result.process.timed_out) {
        throw FindOrbTimeoutError(trf("Find_Orb did not finish within {:g} s and was stopped: {}",
                                              static_cast<double>(timeout.count()) / 1000.0, exe),
                                  exe, timeout);
    }
    for (std::string_view name : FINDORB_OUTPUT_FILES) {
        const fs::path output = work / name;
        if (!has_output(output)) continue;
        copy_file_keeping_time(output, target / name);
        result.copied.emplace_back(name);
    }
    return result;
}

}  // namespace

// Example: the name C/2026 A1 (9 characters) gives a prefix of 3 blanks and the name. Each line of
// at least 80 bytes adds its bytes 13 to 80 (68 of them), so every written line is 80 characters
// plus a line feed.
std::string findorb_input_text(std::string_view object_name, const std::vector<ObservationRecord>& observations) {
    std::string name = utf8_to_latin1(object_name).substr(0, NAME_WIDTH);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    const std::string column_prefix = std::string(NAME_WIDTH - name.size(), ' ') + name;
    std::string text;
    for (const ObservationRecord& observation : observations) {
        const std::string line = utf8_to_latin1(observation.line);
        // Length and offsets are counted after conversion to Latin-1, where each character is one
        // byte.
        if (line.size() < LINE_WIDTH) continue;
        text += column_prefix;
        text.append(line, NAME_WIDTH, LINE_WIDTH - NAME_WIDTH);
        text += '\n';
    }
    return text;
}

FindOrbRun run_find_orbit(std::string_view mpec, std::string_view object_name,
                          const std::vector<ObservationRecord>& observations, const LogFn& log,
                          std::chrono::milliseconds timeout, const std::optional<std::string>& cache_tag,
                          const std::optional<Instant>& publication) {
    // Without a Find_Orb the call returns an empty result and the not-found status instead of
    // throwing.
    const std::optional<std::string> exe = find_findorb_program();
    if (!exe) return FindOrbRun{FindOrbResult{}, std::string(FINDORB_NOT_FOUND_STATUS)};

    try {
        // A cache tag, when given, replaces the MPEC identifier as the folder name, so several
        // runs for one MPEC keep separate caches.
        const fs::path target = findorb_target_dir(cache_tag ? std::string_view(*cache_tag) : mpec);
        fs::create_directories(target);
        const std::string input = findorb_input_text(object_name, observations);

        const std::optional<Instant> ephemeris_start =
            FINDORB_ASKS_FOR_EPHEMERIS ? publication : std::optional<Instant>();
        const std::optional<std::string> ephemeris_start_text =
            ephemeris_start ? std::optional(findorb_ephemeris_start_text(*ephemeris_start)) : std::nullopt;

        if (auto cached = from_cache(target, input, *exe, ephemeris_start_text, log)) return std::move(*cached);
        if (input.empty()) {
            return FindOrbRun{FindOrbResult{},
                              fmt::format("find_orbit gefunden: {}; keine gueltigen MPC-80-Beobachtungen.", *exe)};
        }

        const WorkResult work = run_in_work_dir(*exe, target, input, ephemeris_start, timeout);

        // The input is stored in the target only after the run has returned without throwing;
        // from_cache compares later input against this copy.
        write_file_atomic(target / FINDORB_INPUT_FILE, input);
        Json outputs = parse_findorb_outputs(target);
        std::string status =
            fmt::format("find_orbit {} exit={} {:.1f}s", *exe, work.process.exit_code, work.process.elapsed_seconds);
        Json summary = Json::object();
        summary["status"] = status;
        summary["returncode"] = work.process.exit_code;
        summary["elapsed_seconds"] = round_to(work.process.elapsed_seconds, 3);
        summary["files"] = work.copied;
        FindOrbResult result = read_findorb_result(outputs);
        summary["find_orb_json"] = std::move(outputs);
        // The start is recorded only when an ephemeris was asked for; ephemeris_asked checks it on
        // a later cache look-up.
        if (ephemeris_start_text) summary[FINDORB_SUMMARY_EPHEMERIS_KEY] = *ephemeris_start_text;
        const fs::path summary_path = target / FINDORB_SUMMARY_FILE;
        write_json_file(summary_path, summary);
        log(trf("Cache written: {}", relative_to_root(summary_path)));
        return FindOrbRun{std::move(result), std::move(status)};
    } catch (const fs::filesystem_error& error) {
        throw OrvantaError(trf("Find_Orb run failed: {}", error.what()));
    }
}

}  // namespace orvanta
