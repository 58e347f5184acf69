// A fresh temporary directory for one test: the current directory and the program directory both
// point there, and the clock stands still at a fixed moment in a zone without daylight time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/fixed_clock.h"

namespace testing_support {

// 2005-11-07 12:00:00 UTC
inline constexpr uint32_t kTestNow = 1131364800;

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolvaro-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        testing_support::SetProgramPath((m_dir / "kolvaro").string());
        testing_support::SetWriteBudget(-1);
    }

    void TearDown() override {
        testing_support::SetWriteBudget(-1);
        testing_support::DenyAccess("", false);
        testing_support::SetProgramPath("");
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::filesystem::path Dir() const { return m_dir; }

    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Whether a file whose name begins with `prefix`'s name is in its directory: a temporary
    // file "<name>.new-XXXXXX" is found by "<name>.new".
    static bool AnyStartingWith(const std::filesystem::path& prefix) {
        std::filesystem::path dir = prefix.parent_path().empty() ? "." : prefix.parent_path();
        std::string start = prefix.filename().string();
        if (!std::filesystem::is_directory(dir)) return false;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind(start, 0) == 0) return true;
        }
        return false;
    }

    static void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    ScopedClock m_clock{kTestNow, {-180, 0, false}};

  private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

}  // namespace testing_support
