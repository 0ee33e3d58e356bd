// The main window's layout: the header band with logo, title and scan controls, the status line
// with the progress box, the table block beside the log block, and the chart row; the hover
// texts of the controls and the window icon.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/constants.hpp"
#include "core/storage_stats.hpp"
#include "desktop/copy_logo.hpp"
#include "desktop/count_spin_box.hpp"
#include "desktop/eliding_label.hpp"
#include "desktop/flow_layout.hpp"
#include "desktop/hover_texts.hpp"
#include "desktop/logo.hpp"
#include "desktop/object_names.hpp"
#include "desktop/orvanta_app.hpp"
#include "desktop/results_table.hpp"
#include "desktop/tooltip.hpp"
#include "desktop/widget_sizes.hpp"
#include "presentation/scan_controls.hpp"
#include "record_store/cache_stats.hpp"

namespace orvanta {

namespace {

// Inside OrvantaApp's members the name hit_rate_label means the status label field, so
// build_status_line calls this wrapper to reach the free function of that name.
std::string hit_rate_label_text(const RunStatistics& stats) { return hit_rate_label(stats); }

// Builds the QString from the view's pointer and length, so a view without a terminating null
// converts correctly; the bytes are read as UTF-8.
QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Plain text format makes characters such as "<" show literally instead of being read as rich
// text; the object name is set only when one is given.
QLabel* plain_label(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (name != nullptr) label->setObjectName(QString::fromUtf8(name));
    return label;
}

// The "subheader" property matches the QLabel[subheader="true"] rule in the window's style sheet,
// which gives these labels the header band's colours; right alignment keeps each label against the
// field that follows it.
QLabel* subheader_label(const QString& text, QWidget* parent) {
    auto* label = plain_label(text, parent);
    label->setProperty("subheader", true);
    label->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Every button made here carries an object name, taken from object_names or a literal, so each can
// be found by name later.
QPushButton* named_button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

// Hover texts of the controls, exactly as the user reads them.
constexpr std::string_view HOVER_WEBSITE =
    "Nur in dieser lokalen Entwicklerinstallation sichtbar: baut die lokale Website aus dem aktuellen Cache und "
    "oeffnet sie.";
// Shared by three controls (the count label, the spin box and the slider), so the same text
// appears wherever the user hovers over the count group.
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
constexpr std::string_view HOVER_COPY = "Klick kopiert die Tabelle als Tab-getrennten Text in den Pufferspeicher.";
constexpr std::string_view HOVER_WAMO_FILTER =
    "Filtert die Tabelle nach WAMO-Berichtsstatus: OK, teilweise, fehlender All-Cache oder erkennbare Fehler.";
constexpr std::string_view HOVER_UNCM = "UncM-Mindestwert; leer bedeutet kein Filter.";
constexpr std::string_view HOVER_RMS = "RMS-Mindestwert; leer bedeutet kein Filter.";
constexpr std::string_view HOVER_DUNC = "Mindestbetrag der Differenz Unc. minus UncM; leer bedeutet kein Filter.";
constexpr std::string_view HOVER_SPAN =
    "Maximaler Zeitraum in Stunden zwischen erster Beobachtung und letzter Einsendung; leer bedeutet kein Filter.";
constexpr std::string_view HOVER_SOURCE = "Filtert die Tabelle nach Quelle NEOCP oder PCCP.";
constexpr std::string_view HOVER_CLEAR_FILTERS = "Setzt UncM-, RMS-, dUnc-, Zeit- und Quellenfilter zurueck.";
constexpr std::string_view HOVER_INTERRUPT =
    "Unterbricht laufenden Scan oder WAMO-Hintergrundlauf nach dem aktuellen Arbeitsschritt; der bisherige Cache "
    "bleibt nach Moeglichkeit unveraendert.";
constexpr std::string_view HOVER_CANCEL =
    "Bricht den laufenden Scan nach dem aktuellen Arbeitsschritt ab und wertet die bisher geladenen Daten als "
    "vollstaendigen Lauf aus.";
constexpr std::string_view HOVER_WAMO = "Oeffnet eine separate Uebersicht der WAMO-Berichte und ihres Status.";
// Only the tail of a hover text: with_storage in build_log_block puts the current cache storage
// summary in front of it.
constexpr std::string_view HOVER_CACHE_TAIL =
    "Klick oeffnet eine Uebersicht, welche Cache-Dateien pro MPEC vorhanden sind.";
constexpr std::string_view HOVER_CLEAR_CACHE_TAIL =
    "Klick loescht Cache- und Berichtsdaten erst nach ausdruecklicher Bestaetigung.";
constexpr std::string_view HOVER_VALID =
    "Erstellt und oeffnet einen Validierungsbericht mit fehlenden oder auffaelligen Daten.";
constexpr std::string_view HOVER_SCAN =
    "Oeffnet den HTML-Scanbericht mit Resume-Datei, berechneten Vorgaengern und uebersprungenen MPECs.";
constexpr std::string_view HOVER_CLEAR_LOG = "Loescht den sichtbaren Ablauftext. Cache und Daten bleiben unveraendert.";
constexpr std::string_view HOVER_SAVE_LOG = "Speichert den sichtbaren Ablauftext als Textdatei.";
constexpr std::string_view HOVER_REPAIR =
    "Prueft nur fehlende WAMO-Berichte und Find_Orb-Ausgaben im vorhandenen Treffer-Cache und erzeugt sie schonend "
    "nach.";

}  // namespace

// Only records the control and its text; the tooltip is attached later in _bind_tooltips, so a
// control registered after that call never gets its hover text.
void OrvantaApp::add_hover_text(QWidget* control, std::string_view text) {
    control_tooltip_specs.push_back(fixed_hover_text(control, std::string(text)));
}

// Lays out a grid with the logo in column 0 over both rows, a 14 px gap in column 1, the title
// above the subtitle in column 2, and the scan controls over both rows in column 3. Its object
// name matches the header_band rule in the window's style sheet.
QWidget* OrvantaApp::build_header(QWidget* parent) {
    auto* header = new QFrame(parent);
    header->setObjectName(QStringLiteral("header_band"));
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);

