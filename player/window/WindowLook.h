#pragma once
// How the main window looks: the skin it wears and the colours of the player's own drawing, its
// modes (normal, compact, hidden in the tray) and its transparency. The state is kept here alone;
// the window hands over, at construction, the widgets a mode change shows and hides and what
// the look has to ask of the rest of the window. User-interface thread only.

#include "player/settings/Settings.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QSystemTrayIcon;
class QWidget;

namespace platform {
class SkinEngine;
}

class WindowLook {
public:
    struct Window {
        QWidget* window = nullptr;  // the main window
        QWidget* errorPanel = nullptr;  // hidden on going compact
        std::vector<QWidget*> normalModeParts;  // shown in normal mode only
        QSystemTrayIcon* trayIcon = nullptr;
        std::function<bool()> trayAvailable;
        std::function<bool()> recording;  // a radio recording keeps the layout as it is
        std::function<void()> clearSearch;  // the compact strip has no room for the search
        // The window's own widgets in the skin's colours (true) or the built-in ones (false).
        std::function<void(bool skin)> colourWidgets;
        // The program's folder with a trailing "/", where "default.ssk" is.
        std::function<QString()> programFolder;
    };

    // A mode change writes `ModoJanela` of the settings.
    WindowLook(Window window, Settings& settings);

    // ---- skin ----
    // The engine exists from this call on (start-up makes it once the settings are read).
    void createSkinEngine();
    platform::SkinEngine* MotorSkin() const { return MotorSkin_; }
    // Puts on the skin file `file`; empty or "vazio" takes the skin off; a file that does not
    // exist falls back to "default.ssk" of the program's folder, then to no skin.
    void CarregaSkin(const QString& file);
    // The player's own drawing in the skin's colours (true) or the built-in ones (false).
    void ColoreComponentes(bool skin);
    // The skin file worn, or "vazio" for none.
    const QString& ArquivoSkin() const { return ArquivoSkin_; }
    // The skin the settings file remembers, put on later by start-up.
    void DefineArquivoSkin(const QString& file) { ArquivoSkin_ = file; }
    // Background and text of the playing row.
    QColor CorFundoTocando() const { return CorFundoTocando_; }
    QColor CorTextoTocando() const { return CorTextoTocando_; }

    // ---- modes ----
    // 0 normal, 1 compact, 2 hidden in the tray.
    void TrocaModo(int mode);
    bool ModoCompacto() const { return ModoCompacto_; }
    // Normal mode comes back at the window's present size (start-up takes it before anything else).
    void takeNormalSize();
    // The maximize button of the window's frame.
    void DefineBotaoMaximizar(bool on);
    // Back from the tray (or the taskbar) in the layout and at the place it had.
    void restoreFromTray();

    // ---- transparency ----
    // The saved value: only its low 8 bits count; blending is on exactly when it is below 255.
    void DefineTransparencia(int value);
    // The alpha blending of the window: `value` 0 (invisible) to 255, used while `on`.
    void DefineAlphaBlend(int value, bool on);
    bool AlphaBlend() const { return AlphaBlend_; }
    int AlphaBlendValue() const { return AlphaBlendValue_; }

private:
    Window w_;
    Settings& settings_;
    platform::SkinEngine* MotorSkin_ = nullptr;  // owned by the window as a child
    QString ArquivoSkin_;
    QColor CorFundoTocando_ = Qt::black;
    QColor CorTextoTocando_ = Qt::yellow;
    bool ModoCompacto_ = false;
    int AlturaNormal_ = 0;
    int LarguraNormal_ = 0;
    // Where the window was when it went to the tray, to come back there.
    std::optional<QPoint> PosicaoAntesDaBandeja_;
    bool AlphaBlend_ = false;
    int AlphaBlendValue_ = 255;
};
