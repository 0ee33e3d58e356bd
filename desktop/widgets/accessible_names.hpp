#pragma once
// A field named after the label beside it, so that a screen reader names the field as the eye
// reads it, and the label's mnemonic (where it has one) moves the focus there.
#include <QString>

class QLabel;
class QWidget;

namespace orvanta {

// The label's text without a closing ":" becomes the field's accessible name; the label becomes
// the field's buddy.
void name_after_label(QLabel* label, QWidget* field);

// The accessible name a label's text gives (without "&" marks and a closing ":").
QString accessible_name_of_label(const QString& text);

}  // namespace orvanta
