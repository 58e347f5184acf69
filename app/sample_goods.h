// The goods that an installation starts with: a column list "Load.os" for the goods import that
// names every field an operator fills and the barcode, and a goods file in the desktop format
// that this list loads (forty goods in ten groups, Windows-1251, comma-separated, CR LF), so that
// a first start can load goods at once and a shop sees what its own file should look like.
#pragma once

#include "foundation/status.h"
#include "foundation/tstring.h"

// The column list's text: one "field=code" line per column, CR LF.
TString SampleColumnList();
// The goods file's text, in the order of SampleColumnList.
TString SampleGoodsFile();
// How many goods the sample file holds.
int SampleGoodsCount();

// Writes "<settingsDir>/Load.os.$$$" and `goodsFile` where each is missing; a file that is there
// (a shop's own) is left as it is. kDone when both exist afterwards.
Status WriteSampleFiles(const TString& settingsDir, const TString& goodsFile);

// Fills the goods table of the store under the current directory with the sample goods when it
// is empty, and the barcode index with their codes; returns the number of rows added (0 when the
// table already had rows or could not be opened, or the index could not be written).
int FillSampleGoods();
