#include "app/settings.h"

#include <cstring>
#include <optional>
#include <string>

#include "app/password_hash.h"
#include "app/settings_checksum.h"
#include "app/settings_keys.h"
#include "db/operation.h"
#include "foundation/settings_folder.h"
#include "foundation/settings_text.h"
#include "foundation/system_path.h"
#include "platform/directories.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace {

constexpr const char* kCrLf = "\r\n";

}  // namespace

TString SettingsDirectory() {
    return TString(SettingsFolder().c_str());
}

TString SettingsPath(const TString& name) {
    TString path = SettingsDirectory();
    char separator = platform::kPathSeparator;
    path.Append(&separator, 1);
    path.Append(name);
    path.Append(".$$$");
    return path;
}

int OpenSettings(const TString& name, TSettings& store) {
    // The folder is made only when the file cannot be opened without it: every operation opens
    // the settings.
    if (store.Load(SettingsPath(name))) return 1;
    const std::string folder = SystemPath(SettingsDirectory());
    if (platform::DirectoryExists(folder)) return 0;
    platform::MakeDirectory(folder);
    return store.Load(SettingsPath(name));
}

int OpenSettingsToRead(const TString& name, TSettings& store) {
    return store.LoadToRead(SettingsPath(name));
}

int TSettings::Load(const TString& path) {
    return LoadFrom(path, platform::kAccessReadWrite, platform::kShareNone);
}

int TSettings::LoadToRead(const TString& path) {
    return LoadFrom(path, platform::kAccessRead, platform::kShareRead);
}

int TSettings::LoadFrom(const TString& path, int access, int share) {
    m_path.Free();
    m_entries.clear();
    m_cursor = 0;
    m_readOnly = access == platform::kAccessRead;
    platform::File file;
    if (int error = file.Open(SystemPath(path), access, platform::kOpenExisting, share)) {
        // Not made here: an empty file that a crash left before the first save would be taken
        // for damage at the next start.
        if (m_readOnly || error != platform::kErrorNotFound ||
            !platform::DirectoryExists(platform::DirectoryOf(SystemPath(path))))
            return 0;
        m_path = path;
        return 1;
    }
    // A read that fails part way leaves the lines read before it.
    std::string text;
    file.ReadToEnd(text);
    // The array grows geometrically, not by a fixed step: a file of many short lines loads in
    // time proportional to its size.
    for (SettingsEntry& read : ReadSettingsText(text)) {
        Entry entry;
        entry.key = TString(read.key.c_str());
        entry.value.SetText(read.value.c_str());
        m_entries.push_back(std::move(entry));
    }
    m_path = path;
    return 1;
}

bool TSettings::StoredText(Entry& entry, TString& text) {
    if (entry.key.Equals(TString(kKeyPassword))) {
        TString value = entry.value.ToText();
        if (!IsPasswordHash(value)) {
            TString hash = HashPassword(value);
            // Neither the clear password nor an empty one may reach the file.
            if (hash.Length() == 0) return false;
            entry.value.SetText(hash);
        }
        text = entry.value.ToText();
    } else {
        text = DisplayText(entry.value);
    }
    return true;
}

int TSettings::Save() {
    m_cursor = 0;
    std::string body;
    if (!IsLoaded() || m_readOnly || !Text(body)) return 0;
    const std::string path = SystemPath(m_path);
    std::optional<std::string> present;  // the content on disk; none when there is no file yet
    {
        // Another opener that holds the settings file keeps it as it is.
        platform::File guard;
        int error = guard.Open(path, platform::kAccessReadWrite, platform::kOpenExisting,
                               platform::kShareNone);
        if (error == 0) {
            present.emplace();
            if (guard.ReadToEnd(*present) != 0) return 0;
        } else if (error != platform::kErrorNotFound) {
            return 0;
        }
    }
    // Before the rename: whichever of the two files a crash finds renamed, the other agrees.
    if (!ChecksumsBeforeSave(m_path, present, body)) return 0;
    platform::RemoveLeftovers(path + ".new");  // what a save stopped by a crash left
    platform::File out;
    if (out.CreateUnique(path + ".new-")) return 0;
    const std::string temporary = out.Path();
    bool written = out.Write(body) == 0 && out.Sync() == 0;
    out.Close();
    if (!written || platform::RenameFile(temporary, path) != 0) {
        platform::RemoveFile(temporary);
        return 0;
    }
    // The rename is the save; a directory that fails to flush leaves a saved file that an outage
    // could still undo.
    platform::SyncDirectoryOf(path);
    return 1;
}

