#pragma once
// Plot services that record what the plots ask for and answer save dialogs from a queue, and a
// bounded wait on the event loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/plots/plot_services.hpp"

namespace orvanta::testing {

struct PlotRecorder {
    std::vector<PlotSaveRequest> save_requests;
    std::deque<std::optional<std::filesystem::path>> save_answers;
    std::function<void()> during_dialog;  // runs while a save dialog is "open"
    std::vector<QString> errors;
    std::vector<QString> warnings;
    std::vector<QString> clipboard_texts;
    std::vector<QImage> clipboard_images;
    bool clipboard_image_fails = false;
    std::vector<std::pair<QWidget*, std::string>> registered;
    std::vector<std::string> log;
    std::vector<QString> tooltips;  // shown texts
    int tooltip_hides = 0;
};

inline std::shared_ptr<const PlotServices> recording_services(const std::shared_ptr<PlotRecorder>& recorder) {
    auto services = std::make_shared<PlotServices>();
    services->save_file = [recorder](QWidget*, const PlotSaveRequest& request) {
        recorder->save_requests.push_back(request);
        if (recorder->during_dialog) recorder->during_dialog();
        if (recorder->save_answers.empty()) return std::optional<std::filesystem::path>();
        auto answer = recorder->save_answers.front();
        recorder->save_answers.pop_front();
        return answer;
    };
    services->error_box = [recorder](QWidget*, const QString& text) { recorder->errors.push_back(text); };
    services->warning_box = [recorder](QWidget*, const QString& text) { recorder->warnings.push_back(text); };
    services->set_clipboard_text = [recorder](const QString& text) { recorder->clipboard_texts.push_back(text); };
    services->set_clipboard_image = [recorder](const QImage& image) {
        if (recorder->clipboard_image_fails) throw std::runtime_error("Zwischenablage belegt");
        recorder->clipboard_images.push_back(image);
    };
    services->register_window = [recorder](QWidget* window, const std::string& title) {
        recorder->registered.emplace_back(window, title);
    };
    services->log = [recorder](const std::string& line) { recorder->log.push_back(line); };
    services->show_tooltip = [recorder](const QString& text, const QPoint&) { recorder->tooltips.push_back(text); };
    services->hide_tooltip = [recorder] { ++recorder->tooltip_hides; };
    return services;
}

// Runs the event loop until the condition holds or the bound passes (a guard against a hang, not a
// speed limit: a busy machine may take long); gives the condition.
inline bool run_events_until(const std::function<bool()>& condition, int bound_ms = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < bound_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

}  // namespace orvanta::testing
