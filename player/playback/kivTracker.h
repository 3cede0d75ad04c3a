#pragma once
// The seek bar: a custom-drawn slider whose integer Value lies between Minimum and Maximum. The
// user moves it with the left button and the control reports that through onChangedValue; the
// program moves it through setValue, which never reports. Every paint is composed off screen and
// copied in one go, so four updates a second and a drag never flicker.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QPainter;

enum TktbOrientation : unsigned char { ktbHorizontal = 0, ktbVertical = 1 };

// A rectangle as the slider computes it: right and bottom are exclusive.
struct TkivRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool contains(int x, int y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
    bool operator==(const TkivRect&) const = default;
};

// What one paint needs, taken from the control, so a picture can be made without a window.
struct TkivPicture {
    QSize size;
    qreal devicePixelRatio = 1.0;
    bool drawBackground = true;  // false while a background bitmap is set: nothing is drawn there
    QColor backColor;
    TkivRect trackRect;
    QColor trackColor;  // already scaled when the track follows the position
    bool trackBorder = true;
    TkivRect thumbRect;
    QColor thumbColor;
    QColor highlight = Qt::white;  // the light edge of the frames
    bool showCaption = false;
    QString caption;
    QColor captionColor;
    QFont font;
};

// Round to nearest, a half going to the even neighbour.
int kivNearest(double x);
// The track's colour: the plain colour, or scaled by Value / (Maximum - Minimum) byte by byte.
QColor kivTrackPaintColor(const QColor& trackColor, bool trackPositionColor, int value, int minimum, int maximum);
// The whole control drawn by a painter on its client area; what a background bitmap leaves undrawn
// is left as it was.
void kivPaint(QPainter& painter, const TkivPicture& picture);
// The whole control drawn into an image of its client size.
QImage kivRender(const TkivPicture& picture);

class TkivTracker : public QWidget {
    Q_OBJECT
public:
    explicit TkivTracker(QWidget* parent = nullptr);

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Value() const { return value_; }
    void setMinimum(int value);
    void setMaximum(int value);
    void setValue(int value);

    TktbOrientation Orientation() const { return orientation_; }
    void setOrientation(TktbOrientation value);
    const QPixmap& BackBitmap() const { return backBitmap_; }
    void setBackBitmap(const QPixmap& picture);

    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& value) { storeAndRepaint(backColor_, value); }
    bool BackBorder() const { return backBorder_; }
    void setBackBorder(bool value) { storeAndRepaint(backBorder_, value); }
    QColor TrackColor() const { return trackColor_; }
    void setTrackColor(const QColor& value) { storeAndRepaint(trackColor_, value); }
    bool TrackPositionColor() const { return trackPositionColor_; }
    void setTrackPositionColor(bool value) { storeAndRepaint(trackPositionColor_, value); }
    bool TrackBorder() const { return trackBorder_; }
    void setTrackBorder(bool value) { storeAndRepaint(trackBorder_, value); }
    QColor BorderColor() const { return borderColor_; }
    void setBorderColor(const QColor& value) { borderColor_ = value; }  // never drawn
    QColor ThumbColor() const { return thumbColor_; }
    void setThumbColor(const QColor& value) { storeAndRepaint(thumbColor_, value); }
    bool ThumbBorder() const { return thumbBorder_; }
    void setThumbBorder(bool value) { storeAndRepaint(thumbBorder_, value); }
    bool ShowCaption() const { return showCaption_; }
    void setShowCaption(bool value) { storeAndRepaint(showCaption_, value); }
    QColor CaptionColor() const { return captionColor_; }
    void setCaptionColor(const QColor& value) { storeAndRepaint(captionColor_, value); }
    bool CaptionBold() const { return captionBold_; }
    void setCaptionBold(bool value) { storeAndRepaint(captionBold_, value); }

    int ThumbWidth() const { return thumbWidth_; }
    void setThumbWidth(int value);
    int ThumbHeight() const { return thumbHeight_; }
    void setThumbHeight(int value);
    int TrackHeight() const { return trackHeight_; }
    void setTrackHeight(int value);

    // The geometry of the last computation.
    TkivRect HitRect() const { return hitRect_; }
    TkivRect TrackRect() const { return trackRect_; }
    TkivRect ThumbRect() const { return thumbRect_; }
    int Pos() const { return pos_; }
    int TrackStart() const { return trackStart_; }
    int TrackEnd() const { return trackEnd_; }
    bool Dragging() const { return dragging_; }

    // What the next paint shows, as an image (the geometry is recomputed first, as a paint does).
    QImage Render();

signals:
    void onChangedValue(TkivTracker* sender, int NewValue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What a paint draws, the geometry recomputed first.
    TkivPicture Picture();

    template <typename T>
    void storeAndRepaint(T& field, const T& value)
    {
        field = value;
        update();
    }
    void CalcTrackEnds();
    void CalcTrackRect();
    void CalcThumbRect();
    void ValueFromPos();
    void PosFromValue();
    void DoChangedValue();
    int alongAxis(const QPointF& point) const;
    void recalcAfterThumbChange();

    TkivRect hitRect_, trackRect_, thumbRect_;
    int pos_ = 0;
    int trackStart_ = 0;
    int trackEnd_ = 0;
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    QColor trackColor_{0x80, 0x80, 0x80};
    QColor thumbColor_{0xC0, 0xC0, 0xC0};
    QColor backColor_{0xC0, 0xC0, 0xC0};
    int thumbWidth_ = 20;
    int thumbHeight_ = 16;
    int trackHeight_ = 6;
    bool showCaption_ = true;
    QColor captionColor_{0, 0, 0};
    bool trackBorder_ = true;
    bool thumbBorder_ = false;
    bool backBorder_ = false;
    bool captionBold_ = false;
    TktbOrientation orientation_ = ktbHorizontal;
    QPixmap backBitmap_;
    bool dragging_ = false;
    QColor borderColor_{0, 0, 0};
    bool trackPositionColor_ = false;
};
