// The worker of "Website bauen": the static website built from the current cache, with the builder
// linked into the program (so it cannot be missing), reporting through the queue.
#include <fmt/format.h>

#include <chrono>

#include "build_website/website_build.hpp"
#include "build_website/website_layout.hpp"
#include "core/paths.hpp"
#include "desktop/session/background_threads.hpp"
#include "desktop/session/background_workers.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// At most one progress message per poll tick: a report is passed on when 100 ms have gone by
// since the last one, and the first and the last report always.
class CoalescedWebsiteProgress {
public:
    explicit CoalescedWebsiteProgress(std::shared_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}

    void operator()(long done, long total) {
        const auto now = std::chrono::steady_clock::now();
        const bool edge = done <= 0 || done >= total;
        if (!edge && posted_ && now - last_ < std::chrono::milliseconds(100)) return;
        posted_ = true;
        last_ = now;
        queue_->post("website_progress", WebsiteProgress{done, total});
    }

private:
    std::shared_ptr<MessageQueue> queue_;
    std::chrono::steady_clock::time_point last_{};
    bool posted_ = false;
};

}  // namespace

void website_worker(const std::shared_ptr<MessageQueue>& queue) {
    try {
        auto progress = std::make_shared<CoalescedWebsiteProgress>(queue);
        build([progress](long done, long total) { (*progress)(done, total); });
        queue->post("website_done", at_root(WEBSITE_START_PAGE).string());
    } catch (const std::exception& error) {
        queue->post("website_error", FailureReport{error.what(), failure_details(N_("Website build"), error)});
    } catch (...) {
        queue->post("website_error", FailureReport{orvanta::tr("unknown error"), fmt::format("{}: {}", orvanta::tr("Website build"), orvanta::tr("unknown error"))});
    }
}

}  // namespace orvanta
