#pragma once
// A master list whose classes and records are edited in dialogs: the customer list and the
// contacts window. The class commands (add, rename, delete a class) and the record commands
// (add to the selected class, edit the current row, delete it, export the list) are the same
// for both; what differs (dialogs, stores, permissions, texts) comes in as data.
#include "masterdata/ClassNameDialog.h"
#include "masterdata/MasterListFrame.h"
#include "platform/ui/ModalRun.h"
#include <functional>

namespace norix {

struct TClassRecordCommands {
    int newEditPermission = 0; // add and edit of classes and records, import
    int deletePermission = 0;
    int exportPermission = 0;
    QString recordTable; // the records' table, for the edited record's name in the log

    // Runs the class dialog (new, or renaming cls); true when it saved.
    std::function<bool(QWidget *parent, bool isNew, const TBases &cls)> classDialog;
    // Deletes a class (asking and refusing as the store does); true when deleted.
    std::function<bool(const TBases &cls)> deleteClass;
    // Runs the record dialog: a new record of cls, or the record id filed under cls.
    std::function<void(QWidget *parent, bool isNew, int id, const TBases &cls)> recordDialog;
    std::function<void(int id)> deleteRecord;

    // Functions of the log rows, the delete question ("%1": the record's name) and the
    // export's sheet name and log function.
    QString addClassLog, editClassLog, deleteClassLog;
    QString addRecordLog, editRecordLog, deleteRecordLog;
    QString deleteQuestion;
    QString exportSheet, exportLog;
};

// The record dialog of a class-record list (l_IFNEW, l_ItemID, l_ParentID, l_ParentName).
template <class Dialog> void RunRecordDialog(QWidget *parent, bool isNew, int id, const TBases &cls)
{
    Dialog d(parent);
    d.l_IFNEW = isNew;
    if (!isNew)
        d.l_ItemID = QString::number(id);
    d.l_ParentID = QString::number(cls.FClassID);
    d.l_ParentName = cls.FName;
    RunModal(&d);
}

class TClassRecordListFrame : public TMasterListFrame {
    Q_OBJECT
public:
    TClassRecordListFrame(const TMasterListConfig &config, const TClassRecordCommands &commands,
                          QWidget *parent = nullptr);

    // The commands; each checks its permission (and a selected class where it needs one)
    // first, and logs under the config's module when done.
    void AddClass();
    void EditClass();
    void DeleteClass();
    void AddRecord();
    void EditRecord(); // the record of the current row (also on a double-click)
    void DeleteRecord();
    void ExportList(QToolButton *button);

protected:
    // A button's click runs the handler with its errors reported.
    void OnClick(QToolButton *button, std::function<void()> handler);
    void showEvent(QShowEvent *e) override; // FormShow on the first show

private:
    TClassRecordCommands commands;
    bool shown = false;
};

} // namespace norix
