#pragma once
// Shared records of the whole program: the settings record, the bill-kind record and the
// connection globals set by the login.
#include <QString>

namespace norix {

// The settings record: signed-in user, program folder and texts, and every system
// parameter, all as text.
struct TSysParas {
    // Every field is text; switches hold "1" or "0". Filled by the login and by
    // LoadSystemParameters; ExePath ends with "/".
    QString UserName;
    QString UserID;
    QString IfAdmin;
    QString Password;
    QString SoftName;
    QString SimpName;
    QString EngName;
    QString COMPANYNAME;
    QString Version;
    QString UPDATEDATE;
    QString UPDATEINF;
    QString IN_VERSION;
    QString ExePath;
    QString Sys32Path;
    QString qtyround;
    QString priceround;
    QString jineround;
    QString weighrround;
    QString StandardID;
    QString StandardName;
    QString DefaultUnit;
    QString DefaultCS;
    QString DefRowCount;
    QString showdaxie;
    QString xsdqslzy;
    QString cgdqslzy;
    QString cprepeathint;
    QString savepanduan;
    QString printsave;
    QString savehint;
    QString GRCBZERO;
    QString tiaomaweishu;
    QString tiaomastart;
    QString AutoNewBill;
    QString AutoSaveCB;
    QString AutoSaveJH;
    QString AutoGetJH;
    QString AutoFillPrice;
    QString PriceSource;
    QString BackUpDate;
    QString SSHAUTO;
    QString STHAUTO;
    QString SSHAUTOPRICE;
    QString STHAUTOPRICE;
    QString CRKAUTO;
    QString CTHAUTO;
    QString CRKAUTOPRICE;
    QString CTHAUTOPRICE;
    QString ABC_A;
    QString ABC_B;
    QString ABC_C;
    QString PRICEZHEKOU;
    QString SHOW5CUSPRICE;
    QString SHOWFUNCTION;
    QString CSINFOSOURCE;
    QString AUTOSAVECSINFO;
    QString AutoSearchDay;
    QString SHOWMAINGG;
    QString SHOWPHOTO;
    QString AUTOBACKUP;
    QString USESKIN;
    QString SHOWWEIGHT;
    QString BILLNOSTYLE;
    QString BILLNODECIMAL;
    QString IFSHOW5PRICE;
    QString ONLYMODULE;
    QString GuigeToQty;
    QString GuigeToQtyFG;
    QString GuigeToQtyFM;
    QString SHOWMAINLOGO;
    QString REMSALEMEMO;
    QString BILLSHOWSTYLE;
    QString EJECTSTOCKINFO;
    QString AUTOSAVEMODEL;
    QString STOCKPRICEFROM;
    QString AUTOHINTSKOUKUAN;
    QString TUIDAOSUANFA;
    QString GENERALORDERNO;
    QString BEGINBILLNO;
    QString PRINTERNAME;
    QString DEFAULTSHUILV;
    QString TIAOMAINPUTQTY;
    QString AUTOSAVEMEMO1;
    QString AUTOSAVEMEMO2;
    QString AUTOSAVEMEMO3;
    QString AUTOSAVEMEMO4;
    QString CBPRICEFROM;
    QString AUTOSAVEWULIU;
};

// The bill-kind record: prefix and caption of each bill kind (which kind fills which field
// is told by the table of core/BillKind.h).
struct TBillParas {
    QString BillPrefix_sd;
    QString BillPrefix_ss;
    QString BillPrefix_st;
    QString BillPrefix_sk;
    QString BillPrefix_pi;
    QString BillPrefix_po;
    QString BillPrefix_fs;
    QString BillPrefix_fz;
    QString BillPrefix_ci;
    QString BillPrefix_co;
    QString BillPrefix_cg;
    QString BillPrefix_fk;
    QString BillPrefix_ct;
    QString BillName_sd;
    QString BillName_ss;
    QString BillName_st;
    QString BillName_sk;
    QString BillName_pi;
    QString BillName_po;
    QString BillName_fs;
    QString BillName_fz;
    QString BillName_ci;
    QString BillName_co;
    QString BillName_cg;
    QString BillName_fk;
    QString BillName_ct;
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
