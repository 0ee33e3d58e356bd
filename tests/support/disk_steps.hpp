#pragma once
// Records the steps that make writes durable (file flushes, renames, folder flushes) while it
// lives, for tests of their order: what a power cut would leave cannot be produced in a test, but
// the order of these steps decides it.
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "core/file_io.hpp"

namespace orvanta::testing {

class DiskStepRecorder {
public:
    using Step = std::pair<DiskStep, std::filesystem::path>;

    DiskStepRecorder()
        : replaced_(set_disk_step_observer([this](DiskStep step, const std::filesystem::path& path) {
              const std::lock_guard lock(mutex_);
              steps_.emplace_back(step, path);
          })) {}
    ~DiskStepRecorder() { set_disk_step_observer(std::move(replaced_)); }
    DiskStepRecorder(const DiskStepRecorder&) = delete;
    DiskStepRecorder& operator=(const DiskStepRecorder&) = delete;

    // The steps so far, and forgets them.
    std::vector<Step> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(steps_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Step> steps_;
    DiskStepObserver replaced_;
};

}  // namespace orvanta::testing
