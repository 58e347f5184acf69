/*
 * Sets or clears the editor flag in till.state; only switching on needs the password.
 */
#include "app/editor_mode.h"

#include "app/password_check.h"

Status SwitchEditorOn(TTill& till, double typedPassword) {
    if (!CheckTypedPassword(typedPassword)) return Status::kNothingDone;
    till.state.editorMode = true;
    return Status::kDone;
}

void SwitchEditorOff(TTill& till) {
    till.state.editorMode = false;
}