    auto* logo = new LogoCanvas(header);
    logo->setObjectName(QStringLiteral("logo"));
    grid->addWidget(logo, 0, 0, 2, 1);
    grid->setColumnMinimumWidth(1, 14);

    // The title always shows whole; the subtitle gives way with "…" where the controls need the room.
    auto* title = plain_label(qt_text(std::string(APP_NAME) + " " + std::string(APP_VERSION)), header, "title_label");
    title->setProperty("header", true);
    title->setFont(QFont(QStringLiteral("Segoe UI"), 18, QFont::Bold));
    // With the minimum width fixed at the size hint and a Minimum policy, the title may grow but
    // never shrink below the width its whole text needs.
    title->setMinimumWidth(title->sizeHint().width());
    title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    grid->addWidget(title, 0, 2, Qt::AlignLeft | Qt::AlignBottom);
    auto* subtitle = new ElidingLabel(QStringLiteral("MPECs gegen NEOCP/PCCP-Referenzen pruefen"), header, 0);
    subtitle->setObjectName(QStringLiteral("subtitle_label"));
    subtitle->setProperty("subheader", true);
    subtitle->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    subtitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);  // whole where there is room
    grid->addWidget(subtitle, 1, 2);

    // The scan controls in groups that stay together; a window too narrow for one row puts the
    // later groups on a second row beside the logo instead of over the title.
    auto* controls = new QWidget(header);
    controls->setObjectName(QStringLiteral("scan_controls"));
    auto* flow = new FlowLayout(controls, 0, 6);
    // The 12 px left margin is the only gap between the title column and the first control group.
    flow->setContentsMargins(12, 0, 0, 0);
    // Each call starts a new group in the flow layout and returns that group's row, whose parent
    // widget is the group itself; gap_after is the space left after the group.
    const auto group = [controls, flow](const char* name, int gap_after) {
        return add_flow_group(flow, controls, name, gap_after);
    };

