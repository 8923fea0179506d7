#pragma once
// The customer list window "商户资料": partner classes in a tree, the customers and
// suppliers of the chosen class (or of a search) in the grid, and their commands.
#include "masterdata/ClassRecordListFrame.h"

namespace norix {

// The partner list setup: picuslink under the layout picuslink, partner rows shown
// (FParentID<>0, fhide=0), a class's rows by findex, search results by FItemID, searched
// in name, phone, code, address, city, province, country, contact, fax and contact phone.
// With a kind ("客户"), only partners of that kind.
TMasterListSetup CustomerListSetup(const QString &kind = {});

class TfrmCustomer : public TClassRecordListFrame {
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget *parent = nullptr);

    QToolButton *sbaddclass = nullptr;
    QToolButton *sbedit = nullptr;
    QToolButton *sbdelete = nullptr;
    QToolButton *sbAddGuige = nullptr;
    QToolButton *sbdeleteGuige = nullptr;
    QToolButton *sbexcel = nullptr;
    QToolButton *sbImport = nullptr;

    void sbaddclassClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbAddGuigeClick();
    void advgridDblClick(); // edits the partner of the current row
    void sbdeleteGuigeClick();
    void sbexcelClick();
    // Imports customers and suppliers from a spreadsheet into the selected class.
    void sbImportClick();
};

} // namespace norix
