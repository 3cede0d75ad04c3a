#pragma once
// The association tool's window: two buttons that associate the player with its playlist and
// skin files and with music files (for the user who runs it, or for every user when root does), a
// warning when the tool may not write there, and in setup mode a button that ends the tool.

#include "assoc/FileTypeRows.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <span>

class QLabel;
class QPushButton;

class Ttavrinoadmx : public QDialog {
    Q_OBJECT
public:
    // `arguments`: the command line after the program name; `toolFolder`: the folder the tool, the
    // player and the icon pictures sit in.
    Ttavrinoadmx(const QStringList& arguments, const QString& toolFolder, QWidget* parent = nullptr);

    // Registers one row; false stops the button's rows there. The real registration unless
    // replaced.
    using RowRegistrar =
        std::function<bool(const FileTypeRow& row, const QString& openCommand, const QString& iconPath)>;
    void setRowRegistrar(RowRegistrar registrar) { registrar_ = std::move(registrar); }

    // The open command every row registers: the player, then the opened file.
    QString OpenCommand() const;
    QString IconPath(const FileTypeRow& row) const;

    void Button1Click();
    void Button2Click();
    void btCancelaSetupClick();
    void Pronto();
    // The association could not be written: why, and how else to make it.
    void MostraErroAdm();
    // The player sits where the desktop cannot start it, so no association would work.
    void MostraErroCaminho();

    QString PlayerExePath;
    QString DoneCaption = QStringLiteral("Pronto");
    bool PlaylistsAssociated = false;
    bool MusicAssociated = false;

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btCancelaSetup = nullptr;
    QLabel* labelrodaradm = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateComponents();
    void FormCreate(const QStringList& arguments);
    void UseEnglish();
    // The rows in order; false at the first that fails.
    bool RegisterRows(std::span<const FileTypeRow> rows);
    // A button's work: its rows, then its flag, then the done state once both flags are set.
    void Associate(std::span<const FileTypeRow> rows, bool& associated);

    QString toolFolder_;
    RowRegistrar registrar_;
    bool english_ = false;
};
