#pragma once
// For the start-up benchmark (bench/startup_bench) and the install test
// (tests/scripts/installazione_test.sh) only: ends the program once its
// window has painted its first frame and then has nothing left to do, the work left until after that frame (the catalogue's count) done and
// shown, so that a whole start can be timed from outside. Idle is two turns
// of the event loop in a row in which no event reached anything but this
// object's own timer. Nothing the operator sees or sets.
#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>
#include <QWidget>

class FineARiposo : public QObject {
public:
    // Watches every event of the program from now on, for `finestra`'s first frame.
    explicit FineARiposo(QWidget* finestra) : finestra_(finestra) { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (battito_.isActive()) {
            if (oggetto != this) attivo_ = true;
        } else if (evento->type() == QEvent::Paint) {
            const auto* w = qobject_cast<QWidget*>(oggetto);
            if (w && w->window() == finestra_) battito_.start(0, this);
        }
        return false;
    }
    void timerEvent(QTimerEvent* evento) override {
        if (evento->timerId() != battito_.timerId()) return QObject::timerEvent(evento);
        quieti_ = attivo_ ? 0 : quieti_ + 1;
        attivo_ = false;
        if (quieti_ < 2) return;
        battito_.stop();
        QCoreApplication::exit(0);
    }

private:
    QWidget* finestra_;
    QBasicTimer battito_;
    bool attivo_ = true;
    int quieti_ = 0;
};
