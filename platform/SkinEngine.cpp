#include "platform/SkinEngine.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

constexpr QPalette::ColorGroup Grupos[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// Every role of every group set, so nothing of a parent's palette reaches the widget any more.
QPalette PaletaCompleta(const QPalette& current)
{
    QPalette full;
    for (QPalette::ColorGroup group : Grupos)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            if (r != QPalette::NoRole)
                full.setColor(group, r, current.color(group, r));
        }
    return full;
}

void DefineEmTodosOsGrupos(QPalette& palette, QPalette::ColorRole role, const QPalette& from)
{
    for (QPalette::ColorGroup group : Grupos)
        palette.setColor(group, role, from.color(group, role));
}

}  // namespace

SkinEngine::SkinEngine(QWidget* owner) : QObject(owner), owner_(owner) {}

SkinEngine::~SkinEngine()
{
    // The windows may be going away with the owner: nothing is given back to them here.
    if (active_)
        qApp->removeEventFilter(this);
}

void SkinEngine::setActive(bool on)
{
    if (active_) {
        undressAll();
        qApp->removeEventFilter(this);
        active_ = false;
        skin_.reset();
    }
    if (!on)
        return;
    SkinReadResult read = readSkinFile(skinFile_);
    if (!read.skin) {
        lastError_ = read.error;
        qWarning("skin not loaded: %s", qPrintable(read.error));
        return;
    }
    lastError_.clear();
    skin_ = std::move(read.skin);
    palette_ = skinPalette(*skin_);
    for (int control = 0; control < SkinnedControlCount; ++control)
        styleSheets_[size_t(control)] = skinStyleSheet(*skin_, drawScrollBar_, SkinnedControl(control));
    active_ = true;
    qApp->installEventFilter(this);
    dressAllWindows();
}

QColor SkinEngine::GetColor(int index) const
{
    if (!active_ || !skin_ || index < 0 || index >= SkinColourCount)
        return {};
    return skin_->colours[size_t(index)];
}

void SkinEngine::setSkinAllForms(bool on)
{
    skinAllForms_ = on;
    if (active_ && on)
        dressAllWindows();
}

bool SkinEngine::isSkinned(const QWidget* window) const
{
    return std::any_of(dressed_.begin(), dressed_.end(), [window](const QPointer<QWidget>& w) { return w == window; });
}

bool SkinEngine::wantsSkin(const QWidget* window) const
{
    if (!window || !window->isWindow() || isSkinned(window))
        return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Desktop || type == Qt::ToolTip)
        return false;
    if (qobject_cast<const QDialog*>(window))
        return skinDialogs_;
    return window == owner_ || owner_->isAncestorOf(window) || skinAllForms_;
}

void SkinEngine::forgetGoneWidgets()
{
    std::erase_if(dressed_, [](const QPointer<QWidget>& w) { return !w; });
    std::erase_if(saved_, [](const Saved& s) { return !s.widget; });
    std::erase_if(sheetOnShow_, [](const QPointer<QWidget>& w) { return !w; });
}

void SkinEngine::dressAllWindows()
{
    forgetGoneWidgets();
    if (wantsSkin(owner_))
        dress(owner_);
    if (!skinAllForms_)
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (wantsSkin(window))
            dress(window);
}

bool SkinEngine::isTagged(const QWidget* widget) const
{
    const QVariant tag = widget->property("tag");
    return tag.isValid() && tag.toInt() == disabledTag_;
}

