// The installation's goods files and the first start's goods.
//   kolvaro-sample-goods SETTINGS_DIR GOODS_FILE   writes the column list Load.os into
//                                                   SETTINGS_DIR and the sample goods file,
//                                                   each only where it is missing
//   kolvaro-sample-goods                           puts the sample goods into an empty goods
//                                                   table under the current directory
#include <cstdio>

#include "app/sample_goods.h"
#include "app/schema.h"

int main(int argc, char** argv) {
    if (argc == 3) {
        if (WriteSampleFiles(argv[1], argv[2]) == Status::kDone) return 0;
        std::fprintf(stderr, "kolvaro-sample-goods: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    EnsureSchema();
    int added = FillSampleGoods();
    if (added > 0) std::printf("%d sample goods added\n", added);
    return 0;
}
