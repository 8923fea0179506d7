#pragma once
// What the system parameters form writes, without any widget: the checks of its entries,
// the save of the parameter rows and the company data (one transaction, the settings
// record updated after it), the print texts and the captions and prefixes of the bill kinds.
#include "admin/core/UserStore.h"
#include <QList>
#include <QPair>
#include <QString>

namespace norix {

// The entries of the form that the save checks. Blank ones are replaced (the form shows
// the replacement).
struct TSettingsEntry {
    QString DefRowCount;
    QString AutoSearchDay;
    QString BILLNODECIMAL;
    QString BEGINBILLNO;
    QString tiaomaweishu;
    QString DEFAULTSHUILV;
    QString TIAOMAINPUTQTY;
    bool autoBackup = false;
    QString AUTOBACKUPDirectory;
    bool guigeToQty = false;
    QString GuigeToQtyFG;
    QString GuigeToQtyFM;
};

// The first refused entry: its page and control (object names of the form).
struct TSettingsFault {
    bool ok = true;
    QString page;
    QString control;
};

// Replaces blank entries and checks them in the form's order; the first refusal is shown
// (warning box) and returned. Row, day and digit counts must be whole numbers.
TSettingsFault CheckSystemSettings(TSettingsEntry &entry);

// One parameter row to write: its name (pisysparameter.fname) and value.
using TParameterValue = QPair<QString, QString>;
// One company column (cqcompanyinfo, row 1) and its value.
using TCompanyValue = QPair<QString, QString>;

// Writes every parameter row (a row the database lacks is added) and the company row in
// one transaction; after it, the settings record takes each value (fields named by
// SystemParameterNames) and setting.ini takes the skin switch. Database errors propagate
// and leave database, record and file as they were.
void SaveSystemSettings(const QList<TParameterValue> &parameters, const QList<TCompanyValue> &company);

// The company row's columns (the fourteen texts).
QList<TCompanyValue> LoadCompanyInfo();

// ---- print texts (cqprintpara) ----------------------------------------------------------
struct TPrintText {
    QString FItemID;
    QString FName;
    QString FValue;
};
// The listed texts (FHide 0) by FIndex.
QList<TPrintText> LoadPrintTexts();
TPrintText LoadPrintText(const QString &itemId);
// Adds or edits a text. The name must be a plain name (letters of any script, digits and
// "_", not starting with a digit): it becomes a column of every print query. Fails with
// "edname" or "edvalue".
TAdminCheck SavePrintText(bool isNew, const QString &itemId, const QString &name, const QString &value);
// Deletes a text after the question; true when deleted.
bool DeletePrintText(const QString &itemId, const QString &name);

// ---- bill kinds (cqStockBillType) --------------------------------------------------------
struct TBillKindRow {
    QString FTypeID;
    QString FName;
    QString FCaptionName;
    QString FPrefix;
    QString FDescription;
};
// The listed kinds (FHide 0) by id.
QList<TBillKindRow> LoadBillKindRows();
TBillKindRow LoadBillKindRow(const QString &typeId);
// Sets caption, prefix and description of a kind. Fails with "edcaptionname" or "edprefix".
TAdminCheck SaveBillKind(const QString &typeId, const QString &caption, const QString &prefix, const QString &description);

} // namespace norix
