// A ring around the control that has the keyboard focus, drawn over the dialog in a colour that
// stands out on every background of the till (grey, yellow, red) and on the white of the fields:
// the style's own focus marks are a dotted line or a faint glow that an operator cannot see from
// a step away. Every dialog has one; it follows the focus, the control's moves and its hiding,
// and lets the mouse through.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace ui {

class FocusRing : public QWidget {
  public:
    explicit FocusRing(QWidget* dialog);

    // The control ringed now; null while the focus is outside the dialog's controls.
    QWidget* Target() const { return isVisible() ? m_target.data() : nullptr; }

    static constexpr int kWidth = 4;               // pixels outside the control's edge
    static constexpr uint32_t kColour = 0x0050F0;  // the ring's outer lines; the inner one is white

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Follow(QWidget* focus);
    void Place();

    QPointer<QWidget> m_target;
};

}  // namespace ui
