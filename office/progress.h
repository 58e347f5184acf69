// The progress bar of long work (reading folders, writing lines, checking a sheet): one line on
// the standard error that redraws itself, shown only when that is a terminal, so that nothing of
// it reaches a log or a pipe. Calls may come from more than one thread.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

class Progress {
  public:
    // Draws only when `enabled` (the program passes whether the standard error is a terminal).
    explicit Progress(bool enabled) : m_enabled(enabled) {}
    ~Progress() { Clear(); }

    // `label` (UTF-8) with `done` of `total`; redrawn at most ten times a second, and always at
    // the end of the work.
    void Show(const std::string& label, std::size_t done, std::size_t total);
    // Removes the bar, before other output.
    void Clear();

  private:
    bool m_enabled;
    bool m_drawn = false;
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_last{};
};
