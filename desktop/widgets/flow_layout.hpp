#pragma once
// A row of controls that wraps: the items stand side by side at their preferred widths as long as
// the width allows and continue on the next line where it does not, so that a narrow window
// stacks them instead of overlapping or cutting them. On each line the spare width goes to the
// items that stretch horizontally (a slider, say); the lines are centred vertically in the height
// given to the layout, and the height of the lines at the given width becomes the minimum height
// of the layout's widget, so that the layouts around it make room. Items that belong together (a
// label and its field) are put in one widget, so that they wrap as one.
#include <QLayout>
#include <QList>

class QHBoxLayout;

namespace orvanta {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontal_spacing = 0, int vertical_spacing = 4);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    // Not a height-for-width layout for the layouts around it: it sets its widget's minimum height
    // when it places its items.
    // All items on one line.
    QSize sizeHint() const override;
    // The widest item: narrower than that nothing fits.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect`; gives the height used.
    int arrange(const QRect& rect) const;

    QList<QLayoutItem*> items_;
    int horizontal_spacing_;
    int vertical_spacing_;
};

// A widget in `parent` holding a row of controls that wraps as one, with `gap_after` pixels after
// it, added to `flow`; the controls go into the returned row.
QHBoxLayout* add_flow_group(FlowLayout* flow, QWidget* parent, const char* name, int gap_after);

}  // namespace orvanta