void SkinEngine::dress(QWidget* window)
{
    dressed_.emplace_back(window);
    const QList<QWidget*> inside = window->findChildren<QWidget*>();
    const auto underTag = [this, window](const QWidget* w) {
        for (; w && w != window; w = w->parentWidget())
            if (isTagged(w))
                return true;
        return false;
    };

    // Before the window's colours change: tagged widgets keep what they wear now, and so do the
    // labels when their text colour is not the skin's business.
    for (QWidget* w : inside) {
        if (w->isWindow() || underTag(w->parentWidget()))
            continue;
        if (isTagged(w))
            keepOwnLook(w);
        else if (auto* label = qobject_cast<QLabel*>(w); label && keepLabelText_ && !label->testAttribute(Qt::WA_SetPalette)) {
            QPalette own = label->palette();
            DefineEmTodosOsGrupos(own, QPalette::WindowText, label->palette());
            setPaletteOf(label, own);
        }
    }

    QPalette palette = palette_;
    if (keepButtonText_)
        DefineEmTodosOsGrupos(palette, QPalette::ButtonText, window->palette());
    setPaletteOf(window, palette);

    if (!keepLabelText_)
        for (QWidget* w : inside)
            if (auto* label = qobject_cast<QLabel*>(w);
                label && label->testAttribute(Qt::WA_SetPalette) && !label->isWindow() && !underTag(label)) {
                QPalette own = label->palette();
                DefineEmTodosOsGrupos(own, QPalette::WindowText, palette_);
                setPaletteOf(label, own);
            }

    // A style sheet stops a widget's children from taking its palette, so the sheet goes only on
    // the controls it styles, never on a container.
    if (qobject_cast<QMenu*>(window))
        setStyleSheetOf(window, styleSheets_[size_t(SkinnedControl::Menu)]);
    // Such a control no longer takes its parent's palette either: it gets its own copy.
    for (QWidget* w : inside) {
        if (w->isWindow() || underTag(w))
            continue;
        std::optional<SkinnedControl> control;
        if (qobject_cast<QPushButton*>(w))
            control = SkinnedControl::Button;
        else if (qobject_cast<QScrollBar*>(w))
            control = SkinnedControl::ScrollBar;
        else if (qobject_cast<QTabBar*>(w))
            control = SkinnedControl::TabBar;
        else if (qobject_cast<QCheckBox*>(w))
            control = SkinnedControl::CheckBox;
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            dressTextField(w, SkinnedControl::ComboBox);
            continue;
        } else if (qobject_cast<QLineEdit*>(w)) {
            // The field of a spin box is framed by the spin box; that of a combo box is framed
            // and filled by the combo box, under whose sheet it no longer takes the window's
            // colours.
            if (qobject_cast<QComboBox*>(w->parentWidget()))
                dressTextField(w, std::nullopt);
            else if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                dressTextField(w, SkinnedControl::TextField);
            continue;
        }
        if (!control)
            continue;
        if (!w->testAttribute(Qt::WA_SetPalette))
            setPaletteOf(w, palette);
        // Most scroll bars never show (short lists, pages not looked at) and a sheet costs each
        // one some 30 KB: a hidden one gets its sheet when it first shows.
        if (*control == SkinnedControl::ScrollBar && !w->isVisible())
            sheetOnShow_.emplace_back(w);
        else
            setStyleSheetOf(w, styleSheets_[size_t(*control)]);
    }

    // Windows that belong to this one (its menus, its pop-ups) wear the skin with it.
    for (QWidget* w : inside)
        if (wantsSkin(w))
            dress(w);
}

void SkinEngine::dressTextField(QWidget* field, std::optional<SkinnedControl> control)
{
    // A styled widget takes nothing from its parent's palette: the field keeps, in a palette of
    // its own, the colours it shows now, the window's skin and what the program gave it.
    const QPalette colours = PaletaCompleta(field->palette());
    setPaletteOf(field, colours);
    if (!control)
        return;
    setStyleSheetOf(field, styleSheets_[size_t(*control)]);
    // Taking the sheet made the fill of the palette transparent: the field's own fill comes back.
    field->setPalette(colours);
    fillFromPalette(field);
}

void SkinEngine::fillFromPalette(QWidget* widget)
{
    Saved& saved = savedFor(widget);
    if (!saved.fillChanged) {
        saved.autoFill = widget->autoFillBackground();
        saved.backgroundRole = widget->backgroundRole();
        saved.fillChanged = true;
    }
    widget->setBackgroundRole(QPalette::Base);
    widget->setAutoFillBackground(true);
}

void SkinEngine::keepOwnLook(QWidget* widget) { setPaletteOf(widget, PaletaCompleta(widget->palette())); }

