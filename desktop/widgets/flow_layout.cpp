/*
 * Lays out items in lines that wrap. arrange fills each line greedily and gives spare width to
 * stretching items. It centres the block of lines vertically and places each item. setGeometry
 * calls it and feeds the total height back as the parent widget's minimum height. sizeHint reports
 * everything on one line, and minimumSize reports the widest minimum. add_flow_group puts controls
 * in one widget so they move between lines together.
 */
#include "desktop/widgets/flow_layout.hpp"

#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace orvanta {

namespace {

// The width an item asks for: its preferred width within its minimum and maximum.
int wanted_width(const QLayoutItem* item) {
    // The upper bound is raised to the minimum so that clamp's range stays valid when an item's
    // maximum lies below its minimum.
    return std::clamp(item->sizeHint().width(), item->minimumSize().width(),
                      std::max(item->minimumSize().width(), item->maximumSize().width()));
}

int item_height(const QLayoutItem* item, int width) {
    // An item whose height depends on its width is measured at the width it gets, never below its
    // minimum height.
    if (item->hasHeightForWidth()) return std::max(item->minimumSize().height(), item->heightForWidth(width));
    return std::max(item->minimumSize().height(), item->sizeHint().height());
}

bool stretches(const QLayoutItem* item) {
    if (const QWidget* widget = item->widget()) {
        // A widget's own horizontal expanding flag decides; other items answer through
        // expandingDirections.
        return (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) != 0;
    }
    return (item->expandingDirections() & Qt::Horizontal) != 0;
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, int horizontal_spacing, int vertical_spacing)
    : QLayout(parent), horizontal_spacing_(horizontal_spacing), vertical_spacing_(vertical_spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes each one when it is destroyed.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // Spacing goes only between shown items: three shown items of 50 px with spacing 4 give
        // 158.
        width += wanted_width(item) + (shown++ > 0 ? horizontal_spacing_ : 0);
        height = std::max(height, item_height(item, wanted_width(item)));
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize FlowLayout::minimumSize() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width = std::max(width, item->minimumSize().width());
        height = std::max(height, item_height(item, wanted_width(item)));
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int height = arrange(rect);
    // The height of the lines at this width becomes the owner's minimum, so that the layouts
    // above make room for a second line (and give it back when the width allows one line).
    if (QWidget* owner = parentWidget(); owner != nullptr && owner->minimumHeight() != height) {
        owner->setMinimumHeight(height);
    }
}

int FlowLayout::arrange(const QRect& rect) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int width = std::max(1, area.width());

    struct Placed {
        QLayoutItem* item;
        int width;
    };
    std::vector<std::vector<Placed>> lines;
    int used = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // Narrowed to the line width but never below the minimum. Wanted 200, minimum 80 and a 150
        // px line give 150; a 60 px line gives 80, which then overflows on a line of its own.
        const int wanted = std::min(wanted_width(item), std::max(width, item->minimumSize().width()));
        // An empty line takes any item however wide; otherwise the item starts a new line when it
        // would pass the width.
        if (lines.empty() || (!lines.back().empty() && used + horizontal_spacing_ + wanted > width)) {
            lines.emplace_back();
            used = 0;
        } else if (!lines.back().empty()) {
            used += horizontal_spacing_;
        }
        lines.back().push_back({item, wanted});
        used += wanted;
    }

    // Spare width of each line to its stretching items, then the line heights.
    std::vector<int> heights;
    int total = 0;
    for (auto& line : lines) {
        int line_width = 0;
        int stretching = 0;
        for (const Placed& placed : line) {
            line_width += placed.width;
            if (stretches(placed.item)) ++stretching;
        }
        // Each line holds at least one item, so n items have n - 1 gaps.
        line_width += horizontal_spacing_ * static_cast<int>(line.size() - 1);
        int spare = std::max(0, width - line_width);
        for (Placed& placed : line) {
            if (stretching == 0 || !stretches(placed.item)) continue;
            // The spare width is divided by the stretching items not yet served. For 90 px over
            // three items, the first gets 30. If its maximum lets it grow only 10, the remaining
            // 80 gives the other two 40 each.
            const int share = spare / stretching--;
            // Never less than the current width, so a maximum below it cannot shrink the item.
            const int largest = std::max(placed.width, placed.item->maximumSize().width());
            const int grown = std::min(placed.width + share, largest);
            spare -= grown - placed.width;
            placed.width = grown;
        }
        int height = 0;
        for (const Placed& placed : line) height = std::max(height, item_height(placed.item, placed.width));
        heights.push_back(height);
        total += height;
    }
    if (!lines.empty()) total += vertical_spacing_ * static_cast<int>(lines.size() - 1);

    // With a 100 px area and 60 px of lines, the block starts 20 px down; a block taller than the
    // area starts at the top.
    int y = area.y() + std::max(0, (area.height() - total) / 2);
    for (size_t index = 0; index < lines.size(); ++index) {
        int x = area.x();
        for (const Placed& placed : lines[index]) {
            // Each item is centred vertically within its line's height.
            const int height = std::min(heights[index], item_height(placed.item, placed.width));
            placed.item->setGeometry(QRect(x, y + (heights[index] - height) / 2, placed.width, height));
            x += placed.width + horizontal_spacing_;
        }
        y += heights[index] + vertical_spacing_;
    }
    // Includes the margins, so the owner's minimum height covers the whole layout.
    return total + margins.top() + margins.bottom();
}

QHBoxLayout* add_flow_group(FlowLayout* flow, QWidget* parent, const char* name, int gap_after) {
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromUtf8(name));
    auto* row = new QHBoxLayout(box);
    // The right margin makes the gap after the group, and zero spacing keeps its controls
    // together.
    row->setContentsMargins(0, 0, gap_after, 0);
    row->setSpacing(0);
    flow->addWidget(box);
    return row;
}

}  // namespace orvanta
