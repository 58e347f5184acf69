// The test program's main for tests that drive real widgets: one QApplication on the offscreen
// platform for the whole run, with Qt's Russian texts as the program has them.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "toolkit/translations.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InstallQtTranslations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
