/*
 * Keeps any typed text by accepting every input and fixing nothing; only the arrows change the
 * text, computing the new count from what is there.
 */
#include "desktop/widgets/count_spin_box.hpp"

#include <QLineEdit>

#include <algorithm>

#include "core/constants.hpp"
#include "presentation/scan_controls.hpp"

namespace orvanta {

namespace {
constexpr long STEP = 10;
}

CountSpinBox::CountSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void CountSpinBox::stepBy(int steps) {
    // Text that typed_mpec_count gives no value for steps from DEFAULT_MPEC_COUNT instead.
    // Example: "37" and one step up give 47, always clamped to 1 ... MAX_SCALE_MPECS.
    const long current = typed_mpec_count(text().toStdString()).value_or(DEFAULT_MPEC_COUNT);
    const long next = std::clamp(current + STEP * steps, 1L, MAX_SCALE_MPECS);
    lineEdit()->setText(QString::number(next));
}

QValidator::State CountSpinBox::validate(QString&, int&) const { return QValidator::Acceptable; }

void CountSpinBox::fixup(QString&) const {}

// Both arrows stay enabled; the clamp in stepBy keeps the bounds.
QAbstractSpinBox::StepEnabled CountSpinBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

}  // namespace orvanta
