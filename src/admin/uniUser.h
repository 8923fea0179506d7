#pragma once
// Users and permissions: the user list "用户权限管理", the new-user dialog "新建用户", the
// permission editor "权限设置" and the permission copy "权限复制".
#include <QDialog>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace norix {

class TStringGridView;

class TfrmUser : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUser(QWidget *parent = nullptr);

    QMenuBar *menu = nullptr;
    QPushButton *snnew = nullptr, *sbdelete = nullptr, *sbexcel = nullptr, *sbexit = nullptr;
    QAction *N4 = nullptr, *N6 = nullptr, *N7 = nullptr, *N9 = nullptr, *nfenpeiper = nullptr, *N3 = nullptr;
    TStringGridView *advgrid = nullptr;

    void LoadUsers();
    void snnewClick();
    void sbdeleteClick();
    void N4Click();
    void SetValidClick(bool valid);
    void nfenpeiperClick();
    void N3Click();
    void sbexcelClick();

private:
    // Id, name and type of the current row.
    QString cell(int col) const;
};

class TfrmUserEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserEdit(QWidget *parent = nullptr);

    QLineEdit *edusercode = nullptr, *edusername = nullptr, *edpw1 = nullptr, *edpw2 = nullptr, *eddescription = nullptr;
    QComboBox *cbtype = nullptr;
    QCheckBox *cbvalid = nullptr;
    QPushButton *btnYES = nullptr, *btnNO = nullptr;

    void btnYESClick();
};

class TfrmModule : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModule(QWidget *parent = nullptr);

    QString l_UserID;
    QString l_UserName;

    QPushButton *sbedit = nullptr, *sbexcel = nullptr, *sbexit = nullptr;
    QLabel *EllipsLabel1 = nullptr;
    QTreeWidget *tvproduct = nullptr;
    TStringGridView *advgrid = nullptr;
    // The item generator, hidden until the title is double-clicked.
    QFrame *pqxgn = nullptr;
    QList<QCheckBox *> P;     // P10 .. P18
    QList<QLineEdit *> edP;   // edP10 .. edP18
    QPushButton *Button1 = nullptr;

    void FormShow();
    void showmodulepermission(const QString &moduleIds);
    void NodeSelected(QTreeWidgetItem *node);
    void sbeditClick();
    void sbexcelClick();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing asks before ticks not granted are dropped.
    void done(int result) override;

private:
    // The ticks of the grid, one character per item ("1" ticked).
    QString ticks() const;
    // True when the ticks are those read or granted last, or the clerk agrees to drop them.
    bool confirmDropTicks();
    bool shown = false;
    QString storedTicks;
};

class TfrmPermissionCopy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPermissionCopy(QWidget *parent = nullptr);

    QString l_UserID;
    QString l_UserName;

    QLabel *lHINT = nullptr;
    QListWidget *LB = nullptr;
    QPushButton *btnYES = nullptr, *btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
