#pragma once
// The equalizer window: ten bands and a reverb, applied to whichever stream plays.

#include <QWidget>

class TfrmEqualizador : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEqualizador(QWidget* owner);
    ~TfrmEqualizador() override;
};
