// TSettings: named values in a small text file beside the program, "settings/<name>.$$$".
// Every operation that needs a setting opens its own store (which loads the file), reads or
// changes values, saves when it changed something, and discards it; no store lives between
// operations.
//
// The file: one entry per CR LF line, key "=" value, Windows-1251, no quoting. A line whose first
// "=" or ";" is a ";" is a comment (kept as key ";" with the text after it). Lines with neither,
// or with an empty key, are dropped. Duplicate keys are kept; lookups use the first.
//
// PASS is never written in the clear: Save writes it as a libsodium Argon2id string
// ("$argon2id$..."). A clear PASS from an older or hand-written file is still accepted by
// CheckPassword, and the next Save replaces it by its hash.
//
// Save is crash-safe: it writes a temporary file of a name of its own in the same directory
// (never an existing file or a link), flushes it, renames it over the settings file and syncs the
// directory, so a crash or a full disk leaves the old file or the new one, never an empty or
// half-written one; a temporary file a crash left is removed by the next save. Saved in an
// operation of the till core (db/operation.h), the old bytes go to the operation's journal first
// and the file is written over in place, flushed when the operation commits: a crash or a rollback
// puts the old settings back with its tables, and a failed save fails the operation.
//
// Either way every save keeps the checksum of what it writes in the side file "<name>.crc.$$$"
// (app/settings_checksum.h), so that a start can tell the file the till wrote from a damaged one.
// Loading never makes the file: a store whose file is not there is loaded empty, and its first
// save makes it.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/tvariant.h"

class TOperation;

class TSettings {
  public:
    TSettings() = default;

    // Empties the store and loads the file (empty when the file is not there; it is not made). A
    // file that cannot be opened (another opener holds it, or the directory is missing) leaves the
    // store not loaded.
    int Load(const TString& path);
    // The same for a file that is only read (the import's column list, which the installation
    // provides): opened for reading only, never made, and never saved.
    int LoadToRead(const TString& path);
    // 1 when the file was written. A store that is not loaded, or loaded to read, writes nothing
    // (0).
    int Save();
    // The same as part of the operation, which fails with it.
    int Save(TOperation& operation);
    bool IsLoaded() const { return m_path.Length() > 0; }
    const TString& Path() const { return m_path; }

    // Adds a missing key with the default's text; an existing key is left as it is.
    int Declare(const TString& key, const TVariant& defaultValue);
    // The first entry's value converted to `type` (1, 2, 3, 7: TextToInt; 4, 5: TextToReal;
    // 8: unchanged). An absent key gives an empty value; a store not loaded the integer 0.
    TVariant Get(const TString& key, int32_t type) const;
    // Gives the first entry with this key the value (with its own type), or appends one.
    int Set(const TString& key, const TVariant& value);
    // Whether `text` is the operator password stored under PASS.
    bool CheckPassword(const TString& text) const;

    bool First();
    bool Next();
    TString CurrentKey() const;
    TVariant CurrentValue(int32_t type) const;
    uint32_t Count() const { return IsLoaded() ? static_cast<uint32_t>(m_entries.size()) : 0; }

  private:
    struct Entry {
        TString key;
        TVariant value;
    };
    const Entry* Find(const TString& key) const;
    // The text that Save writes for an entry's value; false when PASS could not be hashed.
    bool StoredText(Entry& entry, TString& text);
    // The file's text; false when PASS could not be hashed.
    bool Text(std::string& body);
    // Writes the file in the operation: over in place, its old bytes kept first.
    int WriteIn(TOperation& operation);

    // Loads the file opened this way.
    int LoadFrom(const TString& path, int access, int share);

    uint32_t m_cursor = 0;
    std::vector<Entry> m_entries;
    TString m_path;
    bool m_readOnly = false;
};

// Names the settings file at `path` and its checksum's side file ahead of the operation's first
// change (TOperation::KeepFile), so that both old contents go into one write of its journal.
void KeepSettingsFile(TOperation& operation, const TString& path);

// Opens the store `name` from "settings" under the program directory (creating the directory
// when missing). Returns whether the store is loaded.
int OpenSettings(const TString& name, TSettings& store);
// The same for a store that is only read (TSettings::LoadToRead); the directory is not made.
int OpenSettingsToRead(const TString& name, TSettings& store);
// The directory that holds the settings files.
TString SettingsDirectory();
// The file of the store `name`, as OpenSettings opens it.
TString SettingsPath(const TString& name);
