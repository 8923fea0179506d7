#pragma once
// The dialogs that add a class (of a tree) or rename one. TClassNameDialog: one name box,
// 确定 and 取消; the product, partner, contact and document class dialogs are it with their
// own caption, label, width and store function. TSubClassNameDialog: a second-level class,
// its name and its top-level class chosen in a tree beside; the product and document
// sub-class dialogs are it with their own texts, tree and store function.
#include "core/uniFunctionTree.h"
#include "masterdata/core/MasterRecord.h"
#include "platform/ui/ModalRun.h"
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace norix {

class TClassNameDialog : public QDialog {
    Q_OBJECT
public:
    bool l_IFNEW = true;
    QString l_ClassID;   // the class edited
    QString l_Name;      // its name, shown when editing
    bool l_IFOK = false; // out: saved

    QLineEdit *edClass = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    void FormShow();
    // Saves through the store function; closes the dialog after a save.
    void btnYESClick();

protected:
    using Saver = std::function<TCheckResult(bool isNew, int classId, const QString &name)>;
    TClassNameDialog(const QString &caption, const QString &label, int width, Saver save, QWidget *parent);
    void showEvent(QShowEvent *e) override;

private:
    QString caption;
    Saver save;
    bool shown = false;
};

struct TSubClassTexts {
    QString caption; // "物料分类"
    QString label;   // "物料分类:"
    QString hint;    // the hint under the name box
    QString treeHeader;
};

class TSubClassNameDialog : public QDialog {
    Q_OBJECT
public:
    bool l_IFNEW = true;
    QString l_ClassID;  // the class edited
    QString l_ParentID; // its top-level class, selected in the tree when editing
    QString l_Name;
    bool l_IFOK = false; // out: saved

    QLineEdit *edModel = nullptr;
    QTreeWidget *tvproduct = nullptr; // the top-level classes
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    void FormShow();
    // Saves through the store function; closes the dialog after a save.
    void btnYESClick();

protected:
    using Loader = std::function<void(QTreeWidget *)>;
    using Saver = std::function<TCheckResult(bool isNew, int classId, const QString &name, int parentId)>;
    TSubClassNameDialog(const TSubClassTexts &texts, Loader loadTree, Saver save, QWidget *parent);
    void showEvent(QShowEvent *e) override;

private:
    QString caption;
    Loader loadTree;
    Saver save;
    bool shown = false;
};

// Runs a class dialog: a new class, or editing cls (a sub-class dialog, one with
// l_ParentID, is given cls's parent too); true when it saved.
template <class Dialog> bool RunClassDialog(QWidget *parent, bool isNew, const TBases &cls)
{
    Dialog d(parent);
    d.l_IFNEW = isNew;
    if (!isNew) {
        d.l_ClassID = QString::number(cls.FClassID);
        if constexpr (requires { d.l_ParentID; })
            d.l_ParentID = QString::number(cls.FParentID);
        d.l_Name = cls.FName;
    }
    RunModal(&d);
    return d.l_IFOK;
}

} // namespace norix