    QHBoxLayout* row = group("windows_group", 8);
    auto* windows_button = named_button(QStringLiteral("Fenster"), object_names::CLOSE_WINDOWS_BUTTON, controls);
    row->addWidget(windows_button);

    row = group("count_group", 12);
    // Only the count group expands, so spare width in a flow row goes to this group; within it the
    // slider takes that width through its stretch of 1.
    row->parentWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* count_label_widget = subheader_label(QStringLiteral("MPECs"), controls);
    count_label_widget->setObjectName(QStringLiteral("mpec_count_label"));
    row->addWidget(count_label_widget);
    row->addSpacing(6);
    mpec_count_spin = new CountSpinBox(controls);
    mpec_count_spin->setObjectName(QStringLiteral("mpec_count_spin"));
    // The count text and its object name belong to the line edit inside the spin box, not to the
    // spin box, which keeps its own name.
    mpec_count_box = mpec_count_spin->edit();
    mpec_count_box->setObjectName(object_names::MPEC_COUNT_BOX);
    mpec_count_box->setText(QString::number(DEFAULT_MPEC_COUNT));
    set_width_in_chars(mpec_count_spin, 7);
    row->addWidget(mpec_count_spin);
    row->addSpacing(8);
    count_slider = new QSlider(Qt::Horizontal, controls);
    count_slider->setObjectName(QStringLiteral("count_slider"));
    // The range counts slider positions, not MPECs; move_count_slider turns a count into a
    // position, by the hover text logarithmically from 1 to 100000.
    count_slider->setRange(0, COUNT_SLIDER_STEPS);
    count_slider->setMinimumWidth(100);
    // The slider never takes keyboard focus, so arrow keys and typing stay with the other
    // controls; it is moved only by mouse.
    count_slider->setFocusPolicy(Qt::NoFocus);
    // Placed before the valueChanged connection below, so this initial move does not call
    // on_count_scale.
    move_count_slider(DEFAULT_MPEC_COUNT);
    row->addWidget(count_slider, 1);

    row = group("max_diff_group", 12);
    auto* max_diff_label = subheader_label(QStringLiteral("Max Diff Tage"), controls);
    max_diff_label->setObjectName(QStringLiteral("max_diff_label"));
    row->addWidget(max_diff_label);
    row->addSpacing(6);
    max_diff_entry = new QLineEdit(qt_text(DEFAULT_MAX_DIFF_TEXT), controls);
    max_diff_entry->setObjectName(QStringLiteral("max_diff_entry"));
    set_width_in_chars(max_diff_entry, 5);
    row->addWidget(max_diff_entry);

    row = group("scan_stop_group", 12);
    auto* stop_label = subheader_label(QStringLiteral("Bis"), controls);
    stop_label->setObjectName(QStringLiteral("scan_stop_date_label"));
    row->addWidget(stop_label);
    row->addSpacing(6);
    scan_stop_date_entry = new QLineEdit(controls);
    scan_stop_date_entry->setObjectName(object_names::SCAN_STOP_DATE_ENTRY);
    set_width_in_chars(scan_stop_date_entry, 10);
    row->addWidget(scan_stop_date_entry);

