#pragma once
// The options dialog: its one page starts the association tool, which makes music, playlist and
// skin files open in the player.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;

class Tfrmopcoes : public QDialog {
    Q_OBJECT
public:
    // The association tool is looked for in `programFolder` (ending in "/").
    explicit Tfrmopcoes(QString programFolder, QWidget* owner = nullptr);

    // The English texts in place of the Portuguese ones.
    void MostraEmIngles();
    // Starts the association tool of the program's folder in the interface's language.
    void btassocplaylistClick();
    void Button1Click();
    void Button2Click();

    QTabWidget* abasop = nullptr;
    QWidget* abaAssoc = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btassocplaylist = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    // Esc and the title bar's close button end the dialog as Cancel does.
    void reject() override { Button2Click(); }

private:
    // The labels take the room their texts need in the dialog's font.
    void AjustaRotulos();

    QString programFolder_;
};
