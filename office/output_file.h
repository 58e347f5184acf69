// A file that the office makes (a goods import file, a report): written whole under a new name
// beside it, flushed, and renamed over the old one, so that a failure leaves the old file or the
// new one and never half of it; a link is replaced, not followed.
#pragma once

#include <string>

// 0, or a file error code (platform/files.h).
int WriteWholeFile(const std::string& path, const std::string& bytes);
// The whole of the file at `path` into `text`, read only; 0, or a file error code.
int ReadWholeFile(const std::string& path, std::string& text);
