// The till's pictures (numbers in resources/ids.h), redrawn as XPM text in resources/pictures.
#pragma once

namespace res {

// The XPM data of a picture, or null for an unknown number.
const char* const* PictureXpm(int number);

}  // namespace res
