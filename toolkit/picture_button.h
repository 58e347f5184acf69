// A button drawn as a picture: its own picture while up, another while held down. Its text is
// kept but not drawn.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

class PictureButton : public QAbstractButton {
  public:
    explicit PictureButton(QWidget* parent = nullptr);
    void SetPictures(const QPixmap& up, const QPixmap& pressed);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap m_up;
    QPixmap m_pressed;
};

}  // namespace ui
