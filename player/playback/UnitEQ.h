#pragma once
// The equalizer window: ten bands and a reverb, applied to the stream set up last. Its positions
// are read from "eq.orv" when it is created and written back when it is destroyed.

#include <QWidget>

#include <array>

class QLabel;
class QScrollBar;
class QSlider;
class QFrame;
class EffectChain;

class TfrmEqualizador : public QWidget {
    Q_OBJECT
public:
    // The window moves the bands and the reverb of `effects`.
    TfrmEqualizador(QWidget* owner, EffectChain& effects);
    ~TfrmEqualizador() override;

    void FormCreate();
    void FormDestroy();
    void ScrollBarChange(int band);  // ScrollBar1Change .. ScrollBar10Change, band 0..9
    void TrackBar4Change();
    void linkRestauraClick();

    // Sets every band's gain and the reverb on the current effects from the controls.
    void AplicaPosicoes();
    // The name of the equalizer's file in the configuration folder.
    static QString NomeDoArquivoEq();

    QFrame* panelEq = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QScrollBar*, 10> ScrollBars{};
    std::array<QLabel*, 10> LabelsDasBandas{};
    QLabel* Label6 = nullptr;
    QSlider* TrackBar4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* linkRestaura = nullptr;

signals:
    void hidden();  // the window was hidden, by its close button or otherwise

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ArquivoEq() const;
    EffectChain& effects_;
};
