#pragma once
// The template record dialog "管理打印模板": adds a print template record (with or
// without its file) or edits one's name, kind and description.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace norix {

class TfrmAddPrintModule : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddPrintModule(QWidget *parent = nullptr);

    // Inputs, set before showing.
    bool l_IFNEW = true;
    QString l_ItemID = QStringLiteral("0");
    QString l_ModuleName;
    QString l_GongnengName;
    QString l_Description;
    // Output: true after a successful save.
    bool l_IFOK = false;

    QComboBox *cbgongneng = nullptr;   // 模板所属功能
    QLineEdit *edname = nullptr;       // 打印模板名称
    QLineEdit *edpath = nullptr;       // 模板文件路径
    QPushButton *btnpath = nullptr;
    QLineEdit *eddescription = nullptr; // 模板文件说明
    QCheckBox *cbnofile = nullptr;     // 不上传模板文件
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;

    void FormShow();
    void btnokClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
