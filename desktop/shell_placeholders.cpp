// PLACEHOLDERS: the smallest stand-ins for what the main window layout, the results table and the
// detail windows provide; each goes when its real part lands.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <fmt/format.h>

#include "core/constants.hpp"
#include "core/text.hpp"
#include "desktop/object_names.hpp"
#include "desktop/orvanta_app.hpp"
#include "presentation/desktop_texts.hpp"

namespace orvanta {

namespace {

// Creates the button as a child of the given parent and appends it to the layout. The object name
// lets other code find it by name. The text is decoded as UTF-8 because captions such as "Log
// löschen" contain non-ASCII letters.
QPushButton* add_button(QWidget* parent, QLayout* layout, const char* text, const char* name) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

// Labels are set to plain text, so a status or count text is shown exactly as given and never
// taken as rich text.
QLabel* add_label(QWidget* parent, QLayout* layout, const char* text, const char* name) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

}  // namespace

// PLACEHOLDER (main window layout): status line, progress bar with its text, log area and the
// buttons of the runs.
void OrvantaApp::_build_ui() {
    // Every control below is created with this central widget as its parent, so all of them are
    // owned by it once it becomes the window's central widget.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);

    auto* controls = new QHBoxLayout();
    auto* close_windows = add_button(central, controls, "Fenster", object_names::CLOSE_WINDOWS_BUTTON);
    // The box starts at "200", the same text that mpec_count_from_box writes back when the box
    // holds no number.
    mpec_count_box = new QLineEdit(QStringLiteral("200"), central);
    mpec_count_box->setObjectName(object_names::MPEC_COUNT_BOX);
    controls->addWidget(mpec_count_box);
    scan_stop_date_entry = new QLineEdit(central);
    scan_stop_date_entry->setObjectName(object_names::SCAN_STOP_DATE_ENTRY);
    controls->addWidget(scan_stop_date_entry);
    refresh_button = add_button(central, controls, "Aktualisieren", object_names::REFRESH_BUTTON);
    auto* load_cache = add_button(central, controls, "Cache laden", object_names::LOAD_CACHE_BUTTON);
    column->addLayout(controls);

    auto* status = new QHBoxLayout();
    status_label = add_label(central, status, "Bereit", object_names::STATUS_LABEL);
    count_label = add_label(central, status, "Treffer: 0", object_names::COUNT_LABEL);
    scan_label = add_label(central, status, "Gescannt: -", object_names::SCAN_LABEL);
    cache_label = add_label(central, status, "", object_names::CACHE_LABEL);
    hit_rate_label = add_label(central, status, "Trefferquote: -", object_names::HIT_RATE_LABEL);
    auto* bar_box = new QWidget(central);
    // The fixed 420 x 18 box holds the bar and the label that sits on top of it.
    bar_box->setFixedSize(420, 18);
    auto* stack = new QStackedLayout(bar_box);
    // StackAll keeps every widget of the stack visible at once and only raises the current one, so
    // the text label can lie over the bar.
    stack->setStackingMode(QStackedLayout::StackAll);
    progress_label = new QLabel(bar_box);
    progress_label->setObjectName(object_names::PROGRESS_LABEL);
    progress_label->setAlignment(Qt::AlignCenter);
    progress_label->setTextFormat(Qt::PlainText);
    // Clicks pass through the overlaid label to the bar beneath it.
    progress_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    progress = new QProgressBar(bar_box);
    progress->setObjectName(object_names::PROGRESS_BAR);
    progress->setRange(0, 100);
    progress->setValue(0);
    // The bar draws no text of its own; progress_label carries the text instead.
    progress->setTextVisible(false);
    // The first widget added becomes the current one, and in StackAll mode the current widget is
    // raised. Adding the label before the bar therefore keeps the text above the bar.
    stack->addWidget(progress_label);
    stack->addWidget(progress);
    status->addWidget(bar_box);
    status->addStretch(1);
    column->addLayout(status);

    auto* buttons = new QHBoxLayout();
    auto* interrupt = add_button(central, buttons, "Unterbr.", object_names::INTERRUPT_BUTTON);
    auto* cancel = add_button(central, buttons, "Abbrechen", object_names::CANCEL_BUTTON);
    auto* clear = add_button(central, buttons, "Log löschen", object_names::CLEAR_LOG_BUTTON);
    repair_button = add_button(central, buttons, "Reparatur", object_names::REPAIR_BUTTON);
    column->addLayout(buttons);

    log_text = new QPlainTextEdit(central);
    log_text->setObjectName(object_names::LOG_TEXT);
    log_text->setReadOnly(true);
    // A stretch factor of 1 gives the log area all the height left over by the three rows of
    // controls.
    column->addWidget(log_text, 1);
    setCentralWidget(central);

    // Each handler runs its action through guarded, named by the button's caption.
    connect(close_windows, &QPushButton::clicked, this, [this] { guarded("Fenster", [this] { close_program_windows(); }); });
    connect(refresh_button, &QPushButton::clicked, this, [this] { guarded("Aktualisieren", [this] { start_refresh(); }); });
    connect(load_cache, &QPushButton::clicked, this, [this] { guarded("Cache laden", [this] { load_cache_into_ui(); }); });
    connect(interrupt, &QPushButton::clicked, this, [this] { guarded("Unterbr.", [this] { interrupt_current_run(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { guarded("Abbrechen", [this] { cancel_current_run(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { guarded("Log löschen", [this] { clear_log(); }); });
    connect(repair_button, &QPushButton::clicked, this,
            [this] { guarded("Reparatur", [this] { start_repair_missing_artifacts(); }); });
}

// PLACEHOLDER (main window layout): the window keeps the platform's icon.
void OrvantaApp::_set_icon() {}

// PLACEHOLDER (hover texts): no control tooltips yet.
void OrvantaApp::_bind_tooltips() {}

// PLACEHOLDER (results table): every record is shown, in its order.
void OrvantaApp::populate_records() {
    // The null check covers calls made before _build_ui has created the label. For example, three
    // records give "Treffer: 3".
    display_records = records;
    if (count_label != nullptr) count_label->setText(QString::fromStdString(fmt::format("Treffer: {}", records.size())));
}

// PLACEHOLDER (scan controls): the count box as typed, 200 when it is no number.
long OrvantaApp::mpec_count_from_box() {
    // Without a box, the count is treated like an untypable one, and the default is returned.
    const auto count = mpec_count_box != nullptr ? typed_mpec_count(mpec_count_box->text().toStdString()) : std::nullopt;
    if (count) return *count;
    // Writing "200" back makes the box show the value the run will use, not the rejected text.
    if (mpec_count_box != nullptr) mpec_count_box->setText(QStringLiteral("200"));
    return DEFAULT_MPEC_COUNT;
}

// PLACEHOLDER (scan controls): only the form YYYY-MM-DD.
std::optional<Instant> OrvantaApp::scan_stop_before_date() {
    if (scan_stop_date_entry == nullptr) return std::nullopt;
    // Surrounding blanks are trimmed first, so a field holding only blanks counts as empty and
    // sets no limit.
    const std::string text(trim(scan_stop_date_entry->text().toStdString()));
    if (text.empty()) return std::nullopt;
    int year = 0;
    int month = 0;
    int day = 0;
    char rest = 0;
    // The trailing %c makes a match count of exactly 3 mean that nothing follows the day. Any
    // extra character makes it 4, and the text is rejected.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) == 3) {
        // make_utc can refuse the three numbers; when it does, control falls through to the log
        // line like a parse failure.
        if (const auto date = make_utc(year, month, day)) return date;
    }
    // Both unparsable text and a date that make_utc refuses end here: the text is logged and no
    // stop date applies.
    log(fmt::format("Ungueltige Scan-Datumsgrenze ignoriert: {}. Erwartet YYYY-MM-DD.", text));
    return std::nullopt;
}

// PLACEHOLDER (scan controls): there is no slider yet.
void OrvantaApp::move_count_slider(long) {}

// PLACEHOLDERS (detail windows): the menu entries only say what is to come.
void OrvantaApp::show_info() { seams().info(this, QStringLiteral("Info")); }
void OrvantaApp::open_help() { seams().info(this, QStringLiteral("Hilfe")); }
// APP_TITLE is passed with its explicit length, so the conversion does not rely on a terminating
// null.
void OrvantaApp::show_about() { seams().info(this, QString::fromUtf8(APP_TITLE.data(), APP_TITLE.size())); }
void OrvantaApp::open_website() { seams().info(this, QStringLiteral("Webseite")); }

}  // namespace orvanta
