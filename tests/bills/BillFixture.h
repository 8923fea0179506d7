#pragma once
// Master data and settings for the line-bill tests: a few products and customers in the
// fresh test database, and the system parameters loaded from it.
#include "core/uniData.h"
#include "core/uniFunctionParams.h"
#include "core/uniType.h"
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

namespace norix::test {

// Product rows: id, code, name, model, spec, unit, unit2, link1, cost, factory price, weight,
// pieces content.
inline void AddBillProducts()
{
    struct P {
        int id;
        const char *code, *name, *model, *spec, *unit, *unit2, *link, *cost, *factory, *weight;
        double pieces;
    };
    const P products[] = {
        {1, "A01", "铜芯线", "BV", "2.5", "米", "卷", "红", "8.5", "12.5", "0.05", 100},
        {2, "DUP", "双号一", "BVR", "1.5", "米", "", "", "3", "4", "", 0},
        {3, "DUP", "双号二", "BVR", "2.5", "米", "", "", "3", "4", "", 0},
        {4, "R01", "护套线", "RVV", "3*1.5", "卷", "", "", "6", "9", "", 0},
        {5, "W01", "坏重量", "BVV", "4", "米", "", "", "5", "7", "abc", 0},
    };
    for (const P &p : products)
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FUnit,"
                                   " FUnit2, FLinkProperty1, FCBPrice, FFactoryPrice, FWeight, FJIANQTY)"
                                   " values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {p.id, QString::fromUtf8(p.code), QString::fromUtf8(p.name), QString::fromUtf8(p.model),
                     QString::fromUtf8(p.spec), QString::fromUtf8(p.unit), QString::fromUtf8(p.unit2),
                     QString::fromUtf8(p.link), QString::fromUtf8(p.cost), QString::fromUtf8(p.factory),
                     QString::fromUtf8(p.weight), p.pieces});
}

// Customers 甲公司 (rate 0.9, code JIA) and 乙公司 (rate 0, code YI) under one class.
inline void AddBillCustomers()
{
    Data().Exec(QStringLiteral("insert into picuslink (FItemID, FParentID, FName, FTYPE, FHide, FIndex)"
                               " values (100, 0, '客户类', '客户', 0, 1)"));
    Data().Exec(QStringLiteral("insert into picuslink (FParentID, FName, FBianma, FZHEKOU, FTYPE, FHide, FIndex,"
                               " faddress, fphone, ffax, flinker, FYEWUYUAN)"
                               " values (100, '甲公司', 'JIA', 0.9, '客户', 0, 1, '甲地址', '111', '112', '老甲', '小王'),"
                               " (100, '乙公司', 'YI', 0, '客户', 0, 2, '乙地址', '222', '', '老乙', '')"));
}

// The shipped system parameters, with the switches the tests rely on.
inline void LoadBillSettings()
{
    LoadSystemParameters();
    SysParas.qtyround = QStringLiteral("#0.00");
    SysParas.priceround = QStringLiteral("#0.00");
    SysParas.jineround = QStringLiteral("#0.00");
    SysParas.weighrround = QStringLiteral("#0.00");
    SysParas.AutoFillPrice = QStringLiteral("1");
    SysParas.PriceSource = QStringLiteral("出厂价");
    SysParas.PRICEZHEKOU = QStringLiteral("0");
    SysParas.CBPRICEFROM = QStringLiteral("0");
    SysParas.DEFAULTSHUILV = QStringLiteral("13");
    SysParas.GuigeToQty = QStringLiteral("0");
    SysParas.GuigeToQtyFG = QStringLiteral("*");
    SysParas.GuigeToQtyFM = QStringLiteral("1");
    SysParas.TUIDAOSUANFA = QStringLiteral("0");
    SysParas.TIAOMAINPUTQTY.clear();
}

// The products, customers, settings and bill kinds of a bill test.
inline void AddBillData()
{
    AddBillProducts();
    AddBillCustomers();
    LoadBillSettings();
    LoadBillTypes();
}

// "NAME=value;NAME2=value" -> pairs (a value may be empty): the cells or settings of a row
// of a table of cases.
inline QList<QPair<QString, QString>> FieldPairs(const QString &spec)
{
    QList<QPair<QString, QString>> out;
    for (const QString &part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = int(part.indexOf(QLatin1Char('=')));
        out.append({part.left(eq).trimmed(), part.mid(eq + 1)});
    }
    return out;
}

// The system parameter a table of cases names; null for another name.
inline QString TSysParas::*SettingField(const QString &name)
{
    static const QHash<QString, QString TSysParas::*> fields = {
        {"AutoFillPrice", &TSysParas::AutoFillPrice}, {"AutoGetJH", &TSysParas::AutoGetJH},
        {"PRICEZHEKOU", &TSysParas::PRICEZHEKOU},     {"CBPRICEFROM", &TSysParas::CBPRICEFROM},
        {"GuigeToQty", &TSysParas::GuigeToQty},       {"GuigeToQtyFM", &TSysParas::GuigeToQtyFM},
        {"TUIDAOSUANFA", &TSysParas::TUIDAOSUANFA},   {"PriceSource", &TSysParas::PriceSource},
        {"TIAOMAINPUTQTY", &TSysParas::TIAOMAINPUTQTY}, {"qtyround", &TSysParas::qtyround},
        {"weighrround", &TSysParas::weighrround},     {"jineround", &TSysParas::jineround},
    };
    return fields.value(name);
}

} // namespace norix::test
