#pragma once
// The count box of the header: a spin box that keeps whatever text is typed (counts above the
// arrows' range, and text that is no number, which the window then replaces), with arrows that
// step by 10 within 1 ... 100000.
#include <QAbstractSpinBox>

class QLineEdit;

namespace orvanta {

class CountSpinBox : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit CountSpinBox(QWidget* parent = nullptr);

    // The edit field that holds the text.
    QLineEdit* edit() const { return lineEdit(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;
};

}  // namespace orvanta
