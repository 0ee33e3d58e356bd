#include "desktop/main_window/scan_controls.hpp"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

#include "desktop/widgets/accessible_names.hpp"
#include "desktop/widgets/count_spin_box.hpp"
#include "desktop/widgets/flow_layout.hpp"
#include "desktop/widgets/object_names.hpp"
#include "desktop/widgets/widget_sizes.hpp"
#include "presentation/scan_controls.hpp"

namespace orvanta {

namespace {

QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QLabel* subheader_label(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromUtf8(name));
    label->setProperty("subheader", true);
    label->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* named_button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

// Hover texts of the controls, exactly as the user reads them.
constexpr std::string_view HOVER_WEBSITE =
    "Nur in dieser lokalen Entwicklerinstallation sichtbar: baut die lokale Website aus dem aktuellen Cache und "
    "oeffnet sie.";
constexpr std::string_view HOVER_COUNT =
    "Anzahl der letzten MPECs, die beim Aktualisieren geprueft werden. Der Slider arbeitet logarithmisch von 1 bis "
    "100000; groessere Werte koennen direkt ins Eingabefeld geschrieben werden.";
constexpr std::string_view HOVER_WINDOWS =
    "Schliesst alle von Orvanta geoeffneten Zusatzfenster nach Rueckfrage mit Fensterliste.";
constexpr std::string_view HOVER_MAX_DIFF =
    "Max Diff Tage filtert die Tabelle: Treffer werden ausgeblendet, wenn Publikation minus erste Beobachtung oder "
    "Publikation minus letzte Einsendung groesser als dieser Tageswert ist. Die Cache-Daten bleiben erhalten.";
constexpr std::string_view HOVER_STOP_DATE =
    "Optionale Scan-Datumsgrenze im Format YYYY-MM-DD: die MPEC-Kette wird nur bis zu diesem Publikationsdatum "
    "zurueck verfolgt. Leer bedeutet keine Datumsgrenze.";

}  // namespace

ScanControls::ScanControls(bool website_build, QWidget* parent) : QWidget(parent) {
    setObjectName(object_names::SCAN_CONTROLS);
    // The controls in groups that stay together; a window too narrow for one row puts the later
    // groups on a second row beside the logo instead of over the title.
    auto* flow = new FlowLayout(this, 0, 6);
    flow->setContentsMargins(12, 0, 0, 0);
    const auto group = [this, flow](const char* name, int gap_after) {
        return add_flow_group(flow, this, name, gap_after);
    };

    QHBoxLayout* row = group("windows_group", 8);
    auto* windows_button = named_button(QStringLiteral("Fenster"), object_names::CLOSE_WINDOWS_BUTTON, this);
    row->addWidget(windows_button);

    row = group("count_group", 12);
    row->parentWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* count_label = subheader_label(QStringLiteral("MPECs"), this, "mpec_count_label");
    row->addWidget(count_label);
    row->addSpacing(6);
    count_spin_ = new CountSpinBox(this);
    count_spin_->setObjectName(QStringLiteral("mpec_count_spin"));
    count_box_ = count_spin_->edit();
    count_box_->setObjectName(object_names::MPEC_COUNT_BOX);
    count_box_->setText(QString::number(DEFAULT_MPEC_COUNT));
    set_width_in_chars(count_spin_, 7);
    row->addWidget(count_spin_);
    row->addSpacing(8);
    count_slider_ = new QSlider(Qt::Horizontal, this);
    count_slider_->setObjectName(QStringLiteral("count_slider"));
    count_slider_->setRange(0, COUNT_SLIDER_STEPS);
    count_slider_->setMinimumWidth(100);
    count_slider_->setFocusPolicy(Qt::NoFocus);
    move_count_slider(DEFAULT_MPEC_COUNT);
    row->addWidget(count_slider_, 1);

    row = group("max_diff_group", 12);
    auto* max_diff_label = subheader_label(QStringLiteral("Max Diff Tage"), this, "max_diff_label");
    row->addWidget(max_diff_label);
    row->addSpacing(6);
    max_diff_entry_ = new QLineEdit(qt_text(DEFAULT_MAX_DIFF_TEXT), this);
    max_diff_entry_->setObjectName(QStringLiteral("max_diff_entry"));
    set_width_in_chars(max_diff_entry_, 5);
    row->addWidget(max_diff_entry_);

    row = group("scan_stop_group", 12);
    auto* stop_label = subheader_label(QStringLiteral("Bis"), this, "scan_stop_date_label");
    row->addWidget(stop_label);
    row->addSpacing(6);
    stop_date_entry_ = new QLineEdit(this);
    stop_date_entry_->setObjectName(object_names::SCAN_STOP_DATE_ENTRY);
    set_width_in_chars(stop_date_entry_, 10);
    row->addWidget(stop_date_entry_);

    row = group("refresh_group", 8);
    refresh_button_ = named_button(QStringLiteral("Aktualisieren"), object_names::REFRESH_BUTTON, this);
    row->addWidget(refresh_button_);
    row = group("load_group", website_build ? 8 : 0);
    auto* load_button = named_button(QStringLiteral("Cache laden"), object_names::LOAD_CACHE_BUTTON, this);
    row->addWidget(load_button);
    if (website_build) {
        row = group("website_group", 0);
        website_button_ = named_button(QStringLiteral("Website bauen"), object_names::LOCAL_WEBSITE_BUTTON, this);
        row->addWidget(website_button_);
        connect(website_button_, &QPushButton::clicked, this, &ScanControls::website_requested);
        add_hover_text(website_button_, HOVER_WEBSITE);
    }

    connect(windows_button, &QPushButton::clicked, this, &ScanControls::close_windows_requested);
    connect(count_spin_, &QAbstractSpinBox::editingFinished, this, &ScanControls::on_count_entered);
    connect(count_slider_, &QSlider::valueChanged, this, &ScanControls::on_slider_moved);
    // Return and leaving the field both take the value, as the filters below the table do.
    connect(max_diff_entry_, &QLineEdit::editingFinished, this, &ScanControls::day_limit_entered);
    connect(refresh_button_, &QPushButton::clicked, this, &ScanControls::request_refresh);
    connect(load_button, &QPushButton::clicked, this, &ScanControls::load_cache_requested);

    name_after_label(count_label, count_spin_);
    count_slider_->setAccessibleName(accessible_name_of_label(count_label->text()));
    name_after_label(max_diff_label, max_diff_entry_);
    name_after_label(stop_label, stop_date_entry_);

    add_hover_text(count_label, HOVER_COUNT);
    add_hover_text(count_spin_, HOVER_COUNT);
    add_hover_text(count_slider_, HOVER_COUNT);
    add_hover_text(windows_button, HOVER_WINDOWS);
    add_hover_text(max_diff_label, HOVER_MAX_DIFF);
    add_hover_text(max_diff_entry_, HOVER_MAX_DIFF);
    add_hover_text(stop_label, HOVER_STOP_DATE);
    add_hover_text(stop_date_entry_, HOVER_STOP_DATE);
}

void ScanControls::add_hover_text(QWidget* control, std::string_view text) {
    hover_texts_.push_back(fixed_hover_text(control, std::string(text)));
}

void ScanControls::move_count_slider(long count) {
    // Moved under a blocker, so the slider does not write its own (rounded) count back.
    const QSignalBlocker blocker(count_slider_);
    const double position = count_to_scale_position(static_cast<double>(count));
    count_slider_->setValue(static_cast<int>(std::lround(position * COUNT_SLIDER_STEPS)));
}

void ScanControls::on_slider_moved(int slider_value) {
    const long count = scale_position_to_count(static_cast<double>(slider_value) / COUNT_SLIDER_STEPS);
    count_box_->setText(QString::number(count));
}

void ScanControls::on_count_entered() { move_count_slider(mpec_count()); }

long ScanControls::mpec_count() {
    if (const auto count = typed_mpec_count(count_box_->text().toStdString())) return *count;
    count_box_->setText(QString::number(DEFAULT_MPEC_COUNT));
    return DEFAULT_MPEC_COUNT;
}

double ScanControls::max_diff_days() {
    const MaxDiffDays limit = max_diff_days_from_text(max_diff_entry_->text().toStdString());
    if (limit.reset) max_diff_entry_->setText(qt_text(DEFAULT_MAX_DIFF_TEXT));
    return limit.days;
}

std::optional<Instant> ScanControls::scan_stop_before_date() {
    const ScanStopDate limit = scan_stop_date_from_text(stop_date_entry_->text().toStdString());
    if (limit.warning) emit date_warning(QString::fromStdString(*limit.warning));
    return limit.date;
}

void ScanControls::request_refresh() {
    const long count = mpec_count();
    const std::optional<Instant> stop_before = scan_stop_before_date();
    move_count_slider(count);
    emit refresh_requested(count, stop_before);
}

void ScanControls::refresh_if_enabled() {
    if (refresh_button_->isEnabled()) request_refresh();
}

void ScanControls::set_refresh_enabled(bool enabled) { refresh_button_->setEnabled(enabled); }

void ScanControls::set_website_enabled(bool enabled) {
    if (website_button_ != nullptr) website_button_->setEnabled(enabled);
}

}  // namespace orvanta
