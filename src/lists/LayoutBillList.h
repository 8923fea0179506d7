#pragma once
// The bill lists whose columns come from a grid layout per kind and view (the sales, the
// warehouse and the purchase list): the kind box, the subtotal box, the buttons 新增, 删除,
// 导出 and the menu 更多 (审核, 反审, 作废, the layout dialog, saving the layout, and the list's
// own items), the search flow (a refused or failed search empties the grid, so no action can
// reach rows of an earlier search; a refused date keeps only rows of the kind the box names:
// BillListFrame.h), opening bills by their registered form, the status actions (the kind's
// row of the status-action table, bills/core/LineStatusActions.h, then the permission, the
// selected bill, the row's refusals and question, and the status cell) and the delete
// (bills/core/LineBillDelete.h). Every action on a row takes the kind the rows were listed
// under (ListedKind), never the box's current one.
// A list derives from it and gives its kinds, its filters, its search and its settings.
#include "lists/BillListFrame.h"
#include <QDate>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;

namespace norix {

struct LineBillKind;
class TStringGridPlus;

// What a list sets once: its captions and how its frame behaves.
struct TLayoutBillListSetup {
    QString windowCaption;
    QString titleText;
    QString logModule;              // the module of the layout-saving log row
    bool deleteStatusFirst = false; // the delete tests the stored status before the permission
    QString deleteSecondField;      // the field after the bill number in the delete question
    bool statusItemsLast = false;   // 审核, 反审, 作废 close the menu 更多 (after the layout items)
};

class TLayoutBillList : public TBillListFrame {
    Q_OBJECT
public:
    QCheckBox *cbshowxiaoji = nullptr;
    QAction *nAUDIT = nullptr;
    QAction *nfanshen = nullptr;
    QAction *nzuofei = nullptr;
    QAction *ngridsetting = nullptr;
    QAction *nsavegridproperty = nullptr;

    int IdColumn() const override { return LayoutIdColumn(); }
    void FormShow() override;
    void sbsearchClick() override;
    void advgridDblClick() override;
    void sbnewbillClick();
    void sbdeleteClick();
    void nAUDITClick();
    void nfanshenClick();
    void nzuofeiClick();
    void sbexcelClick();
    void ngridsettingClick();
    void nsavegridpropertyClick();

protected:
    // kindTexts: the kind box's items.
    TLayoutBillList(const TLayoutBillListSetup &setup, const QStringList &kindTexts, QWidget *parent);

    // What each list gives, for the kind of the kind box's index:
    virtual const LineBillKind &KindBill(int kind) const = 0; // permissions, table, log caption
    virtual QString KindForm(int kind) const = 0;             // the bill form it opens
    virtual QString KindDeleteHead(int kind) const = 0;       // the delete question's head
    // ... for the chosen kind:
    virtual QString Layout(bool perBill) const = 0;
    // The caption of the layout dialog; by default "表格设置 - 查询" + the kind box's text
    // (+ "2" for the per-bill view).
    virtual QString LayoutCaption(bool perBill) const;
    // The search, over the dates from and to.
    virtual void Fill(TStringGridPlus &grid, QDate from, QDate to, bool perBill, bool subtotals) = 0;
    virtual void FillLists() {}                            // the filters' lists, at start

    // The list's own items of the menu 更多, in order, before the layout items.
    QAction *AddMenuItem(const char *name, const char *text);
    void AddMenuSeparator();
    // The search-words box "检索内容" in front of the title bar's filters, and its list of
    // names (the typed text is kept).
    QComboBox *AddSearchBox();
    static void SetSearchNames(QComboBox *box, const QStringList &names);
    // Runs the status action of the listed kind's row of the table (LineAction::Audit,
    // SignBack, UnAudit, Void) on the selected bill; nothing when the kind has none or the
    // grid lists no kind.
    void RunStatusAction(int lineAction);
    // A menu handler whose errors are reported.
    template <class F>
    void ConnectReported(QAction *action, void (F::*handler)())
    {
        connectReported(action, [this, handler] { (static_cast<F *>(this)->*handler)(); });
    }

private:
    void connectReported(QAction *action, std::function<void()> handler);
    QString logModule;
    bool deleteStatusFirst;
    QString deleteSecondField;
    QAction *frameItemsStart = nullptr; // the first of the frame's items of 更多
};

// A list on its table of kinds (SaleListKinds(), StockListKinds(), PurchaseListKinds()): the
// kind box lists their texts; the chosen kind gives the line bill, the form class, the
// layouts and the delete question's head.
template <class K, const std::vector<K> &(*Kinds)()>
class TKindBillList : public TLayoutBillList {
public:
    // The kind the kind box names.
    const K &Kind() const { return Kinds().at(KindIndex()); }
    // The kind the grid's rows were listed under; null while it lists none.
    const K *Listed() const { return ListedKind() < 0 ? nullptr : &Kinds().at(ListedKind()); }

protected:
    TKindBillList(const TLayoutBillListSetup &setup, QWidget *parent) : TLayoutBillList(setup, kindTexts(), parent) {}
    const LineBillKind &KindBill(int kind) const override { return Kinds().at(kind).Bill(); }
    QString KindForm(int kind) const override { return Kinds().at(kind).FormClass(); }
    QString KindDeleteHead(int kind) const override { return Kinds().at(kind).DeleteHead(); }
    QString Layout(bool perBill) const override { return Kind().Layout(perBill); }

private:
    static QStringList kindTexts()
    {
        QStringList out;
        for (const K &k : Kinds())
            out.push_back(k.ListText());
        return out;
    }
};

} // namespace norix
