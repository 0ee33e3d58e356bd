/*
 * Builds the log block: a heading, a grid of two rows of five buttons and a read-only plain-text
 * view. Each button either emits one of the panel's request signals or, for the one entry without
 * a signal, calls clear, which empties the view and emits cleared. Each button's hover text is
 * kept as a function in hover_texts_, for the main window to bind to its shared hover window.
 * append, clear and text act only on view_, and set_repair_enabled acts only on the button
 * remembered while building, so the constructor must run before any of them.
 */
#include "desktop/main_window/log_panel.hpp"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "core/storage_stats.hpp"
#include "desktop/widgets/object_names.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// The texts are only marked with N_ here; orvanta::tr translates them once, when fixed or
// with_storage builds the hover functions.
constexpr const char* HOVER_INTERRUPT =
    N_("Interrupts a running scan or WAMO background run after the current step; the cache so far stays unchanged "
       "where possible.");
constexpr const char* HOVER_CANCEL =
    N_("Cancels the running scan after the current step and evaluates the data loaded so far as a complete run.");
constexpr const char* HOVER_WAMO = N_("Opens a separate overview of the WAMO reports and their status.");
constexpr const char* HOVER_CACHE_TAIL = N_("Click opens an overview of which cache files exist per MPEC.");
constexpr const char* HOVER_CLEAR_CACHE_TAIL = N_("Click deletes cache and report data only after explicit confirmation.");
constexpr const char* HOVER_VALID = N_("Creates and opens a validation report with missing or conspicuous data.");
constexpr const char* HOVER_SCAN =
    N_("Opens the HTML scan report with the resume file, computed predecessors and skipped MPECs.");
constexpr const char* HOVER_CLEAR_LOG = N_("Clears the visible log text. Cache and data stay unchanged.");
constexpr const char* HOVER_SAVE_LOG = N_("Saves the visible log text as a text file.");
constexpr const char* HOVER_REPAIR =
    N_("Checks only missing WAMO reports and Find_Orb outputs in the existing match cache and gently creates them.");

}  // namespace

LogPanel::LogPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(object_names::LOG_PANEL);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QLabel(QString::fromUtf8(orvanta::tr("Log")), this);
    heading->setObjectName(QStringLiteral("log_heading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(heading);
    column->addSpacing(3);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("log_buttons"));
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    struct Entry {
        const char* text;
        const char* name;
        void (LogPanel::*signal)();
        std::function<std::string()> hover;
    };
    // The texts in the language in use when the panel is built.
    const auto fixed = [](const char* text) { return [shown = std::string(orvanta::tr(text))] { return shown; }; };
    // The tail is translated once, but cache_storage_summary is called each time the hover text is
    // asked for, so the figures are current when shown.
    const auto with_storage = [](const char* tail) {
        return [shown = std::string(orvanta::tr(tail))] { return cache_storage_summary() + "\n" + shown; };
    };
    // The table drives both loops below; a null signal pointer marks the one button that clears
    // the log instead of emitting a request.
    const Entry entries[2][5] = {
        {
            // TRANSLATORS: a narrow button: interrupt the run
            {N_("Interr."), object_names::INTERRUPT_BUTTON, &LogPanel::interrupt_requested, fixed(HOVER_INTERRUPT)},
            {N_("Cancel"), object_names::CANCEL_BUTTON, &LogPanel::cancel_requested, fixed(HOVER_CANCEL)},
            {"WAMO", "wamo_overview_button", &LogPanel::wamo_overview_requested, fixed(HOVER_WAMO)},
            {"Cache", "cache_inspector_button", &LogPanel::cache_inspector_requested, with_storage(HOVER_CACHE_TAIL)},
            {N_("Clear cache"), "clear_cache_button", &LogPanel::clear_cache_requested,
             with_storage(HOVER_CLEAR_CACHE_TAIL)},
        },
        {
            // TRANSLATORS: a narrow button: the validation report
            {N_("Valid."), "validation_button", &LogPanel::validation_report_requested, fixed(HOVER_VALID)},
            {"Scan", "scan_report_button", &LogPanel::scan_report_requested, fixed(HOVER_SCAN)},
            {N_("Clear log"), object_names::CLEAR_LOG_BUTTON, nullptr, fixed(HOVER_CLEAR_LOG)},
            {N_("Save log"), "save_log_button", &LogPanel::save_requested, fixed(HOVER_SAVE_LOG)},
            {N_("Repair"), object_names::REPAIR_BUTTON, &LogPanel::repair_requested, fixed(HOVER_REPAIR)},
        },
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Entry& entry = entries[r][c];
            // Labels are translated when the panel is built; a later change of language does not
            // relabel the buttons.
            auto* button = new QPushButton(QString::fromUtf8(orvanta::tr(entry.text)), buttons);
            button->setObjectName(QString::fromUtf8(entry.name));
            // Equal widths: the columns share the block's width whatever the labels need.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            // This 40 px is only a starting floor; it is replaced below by the widest button's
            // size hint.
            button->setMinimumWidth(40);
            if (entry.signal != nullptr) {
                connect(button, &QPushButton::clicked, this, entry.signal);
            } else {
                connect(button, &QPushButton::clicked, this, &LogPanel::clear);
            }
            // Hover entries keep the table's order, row by row.
            hover_texts_.push_back({button, entry.hover});
            grid->addWidget(button, r, c);
            // The names are compared as text through string_view, not as pointers; the button
            // found is what set_repair_enabled acts on.
            if (entry.name == std::string_view(object_names::REPAIR_BUTTON)) repair_button_ = button;
        }
    }
    // Equal columns, but never narrower than the longest label ("Clear cache", "Save log").
    int widest = 0;
    // Two passes: every button is measured first, then each gets the same minimum, so no column is
    // narrower than the widest label.
    for (QPushButton* button : buttons->findChildren<QPushButton*>()) widest = std::max(widest, button->sizeHint().width());
    for (QPushButton* button : buttons->findChildren<QPushButton*>()) button->setMinimumWidth(widest);
    // Equal stretch on all five columns splits the spare width evenly.
    for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, 1);
    column->addWidget(buttons);
    column->addSpacing(5);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(object_names::LOG_TEXT);
    view_->setReadOnly(true);
    // Lines wrap at the view's width; a word longer than a line is broken anywhere rather than
    // scrolled sideways.
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view_->setFrameShape(QFrame::NoFrame);
    // A permanent scroll bar keeps the text width from jumping when the log first outgrows the
    // view.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont log_font(QStringLiteral("Consolas"), 9);
    log_font.setStyleHint(QFont::Monospace);
    view_->setFont(log_font);
    view_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0f1720; color: #d7e0e8; border: none; }"));
    // The view never shrinks below four lines of its own font.
    view_->setMinimumHeight(view_->fontMetrics().lineSpacing() * 4);
    // Stretch 1 gives the view all the spare height of the block.
    column->addWidget(view_, 1);
}

void LogPanel::append(const QString& lines) {
    // A separate cursor at the document's end inserts there whatever the user has selected;
    // insertText adds no line end, so `lines` must carry its own.
    QTextCursor end(view_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(lines);
    // Jumping to the scroll bar's maximum after each insert keeps the newest line in sight.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

void LogPanel::clear() {
    view_->clear();
    // The signal follows the emptying, so listeners see an empty view.
    emit cleared();
}

QString LogPanel::text() const { return view_->toPlainText(); }

// repair_button_ is set by the constructor.
void LogPanel::set_repair_enabled(bool enabled) { repair_button_->setEnabled(enabled); }

}  // namespace orvanta
