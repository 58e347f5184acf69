// Control, command, menu, picture and dialog numbers of the till's resources.
#pragma once

namespace res {

// Dialogs and menus.
inline constexpr int kMainDialog = 102;
inline constexpr int kMainMenu = 130;
inline constexpr int kCountForm = 131;     // a number under a prompt
inline constexpr int kCashForm = 132;      // cash collection
inline constexpr int kPaymentForm = 133;   // the payment of an order
inline constexpr int kPasswordForm = 134;  // a number and a password
inline constexpr int kNamedForm = 135;     // a number and the name of an entry

// Pictures.
inline constexpr int kIconProgram = 128;
inline constexpr int kPictureCoin = 129;     // button "1"
inline constexpr int kPictureChart = 130;    // button "2"
inline constexpr int kPictureGear = 131;     // button "3"
inline constexpr int kPictureTick = 132;     // button "4"
inline constexpr int kPictureCross = 133;    // button "5"
inline constexpr int kPictureSign = 134;     // button "6"
inline constexpr int kPicturePressed = 135;  // any picture button while held down
inline constexpr int kPictureKey = 136;      // editor mode

// Controls of the main dialog.
inline constexpr int kButtonMenu1 = 1000;
inline constexpr int kButtonMenu2 = 1001;
inline constexpr int kButtonMenu3 = 1002;
inline constexpr int kButtonPay = 1003;
inline constexpr int kButtonCancelOrder = 1004;
inline constexpr int kButtonChangeLine = 1005;
inline constexpr int kGoodsList = 1006;
inline constexpr int kSumText = 1021;
inline constexpr int kOrderList = 1023;
inline constexpr int kKeyPicture = 1024;
inline constexpr int kGroupNameText = 1026;
inline constexpr int kSumLabel = 1033;
inline constexpr int kGroupLower1 = 1035;  // lower row, left to right: 1035..1038
inline constexpr int kGroupLower2 = 1036;
inline constexpr int kGroupLower3 = 1037;
inline constexpr int kGroupLower4 = 1038;
inline constexpr int kGroupUpper1 = 1039;  // upper row, left to right: 1039..1042
inline constexpr int kGroupUpper2 = 1040;
inline constexpr int kGroupUpper3 = 1041;
inline constexpr int kGroupUpper4 = 1042;
inline constexpr int kPrevGroups = 1043;
inline constexpr int kNextGroups = 1044;
// Beside the handheld's controls: a line that shows the code being typed, the selected item's
// whole name or what came of a code; the search field over the goods list.
inline constexpr int kStatusText = 1050;
inline constexpr int kSearchEdit = 1051;

// Controls of the quantity and payment dialogs.
inline constexpr int kCountEdit = 1009;
inline constexpr int kPlusButton = 1010;
inline constexpr int kMinusButton = 1011;
inline constexpr int kPromptText = 1012;
inline constexpr int kSecondEdit = 1013;  // password or name; in the payment, the money handed over
inline constexpr int kToPayText = 1019;
inline constexpr int kChangeText = 1020;
inline constexpr int kPasswordPicture = 1024;  // the key beside the password of form 134

// Controls of the cash dialog (form 132).
inline constexpr int kCashMoneyText = 1013;  // money in the till
inline constexpr int kCashAmountEdit = 1014;
inline constexpr int kCashDeposit = 1015;   // radio button "put in"
inline constexpr int kCashWithdraw = 1016;  // radio button "take out"
inline constexpr int kCashSalesText = 1017;
inline constexpr int kCashDayText = 1018;

// Commands of the menus.
inline constexpr int kCmdExit = 2;
inline constexpr int kCmdSalesView = 32777;
inline constexpr int kCmdPriceReset = 32781;
inline constexpr int kCmdStockView = 32784;
inline constexpr int kCmdTotalsView = 32785;
inline constexpr int kCmdCashCollection = 32786;
inline constexpr int kCmdEditor = 32787;
inline constexpr int kCmdExportJournal = 32788;
inline constexpr int kCmdImportGoods = 32792;
inline constexpr int kCmdRefund = 32793;
inline constexpr int kCmdIncome = 32795;
inline constexpr int kCmdSearch = 32801;  // a key only: the search over every group
inline constexpr int kCmdReprintReceipt = 32802;
inline constexpr int kCmdReceiptPrinting = 32803;  // receipts of payments on or off
inline constexpr int kCmdDayReport = 32804;
inline constexpr int kCmdTakeBackSale = 32805;  // the last sale taken back whole

// Controls of the day's report.
inline constexpr int kReportList = 1060;
inline constexpr int kReportPrint = 1061;
inline constexpr int kReportSave = 1062;

}  // namespace res
