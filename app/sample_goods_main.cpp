// Puts the sample goods into an empty goods table under the current directory.
#include <cstdio>

#include "app/sample_goods.h"
#include "app/schema.h"

int main() {
    EnsureSchema();
    int added = FillSampleGoods();
    if (added > 0) std::printf("%d sample goods added\n", added);
    return 0;
}
