#include "platform/ui/FormRegistry.h"
#include "platform/ui/MainHost.h"
#include <QHash>
#include <QMdiSubWindow>

namespace norix {

namespace {
QList<TFormClass> &classList()
{
    static QList<TFormClass> classes;
    return classes;
}
} // namespace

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
    QString name = QString::fromLatin1(form->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

QPointer<QWidget> &FormVariable(const QString &formClass)
{
    static QHash<QString, QPointer<QWidget>> vars;
    return vars[formClass];
}

QWidget *OpenChildForm(const QString &formClass, const TFormFactory &create, QPointer<QWidget> &var, TMainHost *host)
{
    for (QMdiSubWindow *sub : host->ChildWindows()) {
        QWidget *form = sub->widget();
        if (FormClassOf(form) != formClass)
            continue;
        host->ActivateChildWindow(sub);
        form->setFocus();
        var = form;
        return form;
    }
    QWidget *form = create(host->HostWidget());
    var = form;
    host->AddChildWindow(form);
    return form;
}

} // namespace norix
