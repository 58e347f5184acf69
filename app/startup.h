// CKolvaroApp: the whole life of a run in one sequence. InitInstance takes the store for this run
// (one till on one store), undoes what a crash left half-done, declares the settings with their
// defaults and saves them, rolls the day's takings over when the day of the month has changed,
// makes sure the database exists, runs the main window, and returns 0 when it closes.
//
// The till does not start, and says why, when another instance holds the store (nothing is
// touched then), when a half-done unit of work cannot be undone, or when a table is damaged:
// a till shown empty would let the operator sell on top of data it cannot see.
#pragma once

#include <functional>
#include <vector>

#include "app/settings.h"
#include "app/till.h"

// Why the till did not start.
struct StartProblem {
    enum Kind {
        kAlreadyRunning,  // another instance holds the store
        kNotRestored,     // the journal of an unfinished unit could not be played back
        kDamagedTables,   // `tables` cannot be used
    };
    Kind kind;
    std::vector<TString> tables;
};

class CKolvaroApp {
  public:
    // Runs the main window modally over the till; set by the window layer before InitInstance.
    std::function<void(TTill&)> runMainDialog;
    // Tells the operator why the till does not start; set by the window layer.
    std::function<void(const StartProblem&)> reportProblem;

    int InitInstance();

  private:
    void Report(StartProblem problem);
};

// The eleven settings with their defaults, in file order. `now` is the default of DT_SUMM_DAY.
void DeclareSettings(TSettings& settings, uint32_t now);

// When the day of the month of DT_SUMM_DAY differs from today's (local time), DT_SUMM_DAY becomes
// now and SUMM_DAY 0; returns whether it did. The caller saves.
bool RollDayOver(TSettings& settings);
