/*
 * Derives a field's accessible name from its label's text and makes the label the field's buddy.
 */
#include "desktop/widgets/accessible_names.hpp"

#include <QLabel>
#include <QWidget>

namespace orvanta {

QString accessible_name_of_label(const QString& text) {
    QString name = text;
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    // Example: "&Name: " becomes "Name:" after the first trim, then "Name"; only one closing colon
    // is removed.
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

void name_after_label(QLabel* label, QWidget* field) {
    if (label == nullptr || field == nullptr) return;
    label->setBuddy(field);
    field->setAccessibleName(accessible_name_of_label(label->text()));
}

}  // namespace orvanta
