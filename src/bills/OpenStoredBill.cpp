#include "bills/OpenStoredBill.h"
#include "bills/core/LineBillKind.h"
#include "core/NorixError.h"
#include "core/StatusActions.h"
#include "platform/ui/FormRegistry.h"
#include <QWidget>

namespace norix {

QWidget *OpenStoredBill(const QString &formClass, const QString &id, QWidget *parent)
{
    const TFormClass *cls = FindFormClass(formClass);
    // A stored bill opens in the form of its own kind (a purchase return in the return form,
    // never in the purchase form, whose save would rewrite its kind and signs).
    if (const LineBillKind *k = LineBillKindOfForm(formClass); k && id.trimmed() != QLatin1String("0"))
        if (const LineBillKind *stored = StoredLineBillKind(*k, id); stored && stored != k && stored->Base().formClass)
            if (const TFormClass *own = FindFormClass(QString::fromLatin1(stored->Base().formClass)); own && own->create)
                cls = own;
    if (!cls)
        throw NorixError(QStringLiteral("没有这个单据窗口：") + formClass);
    QWidget *form = CreateForm(*cls, parent);
    if (auto *bill = dynamic_cast<TBillWindow *>(form); bill && !bill->ShowStoredBill(id)) {
        delete form;
        throw NorixError(BillDeletedRefusal("打开"));
    }
    return form;
}

} // namespace norix
