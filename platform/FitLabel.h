#pragma once
// A label of fixed size whose text is drawn smaller when it would not fit, so a wide display
// font never loses the start of a right-aligned clock.

#include <QLabel>

namespace platform {

class FitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The font the text is drawn with at the label's present size.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
