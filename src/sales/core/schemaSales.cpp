#include "sales/core/schemaSales.h"

namespace norix {

const SchemaTable &SaleBillTable()
{
    static const SchemaTable t = [] {
        SchemaTable s(QStringLiteral("cqsalebill"));
        s.Int(QStringLiteral("FInterID FEntryID ftype"))
            // header, the same on every line of a bill
            .Text(QStringLiteral("fbillno fzbbillno FDate fcs fcsbianma faddress fcsaddress fcsphone fcsfax "
                                 "fcslinker fzhidan fzhidantime fyewuyuan fjingshou fmemo FMemo2..9 forderno "
                                 "fcontractno finvoiceno finvoice fpaystyle fsiji fchepai fstock fdayin "
                                 "fdayintime FBillStatus FSelfShoukuanStyle"))
            .Real(QStringLiteral("FSelfShoukuanAmount"))
            .Text(QStringLiteral("FSelfShoukuanDate"))
            // lines
            .LineProductColumns()
            .Text(QStringLiteral("funit2 ffenduan fcompany FBatchNo fdescription fdescription2..9"))
            .LinePropertyColumns()
            .LineQuantityColumns()
            .Real(QStringLiteral("FWeight FGRCB FZhekou FZhekouAmount FAmountBefore FShuilv FQty2 FPrice2 FTDQty1..4"))
            .LineSegmentColumns()
            // the order line a delivery line was drawn from (0 when none)
            .Int(QStringLiteral("FQuoteInterID FQuoteEntryID"), 0)
            // kept up to date by the stock-out bills, the order links and the commission report
            .Real(QStringLiteral("FOutQty FOrderQty FOrderOutQty"))
            .Text(QStringLiteral("FTCL"));
        return s;
    }();
    return t;
}

const SchemaTable &OrderBillTable()
{
    static const SchemaTable t = [] {
        SchemaTable s(QStringLiteral("cqorderbill"));
        s.Int(QStringLiteral("FInterID FEntryID"))
            .Text(QStringLiteral("fbillno fzbbillno FDate fcs fcontractno faddress fcsphone fcsfax fcslinker "
                                 "fzhidan fyewuyuan fjingshou FBillStatus fmemo"))
            .LineProductColumns()
            .Text(QStringLiteral("fjhdate ffenduan FBatchNo fcompany fdescription FDescription2..5"))
            .LinePropertyColumns()
            .LineQuantityColumns()
            .Real(QStringLiteral("FGRCB FWeight"))
            .LineSegmentColumns()
            .Int(QStringLiteral("FQuoteInterID FQuoteEntryID"), 0)
            // delivered and open quantity, recomputed from the delivery notes
            .Real(QStringLiteral("FOutQty FNoOutQty"));
        return s;
    }();
    return t;
}

void CreateSalesTables()
{
    SaleBillTable().Create();
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_id"), QStringLiteral("cqsalebill"),
                      QStringLiteral("FInterID, FEntryID"), true);
    // the numbers of a kind's bills with their ids: the bill-number draw reads the index alone
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_number"), QStringLiteral("cqsalebill"),
                      QStringLiteral("fbillno, ftype, FInterID"));
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_date"), QStringLiteral("cqsalebill"), QStringLiteral("FDate"));
    // customer balances and a customer's bills by date: every column the sums read
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_cs_date"), QStringLiteral("cqsalebill"),
                      QStringLiteral("fcs, FDate, FBillStatus, FAmount"));
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_contract"), QStringLiteral("cqsalebill"), QStringLiteral("fcontractno, FDate"));
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_invoice"), QStringLiteral("cqsalebill"), QStringLiteral("finvoiceno"));
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_quote"), QStringLiteral("cqsalebill"),
                      QStringLiteral("FQuoteInterID, FQuoteEntryID"));
    // a product's sale lines: the recent prices beside a line, the latest price of a product
    CreateSchemaIndex(QStringLiteral("ix_cqsalebill_product"), QStringLiteral("cqsalebill"),
                      QStringLiteral("FXinghao, FGuige, FDate"));
    // the pick lists of the delivery note (salesperson, payment method, driver, plate)
    // and the reports' specification boxes
    for (const char *column : {"fyewuyuan", "fpaystyle", "fsiji", "fchepai", "fguige"})
        CreateSchemaIndex(QStringLiteral("ix_cqsalebill_") + QLatin1String(column), QStringLiteral("cqsalebill"),
                          QLatin1String(column));

    OrderBillTable().Create();
    CreateSchemaIndex(QStringLiteral("ix_cqorderbill_id"), QStringLiteral("cqorderbill"),
                      QStringLiteral("FInterID, FEntryID"), true);
    CreateSchemaIndex(QStringLiteral("ix_cqorderbill_number"), QStringLiteral("cqorderbill"),
                      QStringLiteral("fbillno, FInterID"));
    CreateSchemaIndex(QStringLiteral("ix_cqorderbill_date"), QStringLiteral("cqorderbill"), QStringLiteral("FDate"));
    CreateSchemaIndex(QStringLiteral("ix_cqorderbill_cs"), QStringLiteral("cqorderbill"), QStringLiteral("fcs"));
    // the lists of the order reports' model and specification boxes and of the order form
    CreateSchemaIndex(QStringLiteral("ix_cqorderbill_product"), QStringLiteral("cqorderbill"), QStringLiteral("fxinghao, fguige"));
    for (const char *column : {"fguige", "fyewuyuan", "fcontractno"})
        CreateSchemaIndex(QStringLiteral("ix_cqorderbill_") + QLatin1String(column), QStringLiteral("cqorderbill"),
                          QLatin1String(column));
}

} // namespace norix
