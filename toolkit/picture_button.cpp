/*
 * Paints one of two pixmaps, stretched to the widget's rectangle, by whether the button is down;
 * when the one needed is null, the area is filled with the palette's button colour.
 */
#include "toolkit/picture_button.h"

#include <QPainter>

namespace ui {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::SetPictures(const QPixmap& up, const QPixmap& pressed) {
    m_up = up;
    m_pressed = pressed;
    update();
}

QSize PictureButton::sizeHint() const {
    return m_up.isNull() ? QSize(24, 21) : m_up.size();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& picture = isDown() ? m_pressed : m_up;
    if (!picture.isNull()) {
        painter.drawPixmap(rect(), picture);
    } else {
        painter.fillRect(rect(), palette().button());
    }
}

}  // namespace ui
