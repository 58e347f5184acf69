/*
 * Defines the shared program state; ResetProgramState repeats the initialisers' values, so a
 * changed start value belongs in both places.
 */
#include "ui/main/program_state.h"

bool g_editorMode = false;
int32_t g_viewMode = kSalesView;
const Brush* g_viewBrush = nullptr;
TString g_currentGroup;
int32_t g_groupPageOffset = 0;
int32_t g_nextLineUid = 1;

void ResetProgramState() {
    g_editorMode = false;
    g_viewMode = kSalesView;
    g_viewBrush = nullptr;
    g_currentGroup = TString();
    g_groupPageOffset = 0;
    g_nextLineUid = 1;
}