SkinEngine::Saved& SkinEngine::savedFor(QWidget* widget)
{
    for (Saved& s : saved_)
        if (s.widget == widget)
            return s;
    Saved fresh;
    fresh.widget = widget;
    saved_.push_back(fresh);
    return saved_.back();
}

void SkinEngine::setStyleSheetOf(QWidget* widget, const QString& sheet)
{
    // No rule of the skin styles this control: it draws as it did, without a sheet to keep.
    if (sheet.isEmpty())
        return;
    Saved& saved = savedFor(widget);
    if (!saved.styleSheetChanged) {
        saved.styleSheet = widget->styleSheet();
        saved.styleSheetChanged = true;
    }
    widget->setStyleSheet(saved.styleSheet.isEmpty() ? sheet : saved.styleSheet + QLatin1Char('\n') + sheet);
}

void SkinEngine::setPaletteOf(QWidget* widget, const QPalette& palette)
{
    Saved& saved = savedFor(widget);
    if (!saved.paletteChanged) {
        saved.ownPalette = widget->testAttribute(Qt::WA_SetPalette);
        saved.palette = widget->palette();
        saved.paletteChanged = true;
    }
    widget->setPalette(palette);
}

void SkinEngine::undressAll()
{
    // Back in the opposite order, so a window gets its colours back after its children.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        QWidget* widget = it->widget;
        if (!widget)
            continue;
        if (it->styleSheetChanged)
            widget->setStyleSheet(it->styleSheet);
        if (it->fillChanged) {
            widget->setAutoFillBackground(it->autoFill);
            widget->setBackgroundRole(it->backgroundRole);
        }
        if (it->paletteChanged)
            widget->setPalette(it->ownPalette ? it->palette : QPalette());
    }
    for (const QPointer<QWidget>& window : dressed_)
        if (window)
            forgetSheetMarks(window);
    saved_.clear();
    dressed_.clear();
    sheetOnShow_.clear();
}

void SkinEngine::forgetSheetMarks(QWidget* window)
{
    // Qt marks a widget as styled by a sheet whenever a sheet's style looks at it, also a parent
    // looked at for a styled child (the page control of a styled tab bar), and drops the mark only
    // for widgets that carried a sheet themselves. A marked widget takes neither palette nor font
    // from its parent, so it and everything in it would keep this skin's colours and fonts.
    if (!qApp->styleSheet().isEmpty())
        return;
    const auto underASheet = [](const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (!w->styleSheet().isEmpty())
                return true;
        return false;
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets)
        if (w->testAttribute(Qt::WA_StyleSheet) && !underASheet(w))
            w->setAttribute(Qt::WA_StyleSheet, false);
    // What a widget took while a parent was marked, or while it wore a sheet, Qt keeps as its own;
    // a widget the program gave no palette or font takes its parent's again, each after its parent
    // (findChildren lists a parent before its children).
    for (QWidget* w : widgets) {
        if (underASheet(w))
            continue;
        if (!w->testAttribute(Qt::WA_SetPalette))
            w->setPalette(QPalette());
        if (!w->testAttribute(Qt::WA_SetFont))
            w->setFont(QFont());
    }
}

bool SkinEngine::eventFilter(QObject* watched, QEvent* event)
{
    // A window opened while the skin is on wears it from its first showing.
    if (event->type() == QEvent::Show && active_ && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (wantsSkin(widget)) {
            // Boxes and menus come and go all session long; what was kept for those gone goes.
            forgetGoneWidgets();
            dress(widget);
        }
        // Before the scroll bar is first drawn; its area lays it out again if the sheet changes
        // its size (posted events come before the repaint).
        const auto waiting = std::find(sheetOnShow_.begin(), sheetOnShow_.end(), widget);
        if (waiting != sheetOnShow_.end()) {
            sheetOnShow_.erase(waiting);
            setStyleSheetOf(widget, styleSheets_[size_t(SkinnedControl::ScrollBar)]);
        }
    }
    return false;
}

}  // namespace platform
