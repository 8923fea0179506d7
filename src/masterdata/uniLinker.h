#pragma once
// The contacts window "职员资料" (contact classes in a tree, the contacts of the chosen class
// or of a search in the grid) and the contact dialog "联系人资料" with its four pages and
// the photo.
#include "masterdata/ClassRecordListFrame.h"
#include "masterdata/FieldBoxes.h"
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace norix {

class TfrmModLinker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModLinker(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ItemID = QStringLiteral("0"); // the contact edited ("0" while adding)
    QString l_ParentID;                     // the class the contact is filed under
    QString l_ParentName;                   // its name (not shown)

    QTabWidget *pcinfo = nullptr; // 基本信息, 工作信息, 私人信息, 注释
    QLabel *imgphoto = nullptr;   // 120 x 140
    QPushButton *btnaddphoto = nullptr;
    QPushButton *btnclearphoto = nullptr;
    QPushButton *btnsave = nullptr;
    QPushButton *btnexit = nullptr;

    // The box of a piperlink field (letter case ignored); nullptr for none.
    QWidget *BoxOf(const QString &field) const;
    QString BoxText(const QString &field) const;
    void SetBoxText(const QString &field, const QString &text);

    void FormShow();
    void btnsaveClick();
    void btnaddphotoClick();
    void btnclearphotoClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void LoadStaffPhoto();
    TFieldBoxes boxes;
    bool shown = false;
};

class TfrmLinker : public TClassRecordListFrame {
    Q_OBJECT
public:
    explicit TfrmLinker(QWidget *parent = nullptr);

    QToolButton *sbaddclass = nullptr;
    QToolButton *sbedit = nullptr;
    QToolButton *sbdelete = nullptr;
    QToolButton *sbAddLinker = nullptr;
    QToolButton *sbdeleteLinker = nullptr;
    QToolButton *sbexcel = nullptr;

    void sbaddclassClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbAddLinkerClick();
    void advgridDblClick();
    void sbdeleteLinkerClick();
    void sbexcelClick();
};

} // namespace norix
