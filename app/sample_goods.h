// A small set of goods in several groups, for a first look at the till before any goods are
// imported.
#pragma once

// Fills the goods table of the store under the current directory when it is empty; returns the
// number of rows added (0 when the table already had rows or could not be opened).
int FillSampleGoods();
