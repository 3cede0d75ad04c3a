#pragma once
// The skin engine: it dresses the program's windows in a skin file's colours and style rules,
// through palettes and style sheets, and takes them off again. Widgets carrying the property
// "tag" equal to DisabledTag keep their own look, their children too. The user-interface thread
// alone uses it.

#include "platform/SkinFile.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

class SkinEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(QString SkinFile READ SkinFile WRITE setSkinFile)
    Q_PROPERTY(int DisabledTag READ DisabledTag WRITE setDisabledTag)
    Q_PROPERTY(bool DrawScrollBar READ DrawScrollBar WRITE setDrawScrollBar)
    Q_PROPERTY(bool SkinDialogs READ SkinDialogs WRITE setSkinDialogs)
    Q_PROPERTY(bool SkinAllForms READ SkinAllForms WRITE setSkinAllForms)
    Q_PROPERTY(bool NoChangeButtonsFontColor READ NoChangeButtonsFontColor WRITE setNoChangeButtonsFontColor)
    Q_PROPERTY(bool NoChangeLabelFontColor READ NoChangeLabelFontColor WRITE setNoChangeLabelFontColor)
    Q_PROPERTY(QString ResSysMenuMin MEMBER ResSysMenuMin)
    Q_PROPERTY(QString ResSysMenuMax MEMBER ResSysMenuMax)
    Q_PROPERTY(QString ResSysMenuClose MEMBER ResSysMenuClose)
public:
    // The owner is the main window: it is always skinned while the engine is active.
    explicit SkinEngine(QWidget* owner);
    ~SkinEngine() override;

    bool Active() const { return active_; }
    // Switching on reads SkinFile and dresses the windows; when the file is no valid skin the
    // engine stays off, nothing is touched, and LastError() says why. Switching off gives every
    // window its own look back.
    void setActive(bool on);
    QString LastError() const { return lastError_; }

    QString SkinFile() const { return skinFile_; }
    // A new file takes effect at the next switch on.
    void setSkinFile(const QString& path) { skinFile_ = path; }

    // A colour of the active skin's table; invalid while no skin is active or out of range.
    QColor GetColor(int index) const;

    int DisabledTag() const { return disabledTag_; }
    void setDisabledTag(int tag) { disabledTag_ = tag; }
    bool DrawScrollBar() const { return drawScrollBar_; }
    void setDrawScrollBar(bool on) { drawScrollBar_ = on; }
    bool SkinDialogs() const { return skinDialogs_; }
    void setSkinDialogs(bool on) { skinDialogs_ = on; }
    bool SkinAllForms() const { return skinAllForms_; }
    // On, every window of the program wears the skin, those opened later too.
    void setSkinAllForms(bool on);
    bool NoChangeButtonsFontColor() const { return keepButtonText_; }
    void setNoChangeButtonsFontColor(bool on) { keepButtonText_ = on; }
    bool NoChangeLabelFontColor() const { return keepLabelText_; }
    void setNoChangeLabelFontColor(bool on) { keepLabelText_ = on; }

    // Texts of a skinned window menu. The desktop's window manager draws the window frames and
    // their menus here, so these are kept for whoever asks and drawn nowhere.
    QString ResSysMenuMin;
    QString ResSysMenuMax;
    QString ResSysMenuClose;

    // Whether a window wears the skin now (tests, and windows opened while the engine is on).
    bool isSkinned(const QWidget* window) const;
    // How many records of windows and widgets the engine keeps to give their looks back (tests).
    size_t keptRecords() const { return dressed_.size() + saved_.size() + sheetOnShow_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a widget looked like before the skin, to give it back.
    struct Saved {
        QPointer<QWidget> widget;
        bool ownPalette = false;
        QPalette palette;
        bool paletteChanged = false;
        QString styleSheet;
        bool styleSheetChanged = false;
        bool fillChanged = false;
        bool autoFill = false;
        QPalette::ColorRole backgroundRole = QPalette::Window;
    };

    bool wantsSkin(const QWidget* window) const;
    void dressAllWindows();
    void forgetGoneWidgets();
    void dress(QWidget* window);
    bool isTagged(const QWidget* widget) const;
    void keepOwnLook(QWidget* widget);
    void setStyleSheetOf(QWidget* widget, const QString& sheet);
    void setPaletteOf(QWidget* widget, const QPalette& palette);
    void dressTextField(QWidget* field, std::optional<SkinnedControl> control);
    void fillFromPalette(QWidget* widget);
    Saved& savedFor(QWidget* widget);
    void undressAll();
    void forgetSheetMarks(QWidget* window);

    QWidget* owner_;
    bool active_ = false;
    QString skinFile_;
    QString lastError_;
    std::optional<Skin> skin_;
    QPalette palette_;
    std::array<QString, SkinnedControlCount> styleSheets_;  // by SkinnedControl
    int disabledTag_ = 0;
    bool drawScrollBar_ = false;
    bool skinDialogs_ = false;
    bool skinAllForms_ = false;
    bool keepButtonText_ = true;
    bool keepLabelText_ = true;
    std::vector<QPointer<QWidget>> dressed_;  // the windows wearing the skin
    std::vector<Saved> saved_;
    std::vector<QPointer<QWidget>> sheetOnShow_;  // skinned scroll bars not shown yet
};

}  // namespace platform
