// kolvaro: a cash register for one operator at a shop, kiosk or stall.
#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <string>
#include <vector>

#include "app/kiosk_mode.h"
#include "app/startup.h"
#include "resources/main_dialog.h"
#include "resources/texts.h"
#include "toolkit/dialog.h"
#include "toolkit/metrics.h"
#include "toolkit/operator.h"
#include "toolkit/translations.h"
#include "ui/main/backup_message.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/main/start_problem.h"

namespace {

// The handheld's layout scaled to the screen: filling it in the kiosk mode, and on a desktop as
// large as the default scale makes it or as fits beside the desktop's panels and the caption.
void ScaleToScreen(bool wholeScreen) {
    QScreen* screen = QApplication::primaryScreen();
    if (!screen) return;
    const ui::DialogTemplate main = res::MainDialogLayout();
    QSize area = wholeScreen ? screen->geometry().size() : screen->availableGeometry().size();
    if (!wholeScreen) area -= QSize(16, 48);  // the window's border and caption
    double fits = ui::ScaleToFit(area, main.width, main.height);
    ui::SetDisplayScale(wholeScreen ? fits : std::min(ui::DisplayScale(), fits));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    ui::InstallQtTranslations();
    ui::SetProgramTitle(res::kVendorCaption);
    // The launcher could not enter the till's data folder: the operator is told why, and how to
    // get in, instead of a till on another folder.
    if (argc == 3 && std::string(argv[1]) == "--no-access") {
        ui::CurrentOperator().MessageBox(nullptr, NoDataFolderText(argv[2]), res::kVendorCaption,
                                         ui::MessageButtons::Ok);
        return 1;
    }
    const std::vector<std::string> arguments(argv, argv + argc);
    CKolvaroApp app;
    app.reportBackupFailure = ShowBackupFailure;
    app.runMainDialog = [&arguments](TTill& till) {
        // After the start has declared the settings: KIOSK is among them.
        bool wholeScreen = KioskMode(arguments);
        ScaleToScreen(wholeScreen);
        CKolvaroDlg dialog(till, wholeScreen);
        dialog.DoModal();
    };
    app.reportProblem = ShowStartProblem;
    return app.InitInstance();
}
