// kolvaro: a cash register for one operator at a shop, kiosk or stall.
#include <QApplication>
#include <string>

#include "app/startup.h"
#include "resources/texts.h"
#include "toolkit/dialog.h"
#include "toolkit/operator.h"
#include "ui/main/backup_message.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/main/start_problem.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    ui::SetProgramTitle(res::kVendorCaption);
    // The launcher could not enter the till's data folder: the operator is told why, and how to
    // get in, instead of a till on another folder.
    if (argc == 3 && std::string(argv[1]) == "--no-access") {
        ui::CurrentOperator().MessageBox(nullptr, NoDataFolderText(argv[2]), res::kVendorCaption,
                                         ui::MessageButtons::Ok);
        return 1;
    }
    CKolvaroApp app;
    app.reportBackupFailure = ShowBackupFailure;
    app.runMainDialog = [](TTill& till) {
        CKolvaroDlg dialog(till);
        dialog.DoModal();
    };
    app.reportProblem = ShowStartProblem;
    return app.InitInstance();
}
