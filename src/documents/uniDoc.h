#pragma once
// The document browser "公司文档管理": the class tree, the documents of the chosen class or of
// a search, a pane that shows a document, and the keeping of classes, documents, their
// stored files and the classes' viewing lists.
#include "core/uniFunctionTree.h"
#include <QUrl>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTextBrowser;
class QToolButton;
class QTreeWidget;

namespace norix {

class TStringGridView;
struct TDocRow;

class Tfrmdoc : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmdoc(QWidget *parent = nullptr);

    QLabel *ptop = nullptr;
    QLineEdit *edsearch = nullptr;
    QToolButton *sbsearch = nullptr;
    QTreeWidget *tvdoc = nullptr;
    QToolButton *sbaddclass = nullptr;
    QToolButton *sbaddmodel = nullptr;
    QToolButton *sbedit = nullptr;
    QToolButton *sbdelete = nullptr;
    QToolButton *sbtvce = nullptr;
    QMenu *pmtree = nullptr;
    QAction *N1 = nullptr; // 设置浏览权限
    QLabel *ptitle = nullptr;
    QToolButton *sbAddGuige = nullptr;
    QToolButton *sbdeleteGuige = nullptr;
    QToolButton *sbexcel = nullptr;
    QToolButton *sbupload = nullptr;
    QToolButton *sbdownload = nullptr;
    QToolButton *btnshowdoc = nullptr;
    TStringGridView *advgrid = nullptr;
    QTextBrowser *WebBrowser = nullptr;

    // Path of the last copy written for viewing.
    QString l_FilePath;
    // Opens a file that the pane does not show (the desktop's opener; tests replace it).
    std::function<bool(const QUrl &)> OpenExternal;

    void FormShow();
    void ReloadTree();
    bool HasClass() const;
    TBases SelectedClass() const;
    // Lists the class's documents (classId 0 with a search's rows: the search).
    void ShowDocuments(int classId);
    void SearchClick();
    void sbtvceClick();
    void sbaddclassClick();
    void sbaddmodelClick();
    void sbeditClick();
    void sbdeleteClick();
    void N1Click();
    void sbAddGuigeClick();
    void advgridDblClick();
    void sbdeleteGuigeClick();
    void sbuploadClick();
    void sbdownloadClick();
    void sbexcelClick();
    void btnshowdocClick();

    int CurrentDocument() const; // the current row's FItemID; 0 when none
    QString CurrentDocumentName() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void classSelected();
    void expandAll();
    void fillGrid(const QList<TDocRow> &rows);
    bool shown = false;
    bool reloading = false;
};

} // namespace norix
