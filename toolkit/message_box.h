// The till's message box on Qt's: the text in the window's font, Cancel the default button of a
// question whose OK deletes data, and wide enough that a line of the text never breaks inside a
// phrase (the texts break their lines where they mean to). The real operator runs it; a test can
// build it and press its keys.
#pragma once

#include <QMessageBox>
#include <memory>

#include "foundation/tstring.h"
#include "toolkit/operator.h"

namespace ui {

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const TString& text,
                                            const TString& caption, MessageButtons buttons);
// kIdOk when the box was ended by its OK button, otherwise kIdCancel.
int MessageBoxAnswer(const QMessageBox& box);

}  // namespace ui