    row = group("refresh_group", 8);
    refresh_button = named_button(QStringLiteral("Aktualisieren"), object_names::REFRESH_BUTTON, controls);
    row->addWidget(refresh_button);
    // The website group exists only in a local developer installation; the load group gets its 8
    // px gap only when that group follows it, and otherwise ends the row with no gap.
    const bool website = is_local_dev_installation();
    row = group("load_group", website ? 8 : 0);
    auto* load_button = named_button(QStringLiteral("Cache laden"), object_names::LOAD_CACHE_BUTTON, controls);
    row->addWidget(load_button);
    if (website) {
        row = group("website_group", 0);
        local_website_button =
            named_button(QStringLiteral("Website bauen"), object_names::LOCAL_WEBSITE_BUTTON, controls);
        row->addWidget(local_website_button);
        // Connected inside the branch because the button exists only there, unlike the other
        // header buttons, which are connected together below.
        connect(local_website_button, &QPushButton::clicked, this,
                [this] { guarded("Website bauen", [this] { build_local_website(); }); });
        add_hover_text(local_website_button, HOVER_WEBSITE);
    }
    grid->addWidget(controls, 0, 3, 2, 1);
    // The title keeps its width; the controls take the rest (their slider the spare width).
    grid->setColumnStretch(2, 0);
    grid->setColumnStretch(3, 1);

    // Each handler runs through guarded, so an exception in an action is logged under the given
    // name and shown instead of leaving the slot.
    connect(windows_button, &QPushButton::clicked, this,
            [this] { guarded("Fenster", [this] { close_program_windows(); }); });
    // editingFinished fires on Enter or when the field loses focus, not on each keystroke.
    connect(mpec_count_spin, &QAbstractSpinBox::editingFinished, this,
            [this] { guarded("MPEC-Anzahl", [this] { on_count_spin(); }); });
    connect(count_slider, &QSlider::valueChanged, this,
            [this](int value) { guarded("MPEC-Anzahl", [this, value] { on_count_scale(value); }); });
    // The table is filtered again only when Return is pressed in the field; typing alone changes
    // nothing.
    connect(max_diff_entry, &QLineEdit::returnPressed, this,
            [this] { guarded("Max Diff Tage", [this] { populate_records(); }); });
    connect(refresh_button, &QPushButton::clicked, this,
            [this] { guarded("Aktualisieren", [this] { start_refresh(); }); });
    connect(load_button, &QPushButton::clicked, this,
            [this] { guarded("Cache laden", [this] { load_cache_into_ui(); }); });

    // Label and field share a hover text, so hovering over either shows the same explanation.
    add_hover_text(count_label_widget, HOVER_COUNT);
    add_hover_text(mpec_count_spin, HOVER_COUNT);
    add_hover_text(count_slider, HOVER_COUNT);
    add_hover_text(windows_button, HOVER_WINDOWS);
    add_hover_text(max_diff_label, HOVER_MAX_DIFF);
    add_hover_text(max_diff_entry, HOVER_MAX_DIFF);
    add_hover_text(stop_label, HOVER_STOP_DATE);
    add_hover_text(scan_stop_date_entry, HOVER_STOP_DATE);
    return header;
}

