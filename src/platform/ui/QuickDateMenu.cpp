/*
 * Builds a menu whose entries each fill two date boxes with a range and then run the search, if
 * one is given.
 */
#include "platform/ui/QuickDateMenu.h"
#include "platform/Clock.h"
#include "platform/QuickDates.h"
#include "platform/ui/DateBox.h"
#include <QMenu>

namespace norix {

QMenu *MakeQuickDateMenu(QWidget *parent, TDateBox *from, TDateBox *to, const std::function<void()> &search)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pm"));
    for (const TQuickDateItem &i : QuickDateItems()) {
        QAction *a = menu->addAction(i.caption);
        a->setObjectName(i.name);
        const TQuickDate item = i.item;
        QObject::connect(a, &QAction::triggered, menu, [=] {
            // The range is worked out at the click, so a menu left open past midnight uses the new
            // day. Both boxes must outlive the menu.
            const TDateRange r = QuickDateRange(item, Today());
            from->setDate(r.from);
            to->setDate(r.to);
            if (search)
                search();
        });
    }
    return menu;
}

} // namespace norix
