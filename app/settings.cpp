#include "app/settings.h"

#include <cstring>

#include "app/password_hash.h"
#include "app/settings_keys.h"
#include "platform/files.h"
#include "storage/file.h"

namespace {

constexpr uint32_t kEntryStep = 200;
constexpr const char* kCrLf = "\r\n";

}  // namespace

TString SettingsDirectory() {
    // The program's path as the file system spells it: a folder name outside Windows-1251 must
    // not turn into "?" on the way.
    std::string program = platform::ProgramPath();
    std::string::size_type slash = program.rfind(platform::kPathSeparator);
    std::string dir = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    dir += platform::kPathSeparator;
    dir += "settings";
    return TString(dir.c_str());
}

int OpenSettings(const TString& name, TSettings& store) {
    TString path = SettingsDirectory();
    platform::MakeDirectory(SystemPath(path));
    char separator = platform::kPathSeparator;
    path.Append(&separator, 1);
    path.Append(name);
    path.Append(".$$$");
    return store.Load(path);
}

void TSettings::AddLine(const TString& line) {
    const char* text = line.CStr();
    const char* mark = std::strpbrk(text, "=;");
    if (!mark) return;
    Entry entry;
    if (*mark == ';') {
        entry.key = TString(";");
    } else {
        if (mark == text) return;  // an empty key
        entry.key.Append(text, static_cast<uint32_t>(mark - text));
    }
    entry.value.SetText(mark + 1);
    if (m_entries.size() == m_entries.capacity()) {
        m_entries.reserve(kEntryStep * ((m_entries.size() + 1) / kEntryStep + 1));
    }
    m_entries.push_back(std::move(entry));
}

int TSettings::Load(const TString& path) {
    m_path.Free();
    m_entries.clear();
    m_cursor = 0;
    TFile file;
    if (!file.Open(path, platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone))
        return 0;
    TString line;
    TString chunk;
    // Read in blocks but split exactly as a byte-by-byte reader would: a line ends only at CR LF;
    // a lone CR or LF stays in the line's text.
    while (file.Read(chunk, 4096) > 0) {
        for (uint32_t i = 0; i < chunk.Length(); ++i) {
            char c = chunk.CStr()[i];
            line.Append(&c, 1);
            uint32_t n = line.Length();
            if (n >= 2 && line.CharAt(n - 2) == '\r' && line.CharAt(n - 1) == '\n') {
                line.Delete(n - 2, 2);
                if (line.Length() > 0) AddLine(line);
                line.Clear();
            }
        }
    }
    if (line.Length() > 0) AddLine(line);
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
    if (!IsLoaded()) return 0;
    // Hold the settings file while the new one is written: another opener that holds it keeps
    // its file as it is.
    TFile guard;
    if (!guard.Open(m_path, platform::kAccessReadWrite, platform::kOpenAlways,
                    platform::kShareNone))
        return 0;
    TString body;
    for (Entry& entry : m_entries) {
        if (entry.key.Length() == 0) continue;
        body.Append(entry.key.CStr(), entry.key.Length());
        if (!entry.key.Equals(TString(";"))) body.Append("=");
        TString text;
        if (!StoredText(entry, text)) return 0;
        body.Append(text.CStr(), text.Length());
        body.Append(kCrLf);
    }
    TString temporary = m_path;
    temporary.Append(".new");
    TFile out;
    if (!out.Open(temporary, platform::kAccessReadWrite, platform::kCreateAlways,
                  platform::kShareNone))
        return 0;
    bool written = body.Length() == 0 || out.Write(body, body.Length()) == body.Length();
    written = written && out.Sync();
    out.Close();
    if (!written || platform::ReplaceFile(SystemPath(temporary), SystemPath(m_path)) != 0) {
        RemoveFile(temporary);
        return 0;
    }
    return 1;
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
