#include "desktop/main_window/window_panes.hpp"

#include <QEvent>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace orvanta {

namespace {

// The room the panes of a splitter share: its length without the handle between them (also in a
// resize, before the panes have their new sizes).
int shared_length(const QSplitter* splitter) {
    const int length = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    return std::max(0, length - splitter->handleWidth());
}

int minimum_length(const QSplitter* splitter, int index) {
    const QWidget* pane = splitter->widget(index);
    const QSize minimum = pane->minimumSizeHint().expandedTo(pane->minimumSize());
    return splitter->orientation() == Qt::Horizontal ? minimum.width() : minimum.height();
}

std::vector<int> as_vector(const QList<int>& sizes) { return {sizes.begin(), sizes.end()}; }

}  // namespace

WindowPanes::WindowPanes(QSplitter* main, QSplitter* upper, std::function<int()> table_height, QObject* parent)
    : QObject(parent), main_(main), upper_(upper), table_height_(std::move(table_height)) {
    main_->installEventFilter(this);
    upper_->installEventFilter(this);
    upper_->widget(0)->installEventFilter(this);  // the table block: its height for the rows changes with its width
    connect(main_, &QSplitter::splitterMoved, this, [this] {
        default_main_ = false;
        pending_main_.clear();
        emit panes_changed();
    });
    connect(upper_, &QSplitter::splitterMoved, this, [this] {
        default_upper_ = false;
        pending_upper_.clear();
        emit panes_changed();
    });
}

void WindowPanes::use_default_split() {
    default_main_ = true;
    default_upper_ = true;
    pending_main_.clear();
    pending_upper_.clear();
    apply_default_split();
    emit panes_changed();
}

void WindowPanes::restore(const std::vector<int>& main_sizes, const std::vector<int>& upper_sizes) {
    // Taken again when the splitter first gets its size at showing (a splitter without a size
    // keeps only their proportion).
    if (main_sizes.size() == 2) {
        default_main_ = false;
        pending_main_ = {main_sizes[0], main_sizes[1]};
        main_->setSizes(pending_main_);
    }
    if (upper_sizes.size() == 2) {
        default_upper_ = false;
        pending_upper_ = {upper_sizes[0], upper_sizes[1]};
        upper_->setSizes(pending_upper_);
    }
    apply_default_split();
    emit panes_changed();
}

std::vector<int> WindowPanes::main_sizes() const { return as_vector(main_->sizes()); }
std::vector<int> WindowPanes::upper_sizes() const { return as_vector(upper_->sizes()); }

bool WindowPanes::log_shown() const { return upper_->sizes().value(1) > 0; }
bool WindowPanes::plots_shown() const { return main_->sizes().value(1) > 0; }

void WindowPanes::show_log(bool shown) {
    default_upper_ = false;
    show_pane(upper_, kept_log_width_, shown);
}

void WindowPanes::show_plots(bool shown) {
    default_main_ = false;
    show_pane(main_, kept_plots_height_, shown);
}

void WindowPanes::show_pane(QSplitter* splitter, int& kept_size, bool shown) {
    const int total = shared_length(splitter);
    const int current = splitter->sizes().value(1);
    if (shown == (current > 0)) return;
    if (!shown) {
        kept_size = current;
        splitter->setSizes({total, 0});
    } else {
        // As before it was closed, at least its smallest size, and never the whole room.
        const int wanted = std::max(kept_size > 0 ? kept_size : total / 3, minimum_length(splitter, 1));
        const int size = std::min(wanted, std::max(0, total - minimum_length(splitter, 0)));
        splitter->setSizes({total - size, size});
    }
    emit panes_changed();
}

void WindowPanes::apply_default_split() {
    if (default_upper_) {
        const int total = shared_length(upper_);
        const int log = std::max(total / 3, minimum_length(upper_, 1));
        upper_->setSizes({std::max(0, total - log), log});
    }
    if (default_main_) {
        const int total = shared_length(main_);
        const int plots_minimum = minimum_length(main_, 1);
        // Half the height for the plots where the table keeps its rows, else what the rows leave.
        // Where that is less than the plots' smallest size, the table's rows come first and the
        // plots stay closed until the window grows or the user opens them.
        const int table = std::max(table_height_ ? table_height_() : 0, minimum_length(main_, 0));
        const int room = total - table;
        const int plots = room >= plots_minimum ? std::max(plots_minimum, std::min(total / 2, room)) : 0;
        const bool were_shown = plots_shown();
        main_->setSizes({std::max(0, total - plots), plots});
        if (were_shown != plots_shown()) emit panes_changed();
    }
}

void WindowPanes::apply_default_split_soon() {
    // The panes inside a resized splitter take their new sizes after it, so the table block's
    // height for its rows is known only once every layout has had its turn.
    if (split_queued_) return;
    split_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        split_queued_ = false;
        if (default_main_ || default_upper_) apply_default_split();
    });
}

bool WindowPanes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Resize) return QObject::eventFilter(watched, event);
    if (watched == main_ && !pending_main_.isEmpty() && main_->isVisible()) {
        main_->setSizes(pending_main_);
        pending_main_.clear();
    }
    if (watched == upper_ && !pending_upper_.isEmpty() && upper_->isVisible()) {
        upper_->setSizes(pending_upper_);
        pending_upper_.clear();
    }
    if (default_main_ || default_upper_) apply_default_split_soon();
    return QObject::eventFilter(watched, event);
}

}  // namespace orvanta
