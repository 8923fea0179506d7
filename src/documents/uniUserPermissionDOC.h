#pragma once
// The viewing list of a document class "允许查看该目录的用户": the ordinary users on the left,
// those allowed to view the class on the right; an empty list lets every user view it.
#include <QDialog>

class QPushButton;

namespace norix {

class TStringGridView;

class TfrmUserPermissionDOC : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserPermissionDOC(QWidget *parent = nullptr);

    int l_ClassID = 0; // the class whose list is edited

    TStringGridView *NONPRICEGRID = nullptr;    // 所有用户列表 (double-click: choose)
    TStringGridView *ALLEMPLOYEEGRID = nullptr; // 允许用户列表 (double-click: remove)
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    void FormShow();
    void NONPRICEGRIDDblClick(int row);
    void ALLEMPLOYEEGRIDDblClick(int row);
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
