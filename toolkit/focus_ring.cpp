/*
 * Keeps an overlay around the dialog control that has the focus. The application's focus signal
 * chooses the target in Follow, and an event filter on that target runs Place again when it moves,
 * resizes, shows or hides. Both work through m_target.
 */
#include "toolkit/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "toolkit/canvas.h"

namespace ui {

FocusRing::FocusRing(QWidget* dialog) : QWidget(dialog) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* focus) {
    if (m_target) m_target->removeEventFilter(this);
    QWidget* dialog = parentWidget();
    bool inside = focus && focus != dialog && focus != this && dialog->isAncestorOf(focus);
    m_target = inside ? focus : nullptr;
    if (!m_target) {
        hide();
        return;
    }
    m_target->installEventFilter(this);
    Place();
}

void FocusRing::Place() {
    // A hidden target stays in m_target with its filter, so its next Show event brings the ring
    // back.
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    QRect area(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
    // A 100 by 30 control at (10, 20) gets a 108 by 38 ring at (6, 16).
    setGeometry(area.adjusted(-kWidth, -kWidth, kWidth, kWidth));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                Place();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    QRect edge = rect();
    // Two lines of the colour outside, a white one nearest the control.
    for (int i = 0; i < kWidth; ++i) {
        painter.setPen(QPen(i < kWidth - 1 ? ColorOf(kColour) : Qt::white, 1));
        // The extra -1 keeps the right and bottom lines inside the widget: a one-pixel pen draws
        // one pixel past the rectangle's size.
        painter.drawRect(edge.adjusted(i, i, -i - 1, -i - 1));
    }
}

}  // namespace ui