int TSettings::Save(TOperation& operation) {
    m_cursor = 0;
    if (!IsLoaded() || m_readOnly) return 0;
    if (WriteIn(operation)) return 1;
    // The settings and the tables go together: nothing of the operation is kept.
    operation.Fail();
    return 0;
}

bool TSettings::Text(std::string& body) {
    // Gathered in a std::string, which grows geometrically: one pass however many entries.
    body.clear();
    for (Entry& entry : m_entries) {
        if (entry.key.Length() == 0) continue;
        body.append(entry.key.CStr(), entry.key.Length());
        if (!entry.key.Equals(TString(";"))) body += '=';
        TString value;
        if (!StoredText(entry, value)) return false;
        body.append(value.CStr(), value.Length());
        body += kCrLf;
    }
    return true;
}

namespace {

// A settings file that is not there yet is made by the unit that saves it, and a rollback leaves
// it empty: the side file says first, alone, that the empty content is the till's (before the unit
// keeps the side file's bytes, so that a rollback puts this back).
bool ReadyToMake(const TString& path) {
    return platform::FileExists(SystemPath(path)) ||
           WriteChecksums(path, {ChecksumOf(std::string())});
}

}  // namespace

int TSettings::WriteIn(TOperation& operation) {
    // Written over in place, as the tables are, with the side file of its checksum: a rollback or
    // the next open puts the old bytes and length of both back.
    std::string body;
    if (!Text(body) || !ReadyToMake(m_path)) return 0;
    return operation.WriteFile(m_path, body) == Status::kDone &&
                   operation.WriteFile(SettingsChecksumPath(m_path),
                                       EncodeChecksums({ChecksumOf(body)})) == Status::kDone
               ? 1
               : 0;
}

void KeepSettingsFile(TOperation& operation, const TString& path) {
    // Should that fail, the save fails the operation.
    ReadyToMake(path);
    operation.KeepFile(path);
    operation.KeepFile(SettingsChecksumPath(path));
}

const TSettings::Entry* TSettings::Find(const TString& key) const {
    for (const Entry& entry : m_entries) {
        if (entry.key.Equals(key)) return &entry;
    }
    return nullptr;
}

int TSettings::Declare(const TString& key, const TVariant& defaultValue) {
    if (!IsLoaded() || key.Length() == 0) return 0;
    if (Find(key)) return 1;
    Entry entry;
    entry.key = key;
    entry.value.SetText(defaultValue.ToText());
    m_entries.push_back(std::move(entry));
    return 1;
}

namespace {

TVariant ConvertSetting(const TVariant& value, int32_t type) {
    if (type == kVtText) return value;
    // The real reader skips a minus sign; the store writes one before a negative amount, and
    // reads it back.
    const char* text = value.Text();
    if (IsRealType(type) && text && text[0] == '-') {
        double magnitude = ConvertedTo(TVariant(text + 1), kVtDouble).RawDouble();
        return ConvertedTo(TVariant(-magnitude), type);
    }
    return ConvertedTo(value, type);
}

}  // namespace

TVariant TSettings::Get(const TString& key, int32_t type) const {
    if (!IsLoaded() || key.Length() == 0) return TVariant(0L);
    const Entry* entry = Find(key);
    if (!entry) return TVariant();
    return ConvertSetting(entry->value, type);
}

int TSettings::Set(const TString& key, const TVariant& value) {
    if (!IsLoaded() || key.Length() == 0) return 0;
    for (Entry& entry : m_entries) {
        if (entry.key.Equals(key)) {
            entry.value = value;
            return 1;
        }
    }
    Entry entry;
    entry.key = key;
    entry.value = value;
    m_entries.push_back(std::move(entry));
    return 1;
}

bool TSettings::CheckPassword(const TString& text) const {
    if (!IsLoaded()) return false;
    const Entry* entry = Find(TString(kKeyPassword));
    if (!entry) return false;
    return PasswordMatches(entry->value.ToText(), text);
}

bool TSettings::First() {
    m_cursor = 0;
    return IsLoaded();
}

bool TSettings::Next() {
    if (!IsLoaded() || m_cursor + 1 >= m_entries.size()) return false;
    ++m_cursor;
    return true;
}

TString TSettings::CurrentKey() const {
    if (!IsLoaded() || m_cursor >= m_entries.size()) return TString();
    return m_entries[m_cursor].key;
}

TVariant TSettings::CurrentValue(int32_t type) const {
    if (!IsLoaded() || m_cursor >= m_entries.size()) return TVariant();
    return ConvertSetting(m_entries[m_cursor].value, type);
}
