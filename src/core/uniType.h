#pragma once
// Shared records of the whole program: the settings record, the bill-kind record and the
// connection globals set by the login.
#include <QString>

namespace norix {

// The settings record: signed-in user, program folder and texts, and every system
// parameter, all as text.
struct TSysParas {
    // Filled by the login dialog.
    QString ExePath;      // program folder, with trailing "/"
    QString SoftName;
    QString SimpName;
    QString EngName;
    QString Version;
    QString Sys32Path;
    QString UserName;
    QString UPDATEDATE;
    QString Password;     // stored digest of the signed-in user
    QString UserID;
    QString IfAdmin;      // "1" = administrator

    // Number patterns.
    QString qtyround;
    QString priceround;
    QString jineround;
    QString weighrround;

    QString BackUpDate;   // 上次保存数据库的日期
};

// The bill-kind record: prefix and caption of each bill kind.
struct TBillParas {
    QString BillPrefix_sd, BillName_sd; // 103 delivery note
    QString BillPrefix_ss, BillName_ss; // 105 sales return
    QString BillPrefix_st, BillName_st; // 102 customer order
    QString BillPrefix_sk, BillName_sk; // 104 receipt
    QString BillPrefix_pi, BillName_pi; // 1 finished goods in
    QString BillPrefix_po, BillName_po; // 2 finished goods out
    QString BillPrefix_fs, BillName_fs; // 150 income
    QString BillPrefix_fz, BillName_fz; // 151 expense
    QString BillPrefix_ci, BillName_ci; // 11 material in
    QString BillPrefix_co, BillName_co; // 12 material out
    QString BillPrefix_cg, BillName_cg; // 112 purchase
    QString BillPrefix_fk, BillName_fk; // 113 payment
    QString BillPrefix_ct, BillName_ct; // 114 purchase return
};

extern TSysParas SysParas;
extern TBillParas BillParas;

// Connection globals, set by the login.
extern QString DBFileName;  // <program folder>data/norix.db
extern QString DataPath;    // its folder, with trailing "/"
extern QString ConnString;  // names the driver and the file; handed to the report engine and plug-ins
extern bool LoginOK;

// Program texts fixed by the login.
inline const QString kAppTitle = QStringLiteral("澄犀电线管理系统");

} // namespace norix
