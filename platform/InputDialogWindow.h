#pragma once
// The small one-line input dialog, laid out in dialog units of its font: a prompt, an edit box
// of at most 255 characters and the buttons "OK" and "Cancelar".

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {

class InputDialogWindow : public QDialog {
    Q_OBJECT
public:
    InputDialogWindow(QWidget* owner, const QString& caption, const QString& prompt, const QString& value);

    QString text() const;
    QLabel* promptLabel() const { return prompt_; }
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace platform
