#include "storage/keep_ahead.h"

Status KeepAhead(TUnit& unit, const std::vector<TKeepItem>&) {
    // The log records the changes themselves at the commit: nothing is kept ahead of them.
    return unit.KeepAll({});
}