// Builds two rows: the status text with the fixed-size progress box at its right, and below them
// the counts of hits, scans, cache and hit rate.
QWidget* OrvantaApp::build_status_line(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("status_line"));
    auto* rows = new QVBoxLayout(line);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // First row: the status text (the latest log line) with the width the progress box leaves it,
    // room for a long message; a longer one is cut at the right (the log shows it whole).
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    status_label = new ElidingLabel(QStringLiteral("Bereit"), line, 150);
    status_label->setObjectName(object_names::STATUS_LABEL);
    status_label->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
    status_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(status_label, 1);
    // Keeps an 18 px gap between the status text and the progress box.
    top->addSpacing(18);
    // Second row: the counts whole; only in a window narrower than its usual width are the cache
    // counts cut.
    auto* counts = new QHBoxLayout();
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setSpacing(0);
    count_label = plain_label(QStringLiteral("Treffer: 0"), line, object_names::COUNT_LABEL);
    scan_label = plain_label(QStringLiteral("Gescannt: -"), line, object_names::SCAN_LABEL);
    // Starts with the text of empty statistics, made by the same cache_status_label that
    // replace_records uses later, so the first text already has the later format.
    cache_label = new ElidingLabel(QString::fromStdString(cache_status_label(RunStatistics{})), line, 120);
    cache_label->setObjectName(object_names::CACHE_LABEL);
    cache_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hit_rate_label = plain_label(QString::fromStdString(hit_rate_label_text(RunStatistics{})), line,
                                 object_names::HIT_RATE_LABEL);
    // Each label gets an 18 px gap after it except the last; the stretch after the loop holds all
    // four at the left.
    for (QLabel* label : {count_label, scan_label, cache_label, hit_rate_label}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        counts->addWidget(label);
        if (label != hit_rate_label) counts->addSpacing(18);
    }
    counts->addStretch(1);
    // The progress box: the bar filling it and its text centred over it.
    auto* bar_box = new QWidget(line);
    bar_box->setObjectName(QStringLiteral("progress_box"));
    // Fixed at 420 × 18 px, so the progress box never takes width from the status text or gives
    // width to it.
    bar_box->setFixedSize(420, 18);
    auto* stack = new QStackedLayout(bar_box);
    // StackAll shows every widget of the stack at once, one over the other, so the label lies over
    // the bar instead of taking turns with it.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    progress_label = plain_label(QString(), bar_box, object_names::PROGRESS_LABEL);
    progress_label->setAlignment(Qt::AlignCenter);
    progress_label->setFont(QFont(QStringLiteral("Segoe UI"), 8));
    // Clicks pass through the label to the bar beneath it, and its transparent background lets the
    // bar show through.
    progress_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    progress_label->setStyleSheet(QStringLiteral("background: transparent;"));
    progress = new QProgressBar(bar_box);
    progress->setObjectName(object_names::PROGRESS_BAR);
    progress->setRange(0, 100);
    progress->setValue(0);
    // The bar's own text is turned off because progress_label draws the text over it.
    progress->setTextVisible(false);
    stack->addWidget(progress_label);
    stack->addWidget(progress);
    // The bar is added after the label, so without this raise the bar would cover the text.
    progress_label->raise();
    top->addWidget(bar_box, 0, Qt::AlignRight | Qt::AlignVCenter);
    rows->addLayout(top);
    rows->addLayout(counts);
    return line;
}

