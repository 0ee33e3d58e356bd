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

namespace orvanta {

namespace {

constexpr std::string_view HOVER_INTERRUPT =
    "Unterbricht laufenden Scan oder WAMO-Hintergrundlauf nach dem aktuellen Arbeitsschritt; der bisherige Cache "
    "bleibt nach Moeglichkeit unveraendert.";
constexpr std::string_view HOVER_CANCEL =
    "Bricht den laufenden Scan nach dem aktuellen Arbeitsschritt ab und wertet die bisher geladenen Daten als "
    "vollstaendigen Lauf aus.";
constexpr std::string_view HOVER_WAMO = "Oeffnet eine separate Uebersicht der WAMO-Berichte und ihres Status.";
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

LogPanel::LogPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(object_names::LOG_PANEL);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QLabel(QStringLiteral("Ablauf"), this);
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
    const auto fixed = [](std::string_view text) { return [text] { return std::string(text); }; };
    const auto with_storage = [](std::string_view tail) {
        return [tail] { return cache_storage_summary() + "\n" + std::string(tail); };
    };
    const Entry entries[2][5] = {
        {
            {"Unterbr.", object_names::INTERRUPT_BUTTON, &LogPanel::interrupt_requested, fixed(HOVER_INTERRUPT)},
            {"Abbrechen", object_names::CANCEL_BUTTON, &LogPanel::cancel_requested, fixed(HOVER_CANCEL)},
            {"WAMO", "wamo_overview_button", &LogPanel::wamo_overview_requested, fixed(HOVER_WAMO)},
            {"Cache", "cache_inspector_button", &LogPanel::cache_inspector_requested, with_storage(HOVER_CACHE_TAIL)},
            {"Cache löschen", "clear_cache_button", &LogPanel::clear_cache_requested,
             with_storage(HOVER_CLEAR_CACHE_TAIL)},
        },
        {
            {"Valid.", "validation_button", &LogPanel::validation_report_requested, fixed(HOVER_VALID)},
            {"Scan", "scan_report_button", &LogPanel::scan_report_requested, fixed(HOVER_SCAN)},
            {"Log löschen", object_names::CLEAR_LOG_BUTTON, nullptr, fixed(HOVER_CLEAR_LOG)},
            {"Log speichern", "save_log_button", &LogPanel::save_requested, fixed(HOVER_SAVE_LOG)},
            {"Reparatur", object_names::REPAIR_BUTTON, &LogPanel::repair_requested, fixed(HOVER_REPAIR)},
        },
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Entry& entry = entries[r][c];
            auto* button = new QPushButton(QString::fromUtf8(entry.text), buttons);
            button->setObjectName(QString::fromUtf8(entry.name));
            // Equal widths: the columns share the block's width whatever the labels need.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            button->setMinimumWidth(40);
            if (entry.signal != nullptr) {
                connect(button, &QPushButton::clicked, this, entry.signal);
            } else {
                connect(button, &QPushButton::clicked, this, &LogPanel::clear);
            }
            hover_texts_.push_back({button, entry.hover});
            grid->addWidget(button, r, c);
            if (entry.name == std::string_view(object_names::REPAIR_BUTTON)) repair_button_ = button;
        }
    }
    // Equal columns, but never narrower than the longest label ("Cache löschen", "Log speichern").
    int widest = 0;
    for (QPushButton* button : buttons->findChildren<QPushButton*>()) widest = std::max(widest, button->sizeHint().width());
    for (QPushButton* button : buttons->findChildren<QPushButton*>()) button->setMinimumWidth(widest);
    for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, 1);
    column->addWidget(buttons);
    column->addSpacing(5);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(object_names::LOG_TEXT);
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont log_font(QStringLiteral("Consolas"), 9);
    log_font.setStyleHint(QFont::Monospace);
    view_->setFont(log_font);
    view_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0f1720; color: #d7e0e8; border: none; }"));
    view_->setMinimumHeight(view_->fontMetrics().lineSpacing() * 4);
    column->addWidget(view_, 1);
}

void LogPanel::append(const QString& lines) {
    QTextCursor end(view_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(lines);
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

void LogPanel::clear() {
    view_->clear();
    emit cleared();
}

QString LogPanel::text() const { return view_->toPlainText(); }

void LogPanel::set_repair_enabled(bool enabled) { repair_button_->setEnabled(enabled); }

}  // namespace orvanta
