/*
 * Posts append under one mutex; take_all empties the deque in one swap.
 */
#include "desktop/session/message_queue.hpp"

namespace orvanta {

void MessageQueue::post(std::string kind, MessagePayload payload) {
    DesktopMessage message{std::move(kind), std::move(payload)};
    // Runs before locking, so a hook that blocks holds no mutex.
    if (on_post_) on_post_(message);
    const std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::deque<DesktopMessage> MessageQueue::take_all() {
    std::deque<DesktopMessage> taken;
    const std::lock_guard lock(mutex_);
    taken.swap(messages_);
    return taken;
}

}  // namespace orvanta
