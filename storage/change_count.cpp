/*
 * Lets separate openings of one disk file share a change counter, through a static map from file
 * identity to weak pointers. ChangeCountOf hands out the owning pointers, and NoteChangedFile
 * raises a counter only while somebody still holds it.
 */
#include "storage/change_count.h"

#include <map>
#include <utility>

namespace {

using Identity = std::pair<uint64_t, uint64_t>;

// An entry lives as long as a table file holds its count.
std::map<Identity, std::weak_ptr<uint64_t>>& Counts() {
    static std::map<Identity, std::weak_ptr<uint64_t>> counts;
    return counts;
}

}  // namespace

std::shared_ptr<uint64_t> ChangeCountOf(TFile& file) {
    Identity identity;
    if (!file.GetIdentity(identity.first, identity.second)) return std::make_shared<uint64_t>(0);
    auto& counts = Counts();
    // Dropping expired entries on each call keeps the map from growing with files long closed.
    for (auto it = counts.begin(); it != counts.end();) {
        it = it->second.expired() ? counts.erase(it) : std::next(it);
    }
    // A new identity gets an empty weak pointer here, so lock() yields null and a count starts at
    // 0.
    std::weak_ptr<uint64_t>& entry = counts[identity];
    std::shared_ptr<uint64_t> count = entry.lock();
    if (!count) {
        count = std::make_shared<uint64_t>(0);
        entry = count;
    }
    return count;
}

void NoteChangedFile(TFile& file) {
    Identity identity;
    if (!file.GetIdentity(identity.first, identity.second)) return;
    auto found = Counts().find(identity);
    if (found == Counts().end()) return;
    if (std::shared_ptr<uint64_t> count = found->second.lock()) ++*count;
}
