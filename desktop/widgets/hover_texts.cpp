/*
 * Shows hover texts in a shared Tooltip by filtering the mouse events of bound widgets.
 * bind_control and bind_choice_box store a text maker per control in controls_, and watch maps the
 * control and its children to it in owners_; a choice box's list viewport goes into lists_.
 * eventFilter lets on_list_event handle viewports first, then finds the owning control and shows
 * its text. Each map entry is erased when its object is destroyed, and the filter passes every
 * event on.
 */
#include "desktop/widgets/hover_texts.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "desktop/widgets/tooltip.hpp"

namespace orvanta {

namespace {

QString qt_text(const std::string& text) { return QString::fromStdString(text); }

// The value an entry stands for: its data where it has any (the shown text being a translation),
// else its text.
std::string entry_value(const QComboBox& box, int row) {
    const QVariant data = box.itemData(row);
    // An entry without data (an invalid variant) falls back to its shown text.
    return (data.isValid() ? data.toString() : box.itemText(row)).toStdString();
}

// The row of the list nearest to a vertical position in its viewport; -1 for an empty list.
int nearest_row(const QComboBox& box, const QPoint& position) {
    const QAbstractItemView& view = *box.view();
    const QModelIndex at = view.indexAt(position);
    // A position between or beyond the rows finds no index; then the row whose centre is
    // vertically closest wins, the first one on a tie.
    if (at.isValid()) return at.row();
    const auto* model = view.model();
    if (model == nullptr || model->rowCount(view.rootIndex()) == 0) return -1;
    int best = -1;
    int best_distance = 0;
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        const QRect rect = view.visualRect(model->index(row, box.modelColumn(), view.rootIndex()));
        // Rows without a valid rectangle in the view are skipped, so -1 also comes back when no
        // row has one.
        if (!rect.isValid()) continue;
        const int distance = std::abs(rect.center().y() - position.y());
        if (best < 0 || distance < best_distance) {
            best = row;
            best_distance = distance;
        }
    }
    return best;
}

QPoint global_position(QEvent* event, QObject* watched) {
    if (event->type() == QEvent::Enter) return static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
    if (event->type() == QEvent::MouseMove) return static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->mapToGlobal(QPoint(0, 0));
    return {};
}

}  // namespace

ControlHoverText fixed_hover_text(QWidget* control, std::string text) {
    // The text is moved into the lambda, which returns a copy on each call.
    return {control, [text = std::move(text)] { return text; }};
}

HoverTexts::HoverTexts(Tooltip& tooltip, QObject* parent) : QObject(parent), tooltip_(tooltip) {}

void HoverTexts::watch(QWidget* widget, QObject* control) {
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    // A widget watched again is mapped to the control bound last.
    owners_[widget] = control;
    // Erased on destruction so the map keeps no entry for a widget that no longer exists.
    QObject::connect(widget, &QObject::destroyed, this, [this, widget] { owners_.erase(widget); });
}

void HoverTexts::bind_control(const ControlHoverText& entry) {
    QWidget* control = entry.control.data();
    if (control == nullptr || !entry.text) return;
    const auto text = entry.text;
    // Made only on entering; the empty cached text makes the first event create it.
    controls_[control] = Control{[text] { return qt_text(text()); }, QString(), false};
    QObject::connect(control, &QObject::destroyed, this, [this, control] { controls_.erase(control); });
    watch(control, control);
    // Children (the edit field of a spin box) get the motion events.
    for (auto* child : control->findChildren<QWidget*>()) watch(child, control);
}

void HoverTexts::bind_choice_box(const ChoiceBoxTooltip& binding) {
    QComboBox* box = binding.box.data();
    if (box == nullptr || !binding.help) return;
    const auto help = binding.help;
    // The text maker holds a guarded pointer and gives an empty text once the box is gone.
    const QPointer<QComboBox> guarded(box);
    controls_[box] = Control{
        [guarded, help] {
            return guarded ? qt_text(help(entry_value(*guarded, guarded->currentIndex()))) : QString();
        },
        QString(), true};
    QObject::connect(box, &QObject::destroyed, this, [this, box] { controls_.erase(box); });
    watch(box, box);
    // The entries of the open list: the help text of the entry under the pointer.
    QAbstractItemView* view = box->view();
    QWidget* viewport = view->viewport();
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
    lists_[viewport] = ListView{box, help};
    QObject::connect(viewport, &QObject::destroyed, this, [this, viewport] { lists_.erase(viewport); });
}

bool HoverTexts::on_list_event(QObject* watched, QEvent* event) {
    const auto found = lists_.find(watched);
    if (found == lists_.end()) return false;
    if (event->type() == QEvent::Leave) {
        tooltip_.hide();
        return true;
    }
    // Any other event on the viewport, Enter included, shows nothing.
    if (event->type() != QEvent::MouseMove) return true;
    const ListView& list = found->second;
    if (!list.box) return true;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int row = nearest_row(*list.box, mouse->position().toPoint());
    if (row < 0) {
        tooltip_.hide();
        return true;
    }
    tooltip_.show(qt_text(list.help(entry_value(*list.box, row))), mouse->globalPosition().toPoint());
    return true;
}

bool HoverTexts::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseMove) return false;
    // A true result only means the viewport was handled here; the control maps are then skipped,
    // and the event still goes on to the list.
    if (on_list_event(watched, event)) return false;
    const auto owner = owners_.find(watched);
    if (owner == owners_.end()) return false;
    const auto control = controls_.find(owner->second);
    if (control == controls_.end()) return false;
    if (type == QEvent::Leave) {
        // Leaving a child into its control is not leaving the control.
        if (watched == owner->second) tooltip_.hide();
        return false;
    }
    Control& bound = control->second;
    // The text is remade on entering the control itself, at every motion for choice boxes, or when
    // none exists yet. Entering a child or moving reuses the cached text.
    if ((type == QEvent::Enter && watched == owner->second) || bound.every_motion || bound.shown.isEmpty())
        bound.shown = bound.text();
    // Enter on a child also shows the tooltip, with the cached text.
    tooltip_.show(bound.shown, global_position(event, watched));
    return false;
}

}  // namespace orvanta
