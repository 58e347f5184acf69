#include "app/editor_mode.h"

#include "app/password_check.h"

bool SwitchEditorOn(TTill& till, double typedPassword) {
    if (!CheckTypedPassword(typedPassword)) return false;
    till.state.editorMode = true;
    return true;
}

void SwitchEditorOff(TTill& till) {
    till.state.editorMode = false;
}
