#pragma once
// The panes of the main window: the table beside the log, and below them the plots, each border a
// splitter the user drags. The log and the plots can be closed (dragged to nothing, or from the
// menu "Ansicht") and opened again; the plots never get smaller than their smallest useful size
// while they show. Until the user drags a border or a remembered split is restored, the default
// split holds at every size: the table beside the log 2 : 1, the table at least as tall as its
// wanted rows need, the plots half the height where that leaves the table enough, and closed where not even their
// smallest size is left beside the table's rows.
#include <QList>
#include <QObject>

#include <functional>
#include <vector>

class QSplitter;
class QWidget;

namespace orvanta {

class WindowPanes : public QObject {
    Q_OBJECT

public:
    // `main`: the upper pane (table and log) over the plots; `upper`: the table beside the log.
    // `table_height`: the height the upper pane needs for the table's wanted rows at its width.
    WindowPanes(QSplitter* main, QSplitter* upper, std::function<int()> table_height, QObject* parent = nullptr);

    // Back to the default split, kept at every size from now on.
    void use_default_split();
    // A remembered split (two sizes each; an empty one keeps that splitter's default).
    void restore(const std::vector<int>& main_sizes, const std::vector<int>& upper_sizes);
    std::vector<int> main_sizes() const;
    std::vector<int> upper_sizes() const;

    bool log_shown() const;
    bool plots_shown() const;
    void show_log(bool shown);
    void show_plots(bool shown);

signals:
    // A border moved or a pane was opened or closed.
    void panes_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply_default_split();
    void apply_default_split_soon();
    void show_pane(QSplitter* splitter, int& kept_size, bool shown);

    QSplitter* main_;
    QSplitter* upper_;
    std::function<int()> table_height_;
    bool default_main_ = true;
    bool default_upper_ = true;
    bool split_queued_ = false;
    QList<int> pending_main_;   // restored sizes still to be taken at the first real size
    QList<int> pending_upper_;
    int kept_log_width_ = 0;    // the log's width before it was closed
    int kept_plots_height_ = 0;  // the plots' height before they were closed
};

}  // namespace orvanta
