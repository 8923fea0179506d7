#pragma once
// The master-data list window: a class tree on the left, a search box and the records of
// the chosen class (or of a search over all classes) in a configured grid on the right, with
// tool buttons above each. The product library, the customer list, their pickers and the
// further master lists are this frame with their own setup, texts and commands.
#include "core/uniFunctionTree.h"
#include "masterdata/core/MasterList.h"
#include <QWidget>
#include <functional>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace norix {

class TStringGridView;

// Exports a shown grid to a spreadsheet file the user names (ExportGridToExcel), with the
// export button and the grid disabled meanwhile and enabled again however it ends. True
// when the file was written.
bool ExportShownGrid(QWidget *button, TStringGridView *grid, const QString &sheetName);

struct TMasterListConfig {
    TMasterListSetup setup;
    QString treeName;                        // object name of the tree ("tvproduct")
    std::function<void(QTreeWidget *)> loadTree; // fills the tree (loader and expander)
    QString heading;                         // top bar ("  管理物料资料"); empty: none
    QString listTitle;                       // the title above the grid ("   物料资料列表")
    QString searchHint;
    QString logModule;                       // module of every log row (the window's caption)
};

class TMasterListFrame : public QWidget {
    Q_OBJECT
public:
    TMasterListFrame(const TMasterListConfig &config, QWidget *parent = nullptr);

    const TMasterListConfig &Config() const { return config; }

    QLabel *ptop = nullptr;        // heading bar
    QTreeWidget *tree = nullptr;   // the class tree (object name from the config)
    QLabel *ptitle = nullptr;      // title above the grid
    QLineEdit *edsearch = nullptr;
    QToolButton *sbsearch = nullptr;
    TStringGridView *advgrid = nullptr;

    // Tool buttons: above the tree, or in the bar above the grid (after the search box).
    // A button without caption shows its icon only; the hint is its tool tip.
    QToolButton *AddTreeButton(const QString &name, const QString &caption, const QString &hint, const QIcon &icon);
    QToolButton *AddListButton(const QString &name, const QString &caption, const QString &hint, const QIcon &icon);

    // The button "更多" (hint "更多其它功能") with its menu pmmore, whose first entry
    // "表格设置" (mgridsetting) opens the column settings of the list's layout for
    // administrators, under the given caption. Further entries are added to pmmore.
    void AddMoreMenu(const QString &gridSettingsCaption);
    QToolButton *sbmore = nullptr;
    QMenu *pmmore = nullptr;
    QAction *mgridsetting = nullptr;
    void mgridsettingClick();

    // Loads the tree; with more than one node selects the first top-level class (which
    // lists it); focuses the grid.
    void FormShow();
    // Reloads the tree (nothing selected afterwards; the grid keeps its rows).
    void ReloadTree();
    bool HasClass() const;
    TBases SelectedClass() const; // the selected node's row (FClassID 0 when none)
    // Empties the search box and lists the selected class (nothing when none).
    void ListClass();
    // Searches all classes for the trimmed text; false (nothing done) when it is empty.
    bool Search();
    // After a change: searches again when the box holds text, else lists the class again.
    void Refresh();

    // The current row's text of a field (trimmed), found by field name; "" when none.
    QString CurrentField(const QString &field) const;
    // The current row's key (setup.keyField); 0 when the row has none.
    int CurrentKey() const;

    // Grid export: button and grid disabled while ExportGridToExcel writes (the user names
    // the file); logs the function with the config's module when the file was written; both
    // enabled again however it ends.
    void Export(QToolButton *button, const QString &sheetName, const QString &logFunction);

    // A permission check with the refusal message; true when allowed.
    static bool Allowed(int permissionId);

signals:
    // A double-click on a data row of the grid.
    void rowDoubleClicked();

private:
    void fill(const TSqlText &query);
    TMasterListConfig config;
    QString gridSettingsCaption;
    QBoxLayout *treeBar = nullptr;
    QBoxLayout *listBar = nullptr;
    int listButtons = 0;
    bool reloading = false;
};

} // namespace norix
