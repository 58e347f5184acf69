// Status: how a call of the till's own ended when it is all or nothing -- kDone: all of its work
// is done; kNothingDone: none of it is, everything is as it was before the call. Calls with more
// outcomes than these return an outcome of their own whose `status` is an enum class of named
// outcomes (PaymentOutcome::Status, ...); a question is a bool; a lookup that finds nothing is an
// empty std::optional. The store's and the settings' long-standing interfaces (TString, TVariant,
// TFile, TDatabase, the recordsets and cursors, TSettings, DATABASE_API) keep their 1 and 0.
#pragma once

enum class Status { kDone, kNothingDone };

inline Status DoneIf(bool done) {
    return done ? Status::kDone : Status::kNothingDone;
}
