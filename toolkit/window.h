// Messages that windows of the till send each other directly: the copy-data message, delivered
// synchronously (the sender waits until the receiver has handled it).
#pragma once

#include <cstdint>

namespace ui {

struct CopyDataBlock {
    uint32_t data = 0;
    uint32_t bytes = 0;
    const void* pointer = nullptr;
};

class Window {
  public:
    virtual ~Window() = default;
    // `block` may be null. Returns whether the message was handled.
    virtual bool OnCopyData(Window* sender, const CopyDataBlock* block) {
        (void)sender;
        (void)block;
        return false;
    }
};

inline bool SendCopyData(Window* to, Window* from, const CopyDataBlock* block) {
    return to ? to->OnCopyData(from, block) : false;
}

}  // namespace ui
