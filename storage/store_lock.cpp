/*
 * Makes the store directory before locking it, as the lock is on the directory itself, and closes
 * the handle on destruction.
 */
#include "storage/store_lock.h"

#include "storage/file.h"
#include "storage/paths.h"

TStoreLock::~TStoreLock() {
    if (IsHeld()) platform::CloseFile(m_handle);
}

Status TStoreLock::Acquire() {
    if (IsHeld()) return Status::kDone;
    MakeStoreDirectory();
    m_error = platform::LockDirectory(SystemPath(StoreDirectory()), m_handle);
    return DoneIf(m_error == 0);
}
