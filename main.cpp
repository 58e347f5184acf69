// kolvaro: a cash register for one operator at a shop, kiosk or stall.
#include "app/startup.h"

int main() {
    CKolvaroApp app;
    return app.InitInstance();
}
