/*
 * Builds the header band's scan controls as groups in a FlowLayout and turns their edits into
 * values and signals. The count box (the edit field of a CountSpinBox) and the logarithmic slider
 * mirror each other: moving the slider writes its count into the box, and finishing an edit in the
 * box moves the slider, with a QSignalBlocker stopping the echo. Reading the count or the day
 * limit puts the default text back into a field it cannot read, and reading the date limit may
 * emit date_warning. request_refresh reads both before it emits refresh_requested, and every hover
 * text is collected for hover_texts().
 */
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
#include "core/translate.hpp"

namespace orvanta {

namespace {

// Passes the length explicitly, so the view need not be null-terminated.
QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Plain text keeps a translated label from being read as rich text; the "subheader" dynamic
// property lets style sheets select these labels.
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
constexpr const char* HOVER_WEBSITE =
    N_("Visible only in this local developer installation: builds the local website from the current cache and "
       "opens it.");
// Marked with N_ only; the text is translated when the constructor passes it to orvanta::tr, so a
// language chosen before construction applies.
constexpr const char* HOVER_COUNT =
    N_("Number of the latest MPECs checked by a refresh. The slider works logarithmically from 1 to 100000; larger "
       "values can be typed into the field directly.");
constexpr const char* HOVER_WINDOWS =
    N_("Closes all auxiliary windows opened by Orvanta after asking with a list of the windows.");
constexpr const char* HOVER_MAX_DIFF =
    N_("Max diff days filters the table: matches are hidden when publication minus first observation or publication "
       "minus last submission is larger than this number of days. The cache data are kept.");
constexpr const char* HOVER_STOP_DATE =
    N_("Optional scan date limit in the format YYYY-MM-DD: the MPEC chain is followed back only to this publication "
       "date. Empty means no date limit.");

}  // namespace

// Without website_build no website group is made and website_button_ stays null, which
// set_website_enabled checks for.
ScanControls::ScanControls(bool website_build, QWidget* parent) : QWidget(parent) {
    setObjectName(object_names::SCAN_CONTROLS);
    // The controls in groups that stay together; a window too narrow for one row puts the later
    // groups on a second row beside the logo instead of over the title.
    auto* flow = new FlowLayout(this, 0, 6);
    flow->setContentsMargins(12, 0, 0, 0);
    // Each call adds a new group to the flow and returns that group's horizontal row; gap_after is
    // the space left after the group.
    const auto group = [this, flow](const char* name, int gap_after) {
        return add_flow_group(flow, this, name, gap_after);
    };

    QHBoxLayout* row = group("windows_group", 8);
    auto* windows_button = named_button(qt_text(orvanta::tr("Windows")), object_names::CLOSE_WINDOWS_BUTTON, this);
    row->addWidget(windows_button);

    row = group("count_group", 12);
    // The count group alone expands, so any spare width goes to its slider, which gets stretch 1
    // below.
    row->parentWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* count_label = subheader_label(qt_text(orvanta::tr("MPECs")), this, "mpec_count_label");
    row->addWidget(count_label);
    row->addSpacing(6);
    count_spin_ = new CountSpinBox(this);
    count_spin_->setObjectName(QStringLiteral("mpec_count_spin"));
    // The text of the count is read and written through this edit field, not through a spin-box
    // value.
    count_box_ = count_spin_->edit();
    count_box_->setObjectName(object_names::MPEC_COUNT_BOX);
    count_box_->setText(QString::number(DEFAULT_MPEC_COUNT));
    set_width_in_chars(count_spin_, 7);
    row->addWidget(count_spin_);
    row->addSpacing(8);
    count_slider_ = new QSlider(Qt::Horizontal, this);
    count_slider_->setObjectName(QStringLiteral("count_slider"));
    // A slider value v stands for the scale position v / COUNT_SLIDER_STEPS, so 5000 is position
    // 0.5.
    count_slider_->setRange(0, COUNT_SLIDER_STEPS);
    count_slider_->setMinimumWidth(100);
    // Without focus the slider is left out of the tab order; it is used with the mouse.
    count_slider_->setFocusPolicy(Qt::NoFocus);
    // Called before valueChanged is connected, so the starting position writes nothing back into
    // the box.
    move_count_slider(DEFAULT_MPEC_COUNT);
    row->addWidget(count_slider_, 1);

    row = group("max_diff_group", 12);
    auto* max_diff_label = subheader_label(qt_text(orvanta::tr("Max diff days")), this, "max_diff_label");
    row->addWidget(max_diff_label);
    row->addSpacing(6);
    max_diff_entry_ = new QLineEdit(qt_text(DEFAULT_MAX_DIFF_TEXT), this);
    max_diff_entry_->setObjectName(QStringLiteral("max_diff_entry"));
    set_width_in_chars(max_diff_entry_, 5);
    row->addWidget(max_diff_entry_);

    row = group("scan_stop_group", 12);
    // TRANSLATORS: the scan date limit: the scan goes back until this date
    auto* stop_label = subheader_label(qt_text(tr_ctx("scan date limit", "Until")), this, "scan_stop_date_label");
    row->addWidget(stop_label);
    row->addSpacing(6);
    stop_date_entry_ = new QLineEdit(this);
    stop_date_entry_->setObjectName(object_names::SCAN_STOP_DATE_ENTRY);
    set_width_in_chars(stop_date_entry_, 10);
    row->addWidget(stop_date_entry_);

    row = group("refresh_group", 8);
    refresh_button_ = named_button(qt_text(orvanta::tr("Refresh")), object_names::REFRESH_BUTTON, this);
    row->addWidget(refresh_button_);
    // The load group gets a gap after it only when the website group follows it; otherwise it is
    // the last group.
    row = group("load_group", website_build ? 8 : 0);
    auto* load_button = named_button(qt_text(orvanta::tr("Load cache")), object_names::LOAD_CACHE_BUTTON, this);
    row->addWidget(load_button);
    if (website_build) {
        row = group("website_group", 0);
        website_button_ = named_button(qt_text(orvanta::tr("Build website")), object_names::LOCAL_WEBSITE_BUTTON, this);
        row->addWidget(website_button_);
        connect(website_button_, &QPushButton::clicked, this, &ScanControls::website_requested);
        add_hover_text(website_button_, orvanta::tr(HOVER_WEBSITE));
    }

    connect(windows_button, &QPushButton::clicked, this, &ScanControls::close_windows_requested);
    // Return or leaving the count box moves the slider to the typed count through
    // on_count_entered.
    connect(count_spin_, &QAbstractSpinBox::editingFinished, this, &ScanControls::on_count_entered);
    connect(count_slider_, &QSlider::valueChanged, this, &ScanControls::on_slider_moved);
    // Return and leaving the field both take the value, as the filters below the table do.
    connect(max_diff_entry_, &QLineEdit::editingFinished, this, &ScanControls::day_limit_entered);
    connect(refresh_button_, &QPushButton::clicked, this, &ScanControls::request_refresh);
    connect(load_button, &QPushButton::clicked, this, &ScanControls::load_cache_requested);

    name_after_label(count_label, count_spin_);
    // The slider has no label of its own, so it takes the accessible name of the count label.
    count_slider_->setAccessibleName(accessible_name_of_label(count_label->text()));
    name_after_label(max_diff_label, max_diff_entry_);
    name_after_label(stop_label, stop_date_entry_);

    add_hover_text(count_label, orvanta::tr(HOVER_COUNT));
    add_hover_text(count_spin_, orvanta::tr(HOVER_COUNT));
    add_hover_text(count_slider_, orvanta::tr(HOVER_COUNT));
    add_hover_text(windows_button, orvanta::tr(HOVER_WINDOWS));
    add_hover_text(max_diff_label, orvanta::tr(HOVER_MAX_DIFF));
    add_hover_text(max_diff_entry_, orvanta::tr(HOVER_MAX_DIFF));
    add_hover_text(stop_label, orvanta::tr(HOVER_STOP_DATE));
    add_hover_text(stop_date_entry_, orvanta::tr(HOVER_STOP_DATE));
}

// Each control's text is kept in hover_texts_ in the order added, for the caller to show.
void ScanControls::add_hover_text(QWidget* control, std::string_view text) {
    hover_texts_.push_back(fixed_hover_text(control, std::string(text)));
}

// Without the blocker, setValue would call on_slider_moved and replace a typed count with the
// count of the rounded slider step.
void ScanControls::move_count_slider(long count) {
    // Moved under a blocker, so the slider does not write its own (rounded) count back.
    const QSignalBlocker blocker(count_slider_);
    const double position = count_to_scale_position(static_cast<double>(count));
    // A scale position of 0.5 becomes lround(0.5 * 10000) = 5000.
    count_slider_->setValue(static_cast<int>(std::lround(position * COUNT_SLIDER_STEPS)));
}

void ScanControls::on_slider_moved(int slider_value) {
    // Slider value 2500 becomes scale position 0.25 before scale_position_to_count turns it into a
    // count.
    const long count = scale_position_to_count(static_cast<double>(slider_value) / COUNT_SLIDER_STEPS);
    count_box_->setText(QString::number(count));
}

// Reading through mpec_count also puts the default back into a box that holds no number.
void ScanControls::on_count_entered() { move_count_slider(mpec_count()); }

// An unreadable text is replaced in the box by DEFAULT_MPEC_COUNT, so the box always shows the
// count that was used.
long ScanControls::mpec_count() {
    if (const auto count = typed_mpec_count(count_box_->text().toStdString())) return *count;
    count_box_->setText(QString::number(DEFAULT_MPEC_COUNT));
    return DEFAULT_MPEC_COUNT;
}

double ScanControls::max_diff_days() {
    const MaxDiffDays limit = max_diff_days_from_text(max_diff_entry_->text().toStdString());
    // Only when the parser flags a reset is the field's text replaced by the default; limit.days
    // is returned in either case.
    if (limit.reset) max_diff_entry_->setText(qt_text(DEFAULT_MAX_DIFF_TEXT));
    return limit.days;
}

std::optional<Instant> ScanControls::scan_stop_before_date() {
    const ScanStopDate limit = scan_stop_date_from_text(stop_date_entry_->text().toStdString());
    // The warning is emitted but reading goes on; the returned date may be empty, and an empty
    // date means no limit.
    if (limit.warning) emit date_warning(QString::fromStdString(*limit.warning));
    return limit.date;
}

void ScanControls::request_refresh() {
    // Read first, so a box reset to the default is what the slider moves to and what the signal
    // carries.
    const long count = mpec_count();
    const std::optional<Instant> stop_before = scan_stop_before_date();
    // Brings the slider in line with a count typed without leaving the box, or with the default.
    move_count_slider(count);
    emit refresh_requested(count, stop_before);
}

void ScanControls::refresh_if_enabled() {
    // Keeps the shortcut from refreshing while the caller has disabled the button.
    if (refresh_button_->isEnabled()) request_refresh();
}

void ScanControls::set_refresh_enabled(bool enabled) { refresh_button_->setEnabled(enabled); }

void ScanControls::set_website_enabled(bool enabled) {
    // The button is null when the constructor had no website_build.
    if (website_button_ != nullptr) website_button_->setEnabled(enabled);
}

}  // namespace orvanta
