// A file error code (platform/files.h) as the operator reads it, in Windows-1251.
#pragma once

#include <string>

std::string FileErrorText(int error);
