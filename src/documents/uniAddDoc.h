#pragma once
// The document dialog "公司文档": a new document with its file, or the name and remark of an
// existing one (its file is replaced only by the browser's upload).
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace norix {

// The file types offered by the document dialogs (open and save).
inline const QString kDocFileFilter = QStringLiteral(
    "WORD文档 (*.DOC *.doc);;EXCEL文档 (*.XLS *.xls);;GIF图片 (*.GIF *.gif);;JPG图片 (*.JPG *.jpg);;"
    "HTM文件 (*.HTM *.htm);;PDF文件 (*.PDF *.pdf)");

class Tfrmadddoc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmadddoc(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    int l_ItemID = 0;   // the document edited (0 for a new one)
    int l_ParentID = 0; // the class that receives a new document
    bool l_IFOK = false; // out: saved

    QLineEdit *edname = nullptr;
    QLineEdit *edfilename = nullptr;
    QToolButton *btnbrowse = nullptr; // the file box's browse button
    QLineEdit *eddescription = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    void FormShow();
    void btnYESClick();
    void btnbrowseClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
