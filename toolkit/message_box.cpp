#include "toolkit/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>

#include "toolkit/layout.h"
#include "toolkit/text.h"

namespace ui {
namespace {

// The widest text Qt lets a message box have on this screen (it wraps a wider one wherever a
// word ends), less the box's margins.
int WidestText(const QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
    int width = screen ? screen->availableGeometry().width() : 1024;
    int limit = width <= 1024 ? width : std::min(width - 480, 1000);
    return limit - 80;
}

// A line too wide for the box is broken where a phrase ends (after ". ", "? ", "! ", ": ", "; ",
// then after ", "), as few times as it takes; a phrase wider than the box alone is left to Qt.
QStringList BreakAtPhrases(const QString& line, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(line) <= width) return {line};
    for (const QString& ends : {QStringLiteral(".?!:;"), QStringLiteral(",")}) {
        QStringList phrases;
        int start = 0;
        for (int i = 0; i + 1 < line.size(); ++i) {
            if (ends.contains(line[i]) && line[i + 1] == QLatin1Char(' ')) {
                phrases << line.mid(start, i + 1 - start);
                start = i + 2;
            }
        }
        phrases << line.mid(start);
        if (phrases.size() < 2) continue;
        QStringList lines;
        for (const QString& phrase : phrases) {
            QString joined = lines.isEmpty() ? phrase : lines.back() + QLatin1Char(' ') + phrase;
            if (!lines.isEmpty() && metrics.horizontalAdvance(joined) <= width) {
                lines.back() = joined;
            } else {
                lines << phrase;
            }
        }
        QStringList broken;
        for (const QString& part : lines) broken << BreakAtPhrases(part, metrics, width);
        return broken;
    }
    return {line};
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const TString& text,
                                            const TString& caption, MessageButtons buttons) {
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::NoIcon, ToQString(caption), QString(),
        buttons == MessageButtons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel,
        owner);
    box->setTextFormat(Qt::PlainText);
    // In the window's own font, as the pop-up menus are: the system's is tiny beside it.
    if (owner) box->setFont(owner->font());
    box->setDefaultButton(buttons == MessageButtons::OkCancelDefaultCancel ? QMessageBox::Cancel
                                                                           : QMessageBox::Ok);
    QFontMetrics metrics(box->font());
    const int room = WidestText(owner);
    QStringList lines;
    int widest = 0;
    QString shown = ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        for (const QString& part : BreakAtPhrases(line, metrics, room)) {
            lines << part;
            widest = std::max(widest, metrics.horizontalAdvance(part));
        }
    }
    box->setText(lines.join(QLatin1Char('\n')));
    // As wide as its widest line, so that Qt breaks none of them again.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMinimumWidth(std::min(widest + metrics.averageCharWidth(), room));
    return box;
}

int MessageBoxAnswer(const QMessageBox& box) {
    return box.clickedButton() == box.button(QMessageBox::Ok) ? kIdOk : kIdCancel;
}

}  // namespace ui
