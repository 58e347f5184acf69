/*
 * Writes and reads whole files, handing back the first error met as the result.
 */
#include "office/output_file.h"

#include "platform/file.h"
#include "platform/files.h"

int WriteWholeFile(const std::string& path, const std::string& bytes) {
    platform::File file;
    int error = file.CreateUnique(path + ".new-");
    if (error) return error;
    const std::string made = file.Path();
    error = file.Write(bytes);
    if (!error) error = file.Sync();
    // The file is closed even after a failed write, and before the rename. An error from closing
    // counts only if none came earlier, and it too stops the replacement.
    int closed = file.Close();
    if (!error) error = closed;
    if (!error) error = platform::ReplaceFile(made, path);
    if (error) platform::RemoveFile(made);
    return error;
}

int ReadWholeFile(const std::string& path, std::string& text) {
    platform::File file;
    int error =
        file.Open(path, platform::kAccessRead, platform::kOpenExisting, platform::kShareRead);
    if (!error) error = file.ReadToEnd(text);
    return error;
}
