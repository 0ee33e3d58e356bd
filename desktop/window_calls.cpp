/*
 * Runs a window action's work on a background thread and sends its outcome back through the app's
 * message queue. Log lines go out as "log" messages and the continuation is posted after them as
 * "window_call", so the window sees the lines before the effects. The thread holds its own
 * shared_ptr copy of the queue, not the app.
 */
#include "desktop/window_calls.hpp"

#include <fmt/format.h>

#include <exception>
#include <string>

#include "desktop/background_threads.hpp"
#include "desktop/orvanta_app.hpp"

namespace orvanta {

void run_window_action_in_background(OrvantaApp& app, std::string action_name,
                                     std::function<WindowContinuation(const LogFn& log)> work) {
    std::shared_ptr<MessageQueue> queue = app.queue();
    start_background_thread([queue, action_name = std::move(action_name), work = std::move(work)] {
        const LogFn log = [queue](std::string_view line) { queue->post("log", std::string(line)); };
        WindowContinuation continuation;
        // A thrown exception becomes a continuation that logs and shows the failure later on the
        // window thread, because a message box belongs on that thread.
        try {
            continuation = work(log);
        } catch (const std::exception& error) {
            const std::string message = fmt::format("{} fehlgeschlagen: {}", action_name, error.what());
            continuation = [message](OrvantaApp& window) {
                window.log(message);
                window.seams().error(&window, QString::fromStdString(message));
            };
        } catch (...) {
            const std::string message = fmt::format("{} fehlgeschlagen: unbekannter Fehler", action_name);
            continuation = [message](OrvantaApp& window) {
                window.log(message);
                window.seams().error(&window, QString::fromStdString(message));
            };
        }
        // An empty continuation means nothing is left for the window to do, so nothing is posted.
        if (continuation) queue->post("window_call", WindowCall{std::move(continuation)});
    });
}

}  // namespace orvanta
