#pragma once
// The log block beside the table: the heading "Ablauf", two rows of five buttons (run control,
// reports, cache, log) whose requests leave as signals, and the dark log view.
#include <QWidget>

#include <vector>

#include "desktop/widgets/hover_texts.hpp"

class QPlainTextEdit;
class QPushButton;

namespace orvanta {

class LogPanel : public QWidget {
    Q_OBJECT

public:
    explicit LogPanel(QWidget* parent = nullptr);

    // Appends stamped lines (each with its line end) and scrolls to the end.
    void append(const QString& lines);
    // Empties the view and announces it through cleared.
    void clear();
    // The log's lines as shown, each with its line end.
    QString text() const;
    void set_repair_enabled(bool enabled);
    // The hover texts of the buttons, for the window's shared hover window.
    const std::vector<ControlHoverText>& hover_texts() const { return hover_texts_; }

signals:
    void interrupt_requested();
    void cancel_requested();
    void wamo_overview_requested();
    void cache_inspector_requested();
    void clear_cache_requested();
    void validation_report_requested();
    void scan_report_requested();
    void save_requested();
    void repair_requested();
    void cleared();

private:
    QPlainTextEdit* view_ = nullptr;
    QPushButton* repair_button_ = nullptr;
    std::vector<ControlHoverText> hover_texts_;
};

}  // namespace orvanta
