/*
 * Keeps the colours, sizes, orientation and range of the bar as plain fields. Each setter stores
 * its value and calls update(), which queues a repaint instead of painting at once, so a run of
 * setters in one turn of the event loop normally costs a single paintEvent. As with any QWidget,
 * calls belong on the user-interface thread.
 */
#pragma once
// The seek bar: a custom-drawn slider that counts whole steps between Minimum and Maximum.

#include <QColor>
#include <QWidget>

enum TkivOrientation { ktbHorizontal, ktbVertical };

class TkivTracker : public QWidget {
    Q_OBJECT
public:
    explicit TkivTracker(QWidget* parent = nullptr);

    void setOrientation(TkivOrientation value) { orientation_ = value; update(); }
    void setBackColor(const QColor& value) { backColor_ = value; update(); }
    void setBackBorder(bool value) { backBorder_ = value; update(); }
    void setTrackColor(const QColor& value) { trackColor_ = value; update(); }
    void setTrackPositionColor(bool value) { trackPositionColor_ = value; update(); }
    void setTrackBorder(bool value) { trackBorder_ = value; update(); }
    void setBorderColor(const QColor& value) { borderColor_ = value; update(); }
    void setThumbColor(const QColor& value) { thumbColor_ = value; update(); }
    void setThumbBorder(bool value) { thumbBorder_ = value; update(); }
    void setThumbWidth(int value) { thumbWidth_ = value; update(); }
    void setThumbHeight(int value) { thumbHeight_ = value; update(); }
    void setTrackHeight(int value) { trackHeight_ = value; update(); }
    void setShowCaption(bool value) { showCaption_ = value; update(); }
    void setCaptionColor(const QColor& value) { captionColor_ = value; update(); }
    void setCaptionBold(bool value) { captionBold_ = value; update(); }

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Value() const { return value_; }
    // The range and the value are stored as given, without a check against each other: after
    // setValue(80), setMaximum(50) leaves Value() at 80. A caller that narrows the range sets the
    // value as well.
    void setMinimum(int value) { minimum_ = value; update(); }
    void setMaximum(int value) { maximum_ = value; update(); }
    // Setting the value from code emits no onChangedValue.
    void setValue(int value) { value_ = value; update(); }

signals:
    void onChangedValue(TkivTracker* sender, int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TkivOrientation orientation_ = ktbHorizontal;
    // A default-built QColor is invalid, so these hold no colour until their setters are called.
    QColor backColor_, trackColor_, borderColor_, thumbColor_, captionColor_;
    bool backBorder_ = false, trackPositionColor_ = false, trackBorder_ = true, thumbBorder_ = false;
    bool showCaption_ = false, captionBold_ = false;
    int thumbWidth_ = 20, thumbHeight_ = 10, trackHeight_ = 6;
    int minimum_ = 0, maximum_ = 100, value_ = 0;
};
