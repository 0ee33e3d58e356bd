#pragma once
// The hover texts of the window's controls and choice boxes, shown by the shared tooltip: a fixed
// text, or a text made when the pointer enters the control; for a choice box the help text of its
// current value, and in its open list the help text of the entry under the pointer.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QComboBox;
class QWidget;

namespace orvanta {

class Tooltip;

// A control and its hover text. `text` is called once each time the pointer enters the control;
// motion over the control only moves the tooltip.
struct ControlHoverText {
    QPointer<QWidget> control;
    std::function<std::string()> text;
};
ControlHoverText fixed_hover_text(QWidget* control, std::string text);

// A choice box whose hover texts are `help` of its current value and of the entries of its list.
struct ChoiceBoxTooltip {
    QPointer<QComboBox> box;
    std::function<std::string(const std::string& value)> help;
};

// Watches the bound controls and shows their texts in the tooltip. Lives as long as the window.
class HoverTexts : public QObject {
    Q_OBJECT

public:
    HoverTexts(Tooltip& tooltip, QObject* parent);

    void bind_control(const ControlHoverText& entry);
    void bind_choice_box(const ChoiceBoxTooltip& binding);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control {
        std::function<QString()> text;
        QString shown;              // made when the pointer entered
        bool every_motion = false;  // made anew at every motion (cheap texts that follow a value)
    };
    struct ListView {
        QPointer<QComboBox> box;
        std::function<std::string(const std::string&)> help;
    };
    void watch(QWidget* widget, QObject* control);
    bool on_list_event(QObject* watched, QEvent* event);

    Tooltip& tooltip_;
    std::unordered_map<QObject*, Control> controls_;   // by control
    std::unordered_map<QObject*, QObject*> owners_;    // a control or one of its children -> the control
    std::unordered_map<QObject*, ListView> lists_;     // viewport of an open list -> its box
};

}  // namespace orvanta
