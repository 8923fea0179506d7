#pragma once
// Loading of the system parameters and bill kinds into the settings record (SysParas) and
// the bill-kind record (BillParas).
//
// The machine's date settings are never touched: the program writes its dates itself
// (platform/Clock.h DateText gives "yyyy-MM-dd").
#include "core/uniType.h"
#include <QList>
#include <QString>

namespace norix {

// One system parameter: its name in pisysparameter.fname and the settings field it feeds.
struct TSysParaName {
    QString name;
    QString TSysParas::*field;
};

// Every parameter the loader knows, in the order of the settings record.
const QList<TSysParaName> &SystemParameterNames();

// The address of the update information file used when the parameter is empty.
inline const QString kDefaultUpdateInf = QStringLiteral("http://update.norix.example/norix/update.inf");

// Fills SysParas from the active rows of pisysparameter (fhide=0, findex order, names
// matched exactly, later rows win, values trimmed), the default standard and unit, the
// version number, and BillParas from cqStockBillType; creates the working folders
// template/, gif/, tmp/ and plugins/ under the program folder and writes the stored
// company logo to gif/COMLOGO.gif. Database errors propagate as DbError.
void LoadSystemParameters();

// Fills BillParas from cqStockBillType: prefix and caption of each bill kind that has
// fields in the record (core/BillKind.h), as stored. Rows of other kinds are ignored; a
// kind without a row keeps its texts.
void LoadBillTypes();

} // namespace norix
