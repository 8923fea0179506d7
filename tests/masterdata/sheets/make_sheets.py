#!/usr/bin/python3
# Writes the import sheets of tst_importwindows with a spreadsheet library this program
# did not write (Debian's python3-openpyxl). Run it in this folder to make them again.
import openpyxl

def save(name, rows, title="Sheet1"):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = title
    for row in rows:
        ws.append(row)
    wb.save(name)

# The headings of the program's template, but starting in column A (the template has an
# empty column A), its mark row kept, three products.
save("products_from_a.xlsx", [
    ["产品编码", "条形码", "产品名称", "型号", "规格", "单位", "单重", "最大库存", "最小库存", "出厂价"],
    [None, None, None, "必录项", "必录项"],
    ["P-01", "6901", "电力电缆", "YJV", "3*4", "米", 0.25, 500, 0, 12.5],
    ["P-02", "6902", "控制电缆", "KVV", "4*1.5", "米", None, None, None, 7],
    ["P-03", "6903", "橡套电缆", "RVV", "2*1", "米"],
])

# A title row above the headings, the columns in another order, a column the import does
# not know, an empty row between the products.
save("products_shuffled.xlsx", [
    ["产品清单"],
    [None, None, "规格", "说明", "件数", "型号", "产品名称"],
    [None, None, "2.5", "不导入", 3, "BV", "布电线"],
    [],
    [None, None, "1.5", None, None, "BVR", "软布电线"],
])

# No 规格 column.
save("products_no_spec.xlsx", [
    ["产品编码", "型号", "产品名称"],
    ["P-09", "YJV", "电力电缆"],
])

# Customers, the columns in another order, starting in column A, with the mark row.
save("customers_any_order.xlsx", [
    ["商户类型", "商户名称", "联系人", "商户电话"],
    ["必录项。取值:客户,供应商", "必录项"],
    ["客户", "宏达电器", "王五", "0571-8888"],
    ["供应商", "远东线缆"],
])

# New prices by model and specification, columns in another order.
save("prices_any_order.xlsx", [
    ["销售价2", "规格", "型号", "出厂价"],
    [22, "2.5", "BV", 10.5],
])
