#include "storage/store_lock.h"

#include "storage/file.h"
#include "storage/paths.h"

TStoreLock::~TStoreLock() {
    if (IsHeld()) platform::CloseFile(m_handle);
}

int TStoreLock::Acquire() {
    if (IsHeld()) return 1;
    MakeStoreDirectory();
    m_error = platform::LockDirectory(SystemPath(StoreDirectory()), m_handle);
    return m_error == 0 ? 1 : 0;
}
