/*
 * Shows the equalizer window and keeps its positions in a profile file between runs. The controls
 * hold the positions: moving one, by hand or from code, sends its value to EffectChain, which
 * applies it to the current stream and keeps it for later ones. The constructor builds and
 * connects the controls before it loads the file, and the destructor writes the positions back.
 * Closing the window just hides it.
 */
#include "player/playback/UnitEQ.h"

#include "common/OrvUtil3.h"
#include "platform/ProfileFile.h"
#include "player/playback/EffectChain.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>

namespace {

constexpr std::array<int, 10> LeftDasBandas = {16, 48, 79, 111, 143, 175, 207, 239, 271, 303};
// One caption per band, in the order of CentrosDasBandas; the same index also picks the scroll bar
// and the band in EffectChain.
const std::array<const char*, 10> LegendasDasBandas = {"80", "170", "310", "600", "1k",
                                                       "3k", "6k", "10k", "12k", "14k"};
const QString SecaoEq = QStringLiteral("eq");

}  // namespace

TfrmEqualizador::TfrmEqualizador(QWidget* owner, EffectChain& effects)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      effects_(effects)
{
    setObjectName(QStringLiteral("frmEqualizador"));
    setWindowTitle(QStringLiteral("Equalizador"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setFixedSize(393, 201);
    move(0, 0);

    panelEq = new QFrame(this);
    panelEq->setGeometry(0, 0, 393, 201);
    Label1 = new QLabel(QStringLiteral("Equalizador"), panelEq);
    Label1->move(141, 8);

    for (int band = 0; band < 10; ++band) {
        auto* bar = new QScrollBar(Qt::Vertical, panelEq);
        // Object names count from 1 while bands count from 0: band 0 is ScrollBar1.
        bar->setObjectName(QStringLiteral("ScrollBar%1").arg(band + 1));
        bar->setRange(0, 30);
        // One step for a click on the track and for a turn of the wheel (both are bounded by the
        // page step, so 0 would freeze them); the thumb keeps the style's smallest length.
        bar->setPageStep(1);
        // Taken by a click or Tab, so the arrow and page keys move the band as well.
        bar->setFocusPolicy(Qt::StrongFocus);
        // Set before the connection below, so building the window sends nothing to the effects.
        bar->setValue(PosicaoNeutra);
        bar->setGeometry(LeftDasBandas[band], band == 0 ? 29 : 28, band == 7 ? 17 : 16, 121);
        connect(bar, &QScrollBar::valueChanged, this, [this, band] { ScrollBarChange(band); });
        ScrollBars[band] = bar;

        auto* caption = new QLabel(QString::fromLatin1(LegendasDasBandas[band]), panelEq);
        caption->setObjectName(QStringLiteral("Label%1").arg(20 + band));
        caption->move(LeftDasBandas[band], 155);
        LabelsDasBandas[band] = caption;
    }

    Label6 = new QLabel(QStringLiteral("Reverb"), panelEq);
    Label6->setGeometry(335, 9, 49, Label6->sizeHint().height());
    Label6->setAlignment(Qt::AlignHCenter);
    TrackBar4 = new QSlider(Qt::Vertical, panelEq);
    TrackBar4->setObjectName(QStringLiteral("TrackBar4"));
    TrackBar4->setRange(0, 20);
    TrackBar4->setInvertedAppearance(true);  // 0 at the top, like the bands
    TrackBar4->setValue(ReverbDesligado);
    TrackBar4->setGeometry(347, 28, 33, 121);
    connect(TrackBar4, &QSlider::valueChanged, this, [this] { TrackBar4Change(); });
    Label5 = new QLabel(QStringLiteral("0"), panelEq);
    Label5->setGeometry(347, 155, 25, Label5->sizeHint().height());
    Label5->setAlignment(Qt::AlignHCenter);

    linkRestaura = new QLabel(QStringLiteral("Restaurar posições neutras"), panelEq);
    linkRestaura->move(16, 181);
    linkRestaura->setCursor(Qt::PointingHandCursor);
    QPalette linkColours = linkRestaura->palette();
    linkColours.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    linkRestaura->setPalette(linkColours);
    // A QLabel has no click signal, so eventFilter gives it the hover underline and the click.
    linkRestaura->installEventFilter(this);

    hide();
    // Must come after the connections: a loaded value that differs from the neutral one then
    // reaches the effects through valueChanged. An equal value sends nothing, and needs nothing,
    // because EffectChain starts from the same neutral positions.
    FormCreate();
}

// The controls can still be read here: as child widgets they are deleted later, by the QWidget
// destructor.
TfrmEqualizador::~TfrmEqualizador() { FormDestroy(); }

QString TfrmEqualizador::NomeDoArquivoEq() { return QStringLiteral("eq.orv"); }

QString TfrmEqualizador::ArquivoEq() const { return GetConfigFolder() + NomeDoArquivoEq(); }

// The section and key names must match those FormDestroy writes: eq1 to eq10 for bands 0 to 9, and
// reverb. The neutral positions are passed as the defaults.
void TfrmEqualizador::FormCreate()
{
    platform::ProfileFile file(ArquivoEq());
    // Out-of-range values are brought to the nearest end by the controls themselves.
    for (int band = 0; band < 10; ++band)
        ScrollBars[band]->setValue(file.ReadInteger(SecaoEq, QStringLiteral("eq%1").arg(band + 1), PosicaoNeutra));
    TrackBar4->setValue(file.ReadInteger(SecaoEq, QStringLiteral("reverb"), ReverbDesligado));
}

// Saves the raw control positions, not decibels, so FormCreate can put them straight back.
void TfrmEqualizador::FormDestroy()
{
    platform::ProfileFile file(ArquivoEq());
    for (int band = 0; band < 10; ++band)
        file.WriteInteger(SecaoEq, QStringLiteral("eq%1").arg(band + 1), ScrollBars[band]->value());
    file.WriteInteger(SecaoEq, QStringLiteral("reverb"), TrackBar4->value());
    file.UpdateFile();
}

void TfrmEqualizador::ScrollBarChange(int band) { effects_.AjustaBanda(band, ScrollBars[band]->value()); }

// The label counts the other way from the slider, so that more reverb shows a larger number:
// position 20 (off) shows 0 and position 0 (full) shows 20.
void TfrmEqualizador::TrackBar4Change()
{
    const int position = TrackBar4->value();
    effects_.AjustaReverb(position);
    Label5->setText(QString::number(20 - position));
}

// Sends every position whether or not it changed, which valueChanged alone would not do.
void TfrmEqualizador::AplicaPosicoes()
{
    for (int band = 0; band < 10; ++band)
        ScrollBarChange(band);
    TrackBar4Change();
}

void TfrmEqualizador::linkRestauraClick()
{
    for (QScrollBar* bar : ScrollBars)
        bar->setValue(PosicaoNeutra);
    TrackBar4->setValue(ReverbDesligado);
    // setValue signals only a real change, so controls already at neutral sent nothing above. This
    // sends all of them, and the current stream gets the neutral values in any case.
    AplicaPosicoes();
}

// Tells listeners about a close as well as a direct hide(), since closeEvent ends in hide().
void TfrmEqualizador::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

void TfrmEqualizador::closeEvent(QCloseEvent* event)
{
    // The close button only hides the window; it lives as long as the main window.
    event->ignore();
    // An ignored close event leaves the window on screen, so it has to be hidden here.
    hide();
}

bool TfrmEqualizador::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == linkRestaura) {
        // A copy of the label's own font, so that only the underline changes.
        QFont font = linkRestaura->font();
        switch (event->type()) {
        case QEvent::Enter: font.setUnderline(true); linkRestaura->setFont(font); break;
        case QEvent::Leave: font.setUnderline(false); linkRestaura->setFont(font); break;
        // Returning true ends the event here; the hover events go on to the base class after the
        // font is set.
        case QEvent::MouseButtonRelease: linkRestauraClick(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
