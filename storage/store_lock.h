// TStoreLock: one till on one store. The program holds it on the store directory for its whole
// run, so that a second instance started on the same store finds it taken and can end without
// touching a file. The lock is on the directory itself: the store's own opens of its files keep
// their sharing.
#pragma once

#include "foundation/status.h"
#include "platform/files.h"

class TStoreLock {
  public:
    TStoreLock() = default;
    ~TStoreLock();
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

    // Makes the store directory when it is missing and takes the lock. kDone when this object
    // holds it now.
    Status Acquire();
    bool IsHeld() const { return m_handle != platform::kNoFile; }
    // After a failed Acquire: another holder has the lock (sharing violation).
    bool HeldElsewhere() const { return m_error == platform::kErrorSharingViolation; }
    int GetError() const { return m_error; }

  private:
    platform::FileHandle m_handle = platform::kNoFile;
    int m_error = 0;
};