// Stacks the "Ablauf" heading, a two-by-five grid of action buttons and the read-only log, which
// takes all remaining height.
QWidget* OrvantaApp::build_log_block(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("log_block"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = plain_label(QStringLiteral("Ablauf"), block, "log_heading");
    heading->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(heading);
    column->addSpacing(3);

    auto* buttons = new QWidget(block);
    buttons->setObjectName(QStringLiteral("log_buttons"));
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Builds a click slot that calls the given member function through guarded, so failures are
    // reported under the button's name.
    const auto app_action = [this](const char* what, void (OrvantaApp::*action)()) {
        return [this, what, action] { guarded(what, [this, action] { (this->*action)(); }); };
    };
    struct Entry {
        const char* text;
        const char* name;
        std::function<void()> action;
        std::function<std::string()> hover;
    };
    // fixed always returns the same text; with_storage builds cache_storage_summary() anew each
    // time the text is asked for, so the two cache buttons show the storage figures current at
    // that moment.
    const auto fixed = [](std::string_view text) { return [text] { return std::string(text); }; };
    const auto with_storage = [](std::string_view tail) {
        return [tail] { return cache_storage_summary() + "\n" + std::string(tail); };
    };
    // The position in this table is the position in the grid: entries[r][c] becomes the button in
    // row r, column c.
    const Entry entries[2][5] = {
        {
            {"Unterbr.", object_names::INTERRUPT_BUTTON, app_action("Unterbr.", &OrvantaApp::interrupt_current_run),
             fixed(HOVER_INTERRUPT)},
            {"Abbrechen", object_names::CANCEL_BUTTON, app_action("Abbrechen", &OrvantaApp::cancel_current_run),
             fixed(HOVER_CANCEL)},
            {"WAMO", "wamo_overview_button", app_action("WAMO", &OrvantaApp::open_wamo_reports_overview),
             fixed(HOVER_WAMO)},
            {"Cache", "cache_inspector_button", app_action("Cache", &OrvantaApp::open_cache_inspector),
             with_storage(HOVER_CACHE_TAIL)},
            {"Cache löschen", "clear_cache_button", app_action("Cache löschen", &OrvantaApp::confirm_clear_cache),
             with_storage(HOVER_CLEAR_CACHE_TAIL)},
        },
        {
            {"Valid.", "validation_button", app_action("Valid.", &OrvantaApp::open_validation_report),
             fixed(HOVER_VALID)},
            {"Scan", "scan_report_button", app_action("Scan", &OrvantaApp::open_scan_report), fixed(HOVER_SCAN)},
            {"Log löschen", object_names::CLEAR_LOG_BUTTON, app_action("Log löschen", &OrvantaApp::clear_log),
             fixed(HOVER_CLEAR_LOG)},
            {"Log speichern", "save_log_button", app_action("Log speichern", &OrvantaApp::save_log),
             fixed(HOVER_SAVE_LOG)},
            {"Reparatur", object_names::REPAIR_BUTTON,
             app_action("Reparatur", &OrvantaApp::start_repair_missing_artifacts), fixed(HOVER_REPAIR)},
        },
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Entry& entry = entries[r][c];
            auto* button = named_button(QString::fromUtf8(entry.text), entry.name, buttons);
            // Equal widths: the columns share the block's width whatever the labels need.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            // A placeholder only: once all ten buttons exist it is raised to the widest button's
            // width below.
            button->setMinimumWidth(40);
            connect(button, &QPushButton::clicked, this, entry.action);
            // Pushed here directly instead of through add_hover_text, because the hover is a
            // callable that may build its text on each request.
            control_tooltip_specs.push_back({button, entry.hover});
            grid->addWidget(button, r, c);
            // Compares the text of the names, not the pointers, and keeps the repair button in its
            // field for later use.
            if (entry.name == std::string_view(object_names::REPAIR_BUTTON)) repair_button = button;
        }
    }
    // Equal columns, but never narrower than the longest label ("Cache löschen", "Log speichern").
    int widest = 0;
    // Runs after all ten buttons exist. For example, if the widest size hint is 96 px, every
    // button gets a 96 px minimum, and the equal column stretches share only the width beyond
    // that.
    for (QPushButton* button : buttons->findChildren<QPushButton*>()) widest = std::max(widest, button->sizeHint().width());
    for (QPushButton* button : buttons->findChildren<QPushButton*>()) button->setMinimumWidth(widest);
    for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, 1);
    column->addWidget(buttons);
    column->addSpacing(5);

    log_text = new QPlainTextEdit(block);
    log_text->setObjectName(object_names::LOG_TEXT);
    log_text->setReadOnly(true);
    log_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Long lines wrap at the log's width, at a word boundary where there is one and anywhere
    // otherwise, so a long token without spaces still wraps.
    log_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    log_text->setFrameShape(QFrame::NoFrame);
    // A vertical scroll bar that is always shown keeps the text width constant, so the wrapping
    // does not change as the log grows past one screen.
    log_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont log_font(QStringLiteral("Consolas"), 9);
    log_font.setStyleHint(QFont::Monospace);
    log_text->setFont(log_font);
    log_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0f1720; color: #d7e0e8; border: none; }"));
    // The log never gets shorter than four lines of its font.
    log_text->setMinimumHeight(log_text->fontMetrics().lineSpacing() * 4);
    column->addWidget(log_text, 1);
    return block;
}

