// kolvaro: a cash register for one operator at a shop, kiosk or stall.
#include <QApplication>

#include "app/startup.h"
#include "resources/texts.h"
#include "toolkit/dialog.h"
#include "toolkit/translations.h"
#include "ui/main/backup_message.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/main/start_problem.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    ui::InstallQtTranslations();
    ui::SetProgramTitle(res::kVendorCaption);
    CKolvaroApp app;
    app.reportBackupFailure = ShowBackupFailure;
    app.runMainDialog = [](TTill& till) {
        CKolvaroDlg dialog(till);
        dialog.DoModal();
    };
    app.reportProblem = ShowStartProblem;
    return app.InitInstance();
}
