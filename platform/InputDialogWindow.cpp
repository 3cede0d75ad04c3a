/*
 * Lays out a small question dialog by hand in pixels: each child takes its top from the bottom
 * edge of the one above it, and the window is sized last from the lowest button. The font has to
 * be set before anything is measured, since the character size that scales the layout comes from
 * it. The buttons end the dialog as accepted or rejected, and the edit box keeps its text for the
 * caller either way.
 */
#include "platform/InputDialogWindow.h"

#include "platform/TextMetrics.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace platform {

namespace {

// Adding half of den rounds to the nearest for non-negative values: with n 50, num 6 and den 4 it
// is (300 + 2) / 4 = 75.
int mulDiv(int n, int num, int den) { return den == 0 ? 0 : static_cast<int>((int64_t(n) * num + den / 2) / den); }

}  // namespace

InputDialogWindow::InputDialogWindow(QWidget* owner, const QString& caption, const QString& prompt,
                                     const QString& value)
    : QDialog(owner)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    const QPoint unit = averageCharSize(dialogFont);
    const int cx = unit.x(), cy = unit.y();

    prompt_ = new QLabel(prompt, this);
    prompt_->setWordWrap(true);
    const int promptWidth = mulDiv(284, cx, 4);
    prompt_->move(mulDiv(8, cx, 4), mulDiv(8, cy, 8));
    prompt_->setFixedWidth(promptWidth);
    // A result of zero or less means no height is known for that width, so the size hint decides.
    prompt_->setFixedHeight(prompt_->heightForWidth(promptWidth) > 0 ? prompt_->heightForWidth(promptWidth)
                                                                      : prompt_->sizeHint().height());

    edit_ = new QLineEdit(this);
    edit_->setMaxLength(255);
    edit_->setText(value.left(255));
    edit_->selectAll();
    edit_->setGeometry(prompt_->x(), prompt_->geometry().bottom() + 1 + 5, promptWidth, edit_->sizeHint().height());

    const int buttonTop = edit_->geometry().bottom() + 1 + 15;
    const int buttonWidth = mulDiv(50, cx, 4);
    const int buttonHeight = mulDiv(14, cy, 8);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(8, buttonTop, buttonWidth, buttonHeight);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setGeometry(mulDiv(62, cx, 4), buttonTop, buttonWidth, buttonHeight);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(mulDiv(300, cx, 4), cancel_->geometry().bottom() + 1 + 13);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    edit_->setFocus();
}

QString InputDialogWindow::text() const { return edit_->text(); }

}  // namespace platform
