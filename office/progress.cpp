/*
 * Draws and wipes a one-line bar on the standard error. A mutex guards the drawn state, so threads
 * do not mix their output.
 */
#include "office/progress.h"

#include <cstdio>

void Progress::Show(const std::string& label, std::size_t done, std::size_t total) {
    if (!m_enabled || total == 0) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto now = std::chrono::steady_clock::now();
    // The first draw and the final one are never held back.
    if (done < total && m_drawn && now - m_last < std::chrono::milliseconds(100)) return;
    m_last = now;
    constexpr std::size_t kWidth = 30;
    // Rounds down: 50 of 200 fills 7 of 30 places. `done` must not exceed `total`, or the count of
    // dots would wrap.
    std::size_t filled = done * kWidth / total;
    std::string bar(filled, '#');
    bar.append(kWidth - filled, '.');
    std::fprintf(stderr, "\r%s [%s] %3zu%% %zu/%zu\033[K", label.c_str(), bar.c_str(),
                 done * 100 / total, done, total);
    std::fflush(stderr);
    m_drawn = true;
}

void Progress::Clear() {
    if (!m_enabled) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_drawn) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_drawn = false;
}
