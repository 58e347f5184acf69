/*
 * Compiles the XPM arrays into this source and picks one by number, handing out a pointer to data
 * that callers must not free.
 */
#include "resources/pictures.h"

#include "resources/ids.h"
#include "resources/pictures/chart.xpm"
#include "resources/pictures/coin.xpm"
#include "resources/pictures/cross.xpm"
#include "resources/pictures/gear.xpm"
#include "resources/pictures/icon.xpm"
#include "resources/pictures/key.xpm"
#include "resources/pictures/pressed.xpm"
#include "resources/pictures/sign.xpm"
#include "resources/pictures/tick.xpm"

namespace res {

const char* const* PictureXpm(int number) {
    // Only picture numbers belong here, because forms and menus use the same range: 131 is
    // kPictureGear but also kCountForm. A new picture needs both its include and a case, or it
    // gives null.
    switch (number) {
        case kIconProgram:
            return icon_xpm;
        case kPictureCoin:
            return coin_xpm;
        case kPictureChart:
            return chart_xpm;
        case kPictureGear:
            return gear_xpm;
        case kPictureTick:
            return tick_xpm;
        case kPictureCross:
            return cross_xpm;
        case kPictureSign:
            return sign_xpm;
        case kPicturePressed:
            return pressed_xpm;
        case kPictureKey:
            return key_xpm;
        default:
            return nullptr;
    }
}

}  // namespace res
