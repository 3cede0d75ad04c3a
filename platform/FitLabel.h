#pragma once
// A label of fixed size whose text is drawn smaller when it would not fit, so a wide display
// font never loses the start of a right-aligned clock.
//
// Made for short texts that change often (a clock ticking every second): each character is laid
// out once per font size and kept, so a new text is measured and drawn from those glyphs without
// shaping it again. Characters are placed side by side, without kerning between them.

#include <QHash>
#include <QLabel>
#include <QStaticText>

#include <map>

namespace platform {

class FitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The font the text is drawn with at the label's present size.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Glyphs = QHash<QChar, QStaticText>;

    int fittedPixelSize() const;
    const QStaticText& glyph(int pixelSize, QChar character) const;
    qreal textWidth(int pixelSize) const;

    // Laid-out characters by pixel size; dropped when the font changes.
    mutable std::map<int, Glyphs> glyphs_;
};

}  // namespace platform
