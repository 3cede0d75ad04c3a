// Keys the window sees before the focused control, and the keyboard's media keys.
#include "player/radio/WebRadio.h"
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include "audio/Audio.h"
#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/search/Search.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>
#include <utility>

namespace {

// Hands every key pressed in the window to the window first; the key still goes on to the
// control that has the focus.
class KeyPreview : public QObject {
public:
    // handle answers true when the key must go no further.
    KeyPreview(QWidget* window, std::function<bool(int key)> handle)
        : QObject(window), window_(window), handle_(std::move(handle))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // A key travels from the focused control up to its parents; look at it once, where it
        // starts. The desktop hands keys to the window's own focused control even while the
        // application counts no window as active (after the frame changes, say), so that control,
        // not the application's, is where a key starts.
        QWidget* focus = window_->focusWidget();
        if (watched != (focus ? focus : window_))
            return false;
        return handle_(static_cast<QKeyEvent*>(event)->key());
    }

private:
    QWidget* window_;
    std::function<bool(int key)> handle_;
};

}  // namespace

void Tfrorv3::InstalaTeclado()
{
    qApp->installEventFilter(new KeyPreview(this, [this](int key) {
        if (const int command = ComandoDeMidia(key)) {
            WMAppCommand(command);
            return true;  // media keys never go further
        }
        FormKeyDown(key);
        return false;
    }));
}

int Tfrorv3::ComandoDeMidia(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_MediaNext: return APPCOMMAND_MEDIA_NEXTTRACK;
    case Qt::Key_MediaPrevious: return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    case Qt::Key_MediaStop: return APPCOMMAND_MEDIA_STOP;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    default: return 0;
    }
}

void Tfrorv3::FormKeyDown(int key)
{
    if (webRadio_->recording().Gravando())
        return;
    QWidget* focus = focusWidget();
    const bool inSearch = focus && (focus == procura || focus->parentWidget() == procura);
    if (key == Qt::Key_Escape && inSearch) {
        procura->setEditText(QString());
        search().procuraChange();
    }
    if (inSearch || (focus && focus == ed_ProxyServer))
        return;
    if (key == Qt::Key_Space)
        btPause->click();
    if (key == Qt::Key_Escape) {
        playback_->ParaMusica(true);
        webRadio_->ParaRadio();
    }
    if (look_->ModoCompacto())
        return;
    if (key == Qt::Key_J || key == Qt::Key_W)
        search().VaiPraBusca();
    if (key == Qt::Key_F) {
        if (abas->currentWidget() == abamusica)
            lista->SetItemIndex(playback_->MusicaQTaTocando());
        else if (abas->currentWidget() == abaradio)
            listaRadios->SetItemIndex(webRadio_->RadioQTaTocando());
    }
}

int Tfrorv3::WMAppCommand(int command)
{
    const bool musicPage = abas->currentWidget() == abamusica;
    switch (command) {
    case APPCOMMAND_MEDIA_NEXTTRACK: playback_->TocaProxima(); return 1;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK: btPrev->click(); return 1;
    case APPCOMMAND_MEDIA_STOP:
        if (musicPage)
            btStop->click();
        return 1;
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        if (musicPage) {
            const audio::QWORD position = audio::ChannelGetPosition(playback_->ChannelMP3(), audio::POS_BYTE);
            if (position != audio::QWORD(-1) && position > 0)
                btPause->click();
            else
                btPlay->click();
        }
        return 1;
    default: return 0;
    }
}
