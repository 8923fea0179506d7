#include "platform/ui/FormRegistry.h"
#include "platform/ui/MainHost.h"
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMdiSubWindow>

namespace norix {

namespace {
QList<TFormClass> &classList()
{
    static QList<TFormClass> classes;
    return classes;
}
} // namespace

// A repeated name overwrites the whole record, factory included, so a factory set earlier with
// SetFormFactory is lost. Appending may move the records, so pointers from FindFormClass must not
// be kept across a registration.
void RegisterFormClasses(const QList<TFormClass> &classes)
{
    QList<TFormClass> &all = classList();
    for (const TFormClass &c : classes) {
        auto it = std::find_if(all.begin(), all.end(), [&](const TFormClass &o) { return o.name == c.name; });
        if (it != all.end())
            *it = c;
        else
            all.append(c);
    }
}

const QList<TFormClass> &FormClasses() { return classList(); }

const TFormClass *FindFormClass(const QString &name)
{
    for (const TFormClass &c : classList())
        if (c.name == name)
            return &c;
    return nullptr;
}

// The class must be registered already; for an unknown name nothing is stored.
void SetFormFactory(const QString &name, const TFormFactory &create)
{
    for (TFormClass &c : classList())
        if (c.name == name)
            c.create = create;
}

QString FormClassOf(const QWidget *form)
{
    if (!form)
        return {};
    const QVariant tagged = form->property("FormClass");
    if (tagged.isValid())
        return tagged.toString();
    // The meta-object reports the nearest class that has Q_OBJECT, so a form without the macro
    // goes by its base class's name. "norix::TfrmSaleBill" has its last "::" at 5, and mid(7)
    // gives "TfrmSaleBill".
    QString name = QString::fromLatin1(form->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

// The first request for a class adds a null entry. Adding one may rehash the table, so do not hold
// the reference while asking for another class.
QPointer<QWidget> &FormVariable(const QString &formClass)
{
    static QHash<QString, QPointer<QWidget>> vars;
    return vars[formClass];
}

QWidget *OpenChildForm(const QString &formClass, const TFormFactory &create, QPointer<QWidget> &var, TMainHost *host)
{
    // The host lists the most recently active window first, so the first match is the one wanted.
    for (QMdiSubWindow *sub : host->ChildWindows()) {
        QWidget *form = sub->widget();
        if (FormClassOf(form) != formClass)
            continue;
        host->ActivateChildWindow(sub);
        form->setFocus();
        var = form;
        return form;
    }
    // If the factory throws, the variable keeps its old value and no child window is added.
    QWidget *form = create(host->HostWidget());
    var = form;
    host->AddChildWindow(form);
    return form;
}

void ShowReplacedDataInBillWindows()
{
    // The windows are collected first, behind guarded pointers, because ShowReplacedData may close
    // and free windows while the loop runs.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::allWidgets())
        if (dynamic_cast<TBillWindow *>(w))
            windows << w;
    for (const QPointer<QWidget> &w : windows)
        if (w)
            dynamic_cast<TBillWindow *>(w.data())->ShowReplacedData();
}

void CloseFormWindow(QWidget *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

namespace {

class TPlaceholderDialog : public QDialog {
public:
    TPlaceholderDialog(const TFormClass &cls, QWidget *owner) : QDialog(owner)
    {
        setWindowTitle(cls.caption);
        setProperty("FormClass", cls.name);
        setProperty("HelpKeyword", kFunctionKeyword);
        auto *text = new QLabel(QStringLiteral("“%1”功能尚未提供。").arg(cls.caption), this);
        text->setObjectName(QStringLiteral("lplaceholder"));
        text->setAlignment(Qt::AlignCenter);
        text->setMinimumWidth(320);
        auto *ok = new QPushButton(QStringLiteral("确定"), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(24, 24, 24, 16);
        box->setSpacing(18);
        box->addWidget(text);
        box->addWidget(ok, 0, Qt::AlignCenter);
    }
};

QWidget *placeholderChild(const TFormClass &cls, QWidget *owner)
{
    auto *form = new QWidget(owner);
    form->setWindowTitle(cls.caption);
    form->setProperty("FormClass", cls.name);
    form->setProperty("HelpKeyword", kFunctionKeyword);
    // Swaps the "Tfrm" prefix for "frm": "TfrmSaleBill" gives "frmSaleBill".
    form->setObjectName(QStringLiteral("frm") + cls.name.mid(4));
    form->setAutoFillBackground(true);
    auto *title = new QLabel(cls.caption, form);
    title->setObjectName(QStringLiteral("ltitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #2f5f98;"));
    auto *text = new QLabel(QStringLiteral("此功能尚未提供。"), form);
    text->setObjectName(QStringLiteral("lplaceholder"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 14px; color: #5a6a7d;"));
    auto *box = new QVBoxLayout(form);
    box->addStretch(2);
    box->addWidget(title);
    box->addSpacing(12);
    box->addWidget(text);
    box->addStretch(3);
    return form;
}

} // namespace

QWidget *CreatePlaceholderForm(const TFormClass &cls, QWidget *owner)
{
    if (cls.kind == TFormKind::Dialog)
        return new TPlaceholderDialog(cls, owner);
    return placeholderChild(cls, owner);
}

QWidget *CreateForm(const TFormClass &cls, QWidget *owner)
{
    return cls.create ? cls.create(owner) : CreatePlaceholderForm(cls, owner);
}

} // namespace norix
