// The scan controls of the header: the count box and its logarithmic slider, "Max Diff Tage",
// the scan date limit "Bis", and saving the log.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <fmt/format.h>

#include <cmath>

#include "core/file_io.hpp"
#include "presentation/local_dev_installation.hpp"
#include "core/timestamps.hpp"
#include "desktop/orvanta_app.hpp"
#include "presentation/scan_controls.hpp"

namespace orvanta {

#ifdef ORVANTA_PACKAGED_BUILD
constexpr bool PACKAGED_BUILD = true;
#else
constexpr bool PACKAGED_BUILD = false;
#endif

// Asks the local-dev check with the facts gathered now; the build kind among them is fixed at
// compile time by ORVANTA_PACKAGED_BUILD.
bool OrvantaApp::is_local_dev_installation() const {
    return orvanta::is_local_dev_installation(current_local_dev_facts(PACKAGED_BUILD));
}

void OrvantaApp::move_count_slider(long count) {
    if (count_slider == nullptr) return;
    // Moved under a blocker, so the slider does not write its own (rounded) count back.
    const QSignalBlocker blocker(count_slider);
    // The slider holds integers: its value is the scale position times COUNT_SLIDER_STEPS, rounded
    // to the nearest whole step; on_count_scale divides by the same number to get the position
    // back.
    const double position = count_to_scale_position(static_cast<double>(count));
    count_slider->setValue(static_cast<int>(std::lround(position * COUNT_SLIDER_STEPS)));
}

void OrvantaApp::on_count_scale(int slider_value) {
    if (mpec_count_box == nullptr) return;
    // Maps the slider's step back to a count and writes it into the box, so moving the slider
    // replaces whatever was typed there.
    const long count = scale_position_to_count(static_cast<double>(slider_value) / COUNT_SLIDER_STEPS);
    mpec_count_box->setText(QString::number(count));
}

void OrvantaApp::on_count_spin() {
    // Unreadable text has already been reset to the default by mpec_count_from_box, so the slider
    // then follows that default.
    const long count = mpec_count_from_box();
    move_count_slider(count);
}

long OrvantaApp::mpec_count_from_box() {
    if (mpec_count_box == nullptr) return DEFAULT_MPEC_COUNT;
    // typed_mpec_count gives no value for text it rejects; the box is then rewritten with the
    // default, so the box and the returned count agree.
    if (const auto count = typed_mpec_count(mpec_count_box->text().toStdString())) return *count;
    mpec_count_box->setText(QString::number(DEFAULT_MPEC_COUNT));
    return DEFAULT_MPEC_COUNT;
}

double OrvantaApp::max_diff_days() {
    if (max_diff_entry == nullptr) return DEFAULT_MAX_DIFF_DAYS;
    const MaxDiffDays limit = max_diff_days_from_text(max_diff_entry->text().toStdString());
    // A parse that asks for a reset rewrites the field with the default text; the returned days
    // come from the parse in either case.
    if (limit.reset) max_diff_entry->setText(QString::fromUtf8(DEFAULT_MAX_DIFF_TEXT.data(), DEFAULT_MAX_DIFF_TEXT.size()));
    return limit.days;
}

std::optional<Instant> OrvantaApp::scan_stop_before_date() {
    if (scan_stop_date_entry == nullptr) return std::nullopt;
    const ScanStopDate limit = scan_stop_date_from_text(scan_stop_date_entry->text().toStdString());
    // A warning about the typed date only goes to the log; the parsed date, or none, is returned
    // regardless.
    if (limit.warning) log(*limit.warning);
    return limit.date;
}

void OrvantaApp::save_log() {
    FileDialogRequest request;
    request.title = QStringLiteral("Ablauf speichern");
    request.proposed =
        QString::fromStdString(fmt::format("orvanta_log_{}.txt", local_time_text(seams().now(), "%Y%m%d_%H%M%S")));
    request.default_suffix = QStringLiteral("txt");
    request.filters = {QStringLiteral("Text (*.txt)"), QStringLiteral("Alle Dateien (*.*)")};
    const auto path = seams().save_file(this, request);
    // A cancelled dialog writes nothing and logs nothing.
    if (!path) return;
    // The log's lines as shown, each with its line end; the text area adds none of its own.
    const std::string text = log_text != nullptr ? log_text->toPlainText().toStdString() : std::string();
    try {
        // A failure is both logged and shown in a box, and the success line is skipped; only a
        // written file logs its path.
        write_file_atomic(*path, text);
    } catch (const std::exception& error) {
        const std::string message = fmt::format("Ablauf konnte nicht gespeichert werden: {}", error.what());
        log(message);
        seams().error(this, QString::fromStdString(message));
        return;
    }
    log(fmt::format("Ablauf gespeichert: {}", path->string()));
}

}  // namespace orvanta
