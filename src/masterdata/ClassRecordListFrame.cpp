/*
 * Carries out the class and record commands of a master list, with dialogs, stores, permissions
 * and texts taken from the commands structure. Each command checks its permission first and ends
 * with a log row. Class changes are followed by ReloadTree, which drops the selection; record
 * changes are followed by Refresh, which repeats the present search or class listing. The list is
 * loaded on the first show.
 */
#include "masterdata/ClassRecordListFrame.h"
#include "core/uniFunctionPerm.h"
#include "platform/Messages.h"
#include <QShowEvent>
#include <QToolButton>

namespace norix {

TClassRecordListFrame::TClassRecordListFrame(const TMasterListConfig &config, const TClassRecordCommands &commands,
                                             QWidget *parent)
    : TMasterListFrame(config, parent), commands(commands)
{
    connect(this, &TMasterListFrame::rowDoubleClicked, this, [this] { RunReported([this] { EditRecord(); }); });
}

void TClassRecordListFrame::OnClick(QToolButton *button, std::function<void()> handler)
{
    // The handler is captured by copy, so it outlives this call; having this as context ends the
    // connection with the frame.
    connect(button, &QToolButton::clicked, this, [handler] { RunReported(handler); });
}

void TClassRecordListFrame::showEvent(QShowEvent *e)
{
    TMasterListFrame::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TClassRecordListFrame::AddClass()
{
    if (!Allowed(commands.newEditPermission))
        return;
    if (!commands.classDialog(this, true, TBases{}))
        return;
    ReloadTree();
    LogOperation(Config().logModule, commands.addClassLog);
}

void TClassRecordListFrame::EditClass()
{
    if (!Allowed(commands.newEditPermission) || !HasClass())
        return;
    // Copied before ReloadTree, which leaves no node selected. The log row below therefore carries
    // the name from before the rename.
    const TBases cls = SelectedClass();
    if (!commands.classDialog(this, false, cls))
        return;
    ReloadTree();
    LogOperation(Config().logModule, commands.editClassLog, cls.FName);
}

void TClassRecordListFrame::DeleteClass()
{
    if (!Allowed(commands.deletePermission) || !HasClass())
        return;
    // The copy supplies the name for the log after the node itself is gone from the tree.
    const TBases cls = SelectedClass();
    if (!commands.deleteClass(cls))
        return;
    ReloadTree();
    LogOperation(Config().logModule, commands.deleteClassLog, cls.FName);
}

void TClassRecordListFrame::AddRecord()
{
    if (!Allowed(commands.newEditPermission) || !HasClass())
        return;
    commands.recordDialog(this, true, 0, SelectedClass());
    Refresh();
    LogOperation(Config().logModule, commands.addRecordLog);
}

void TClassRecordListFrame::EditRecord()
{
    if (!Allowed(commands.newEditPermission) || !HasClass())
        return;
    // CurrentKey gives 0 when no data row is current, for example in an empty list, so a
    // double-click or button then does nothing.
    const int id = CurrentKey();
    if (id == 0)
        return;
    commands.recordDialog(this, false, id, SelectedClass());
    Refresh();
    // The name is looked up by id after the dialog has closed, so a renamed record is logged under
    // its stored new name.
    LogOperation(Config().logModule, commands.editRecordLog,
                 RecordName(commands.recordTable, id));
}

void TClassRecordListFrame::DeleteRecord()
{
    if (!Allowed(commands.deletePermission))
        return;
    const int id = CurrentKey();
    if (id == 0)
        return;
    // Read while the row still exists: Refresh replaces the grid's rows, and the log needs the
    // name afterwards.
    const QString name = CurrentField(QStringLiteral("FName"));
    if (!AskYesNo(commands.deleteQuestion.arg(name)))
        return;
    commands.deleteRecord(id);
    Refresh();
    LogOperation(Config().logModule, commands.deleteRecordLog, name);
}

void TClassRecordListFrame::ExportList(QToolButton *button)
{
    if (!Allowed(commands.exportPermission))
        return;
    Export(button, commands.exportSheet, commands.exportLog);
}

} // namespace norix