// Puts the header in row 0 of the window and the main area in row 1. The main area's grid holds
// the status line (row 0, both columns), an 8 px spacer, the table beside the log (row 2), a 10 px
// spacer and the chart row (row 4, both columns).
void OrvantaApp::_build_ui() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto* window_grid = new QGridLayout(central);
    window_grid->setContentsMargins(0, 0, 0, 0);
    window_grid->setSpacing(0);
    window_grid->addWidget(build_header(central), 0, 0);

    auto* main_area = new QWidget(central);
    main_area->setObjectName(QStringLiteral("main_area"));
    auto* grid = new QGridLayout(main_area);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    grid->addWidget(build_status_line(main_area), 0, 0, 1, 2);
    grid->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    table = new ResultsTable(*this, main_area);
    // The two blocks share the width 2 : 1 whatever their contents ask for.
    table->block()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The app keeps its own pointers to the table's view and two filter boxes, taken from the
    // ResultsTable just built.
    tree = table->view();
    wamo_filter = table->wamo_filter;
    source_filter = table->source_filter;
    grid->addWidget(table->block(), 2, 0);
    QWidget* log_block = build_log_block(main_area);
    log_block->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its buttons keep their labels whole; the width beyond that is shared 2 : 1.
    log_block->setMinimumWidth(log_block->minimumSizeHint().width());
    grid->addWidget(log_block, 2, 1);
    grid->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);

    // The chart row: the plot panels fill it.
    chart_row = new QWidget(main_area);
    chart_row->setObjectName(QStringLiteral("chart_row"));
    // Spanning both columns, the plots' own widths must not tilt the table and log 2 : 1 split.
    chart_row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* chart_layout = new QVBoxLayout(chart_row);
    chart_layout->setContentsMargins(0, 0, 0, 0);
    chart_layout->setSpacing(0);
    grid->addWidget(chart_row, 4, 0, 1, 2);
    _build_chart_area();

    // Columns share extra width 2 : 1. For example, a 1200 px main area less its 20 px margins and
    // the 8 px spacing leaves 1172 px: about 781 px for the table and 391 px for the log, unless
    // the log's minimum width asks for more.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    // Rows 2 and 4 have equal stretch, so the table and log row and the chart row share spare
    // height equally; the spacer rows stay fixed.
    grid->setRowStretch(2, 1);
    grid->setRowStretch(4, 1);
    window_grid->addWidget(main_area, 1, 0);
    window_grid->setRowStretch(1, 1);
    window_grid->setColumnStretch(0, 1);
    setCentralWidget(central);

    // The table's controls are registered here, still before _bind_tooltips runs, so they get
    // their hover texts like the header controls.
    add_hover_text(table->copy_logo, HOVER_COPY);
    add_hover_text(table->wamo_filter, HOVER_WAMO_FILTER);
    add_hover_text(table->filter_uncm_min, HOVER_UNCM);
    add_hover_text(table->filter_rms_min, HOVER_RMS);
    add_hover_text(table->filter_dunc_min, HOVER_DUNC);
    add_hover_text(table->filter_span_max, HOVER_SPAN);
    add_hover_text(table->source_filter, HOVER_SOURCE);
    add_hover_text(table->clear_filters_button, HOVER_CLEAR_FILTERS);
}

void OrvantaApp::_set_icon() {
    // Only the main window: auxiliary windows keep the default icon.
    setWindowIcon(QIcon(QPixmap::fromImage(window_icon_image())));
}

// Must run after _build_ui, which fills control_tooltip_specs; one Tooltip serves all controls and
// all choice boxes in variable_combo_bindings.
void OrvantaApp::_bind_tooltips() {
    tooltip = new Tooltip(this);
    hover_texts_ = new HoverTexts(*tooltip, this);
    for (const auto& entry : control_tooltip_specs) hover_texts_->bind_control(entry);
    for (const auto& binding : variable_combo_bindings) hover_texts_->bind_choice_box(binding);
}

// Tolerates a missing tooltip, which is the case until _bind_tooltips has run.
void OrvantaApp::tooltip_show(const QString& text, const QPoint& global_position) {
    if (tooltip != nullptr) tooltip->show(text, global_position);
}

void OrvantaApp::tooltip_hide() {
    if (tooltip != nullptr) tooltip->hide();
}

// Does nothing until _build_ui has made the table.
void OrvantaApp::populate_records() {
    if (table != nullptr) table->populate_records();
}

}  // namespace orvanta
