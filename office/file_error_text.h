// A file error code (platform/files.h) in the words the office prints.
#pragma once

#include <string>

std::string OfficeFileErrorText(int error);
