/*
 * Builds the two field lists that describe a sales bill's master row and its lines in memory.
 * fieldOf turns a compact table entry of name, length and caption into a FieldDef, and fieldsOf
 * keeps the table's order. BillWriter derives its insert columns from the stored fields, and
 * document_use joins the same columns, in the same order, into the text whose hash stamps a bill.
 * Adding, removing or reordering a stored field therefore changes the stamp too, and a bill
 * stamped before no longer matches its digest.
 */
#include "opening/documents/BillBuffers.h"

namespace {

using dataset::FieldDef;
using sql::FieldKind;

// One table entry. The pointers are to string literals, and fieldOf copies them into the field's
// own strings.
struct Column {
    const char* name;
    int characters; ///< text length; 0 for a double, -1 for an integer
    const char* caption;
};

// These two markers share the length member with real text lengths, so a text entry needs a
// positive length: 0 would turn it into a double.
constexpr int number = 0;
constexpr int whole = -1;

FieldDef fieldOf(const Column& column) {
    FieldDef field;
    field.name = QLatin1String(column.name);
    // The captions are Chinese and need decoding as UTF-8; the names are plain ASCII, for which
    // Latin-1 is enough.
    field.label = QString::fromUtf8(column.caption);
    if (column.characters == number) {
        field.kind = FieldKind::Double;
    } else if (column.characters == whole) {
        field.kind = FieldKind::Integer;
    } else {
        field.kind = FieldKind::Text;
        // The string_view makes this compare characters, where two plain pointers would compare
        // addresses. PUT_ID ignores its listed length and takes putIdWidth, whereas NOTE, listed
        // with 100, gets 100 times textWidthPerCharacter.
        field.width = column.name == std::string_view("PUT_ID")
                          ? putIdWidth
                          : dataset::textWidthPerCharacter * column.characters;
    }
    return field;
}

std::vector<FieldDef> fieldsOf(std::initializer_list<Column> columns) {
    std::vector<FieldDef> fields;
    for (const Column& column : columns)
        fields.push_back(fieldOf(column));
    return fields;
}

} // namespace

const std::vector<FieldDef>& masterBufferFields() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // A length counts for this list alone: FLAG is 20 characters here and 10 in the lines,
    // CUST_CORP_IDAC 10 here and 20 there.
    static const std::vector<FieldDef> fields = fieldsOf({
        {"MASTERBILLID", 20, "單據編號"},
        {"BILL_DATE", 10, "單據日期"},
        {"FLAG", 20, "單別"},
        {"FLAG_ID", 2, ""},
        {"EMPLOYEE_ID", 10, "業務人員"},
        {"EMPLOYEE_NAME", 20, "人員姓名"},
        {"CUST_CORP_ID", 20, "客戶代號"},
        {"CUST_CORP_NAME", 100, "客戶名稱"},
        {"TAX_FLAG", 1, "稅別"},
        {"PRICE_NO", whole, "取價條件"},
        {"SOURCE_TYPE", 20, "來源單別"},
        {"SOURCE_ID", 20, "來源單號"},
        {"TOTAL_NETAMT", number, "未稅合計"},
        {"TOTAL_TAXAMT", number, "稅額"},
        {"TOTAL_TOTAMT", number, "含稅總計"},
        {"TOTAL_DISCOUNT", number, "銷貨折讓"},
        {"TOTAL_DISTAX", number, "折讓稅額"},
        {"TOTAL_MONEY", number, "單據合計"},
        {"NOW_PAY", number, "現收金額"},
        {"PAYED_AMT", number, "已付金額"},
        {"TOTAL_SURPLUS", number, "應付總額"},
        {"SURPLUS", number, "未付總額"},
        {"STOCK_ID", 10, "分倉代號"},
        {"STOCK_NAME", 20, "分倉名稱"},
        {"NOTE", 100, "備註"},
        {"FR_FLAG", 10, "送貨方式"},
        {"FR_NAME", 50, "收貨人"},
        {"FR_ADDRESS", 50, "收貨人地址"},
        {"FR_PHONE", 20, "收貨電話"},
        {"INVOICE_CLASS", 10, "發票種類"},
        {"INVOICE_DATE", 10, "發票日期"},
        {"INVOICE_NUM", 10, "發票號碼"},
        {"BILL_KIND", 4, "單據類別"},
        {"ACC_DATE", 10, "帳款日期"},
        {"PROJ_ID", 20, "專案代號"},
        {"DEPART_ID", 10, "部門代號"},
        {"CUST_CORP_IDAC", 10, "帳款歸附"},
        {"SECBILLID", 20, "憑證號碼"},
        {"AGREE_YN", 1, "覆核"},
        {"MONEY_ID", 10, "幣別"},
        {"MONEY_NAME", 50, "幣別名稱"},
        {"MONEY_RATE", number, "匯率"},
        {"CHG_DATETIME", 20, "異動時間"},
        {"CHG_USER", 10, "異動人員"},
        {"CHG_HOST", 20, "異動IP"},
        {"CR_DATETIME", 20, "建檔時間"},
        {"CR_USER", 10, "建檔人員"},
        {"CR_HOST", 20, "建檔IP"},
        {"WUID", 50, ""},
    });
    return fields;
}

const std::vector<FieldDef>& lineBufferFields() {
    // The lambda lets the list be changed after fieldsOf has built it and before it becomes the
    // const static.
    static const std::vector<FieldDef> fields = [] {
        std::vector<FieldDef> list = fieldsOf({
            {"MASTERBILLID", 20, "單據編號"},
            {"KEYINTIME", 20, "輸入時間"},
            {"TEMPPRODID", 20, "品號條碼"},
            {"V_NAME", 100, "商品名稱"},
            {"V_QTY", number, "數量"},
            {"V_UNIT", 10, "單位"},
            {"B_PRICE", number, "單價"},
            {"U_DIS", number, "折扣%"},
            {"V_PRICE", number, "金額"},
            {"AMT", number, "小計"},
            {"MONEY_ID", 10, "幣別"},
            {"MONEY_RATE", number, "匯率"},
            {"TAX_FLAG", 1, "稅別"},
            {"TAX_KIND", 1, "應免稅商品"},
            {"TAX_AMT", number, "稅額"},
            {"NET_PRICE", number, "未稅單價"},
            {"TOT_PRICE", number, "含稅單價"},
            {"TOT_AMT", number, "單筆小計"},
            {"V_GIVE_QTY", number, "贈品數量"},
            {"REMARK", 50, "備忘錄"},
            {"PD_SERNO", 50, "產品序號"},
            {"PH_NO", 50, "批號"},
            {"PACK_REMARK", 20, "包裝說明"},
            {"PROD_ID", 20, "單品編號"},
            {"PROD_BARCODE", 20, "單品條碼"},
            {"PROD_NAME", 100, "單品名稱"},
            {"PROD_SCALE", 30, "單品規格"},
            {"UNIT_ID", 10, "單品單位"},
            {"STK_QTY_YN", 1, "庫存計算"},
            {"PD_ITEMID", 10, "分類代號"},
            {"SALE_PRICE", number, "建議售價"},
            {"PACK_QTY", number, "包裝數"},
            {"QTY", number, "單品數量"},
            {"GIVE_QTY", number, "單品贈量"},
            {"U_V_PRICE", number, ""},
            {"U_TAX_FLAG", 1, ""},
            {"U_TAX_KIND", 1, ""},
            {"U_SAL_TAX", number, ""},
            {"U_NET_PRICE", number, ""},
            {"U_TOT_PRICE", number, ""},
            {"BILL_DATE", 10, "單據日期"},
            {"STOCK_ID", 10, "分倉代號"},
            {"FLAG", 10, "單別"},
            {"FLAG_ID", 2, ""},
            {"CUST_CORP_ID", 20, "客戶編號"},
            {"EMPLOYEE_ID", 10, ""},
            {"ACC_DATE", 10, "帳款日期"},
            {"SOURCE_TYPE", 20, "來源單別"},
            {"SOURCE_ID", 20, "來源單號"},
            {"SOURCE_QTY", number, "來源數量"},
            {"SOURCE_UNIT", 10, "來源單位"},
            {"CHG_DATETIME", 20, "異動時間"},
            {"CHG_USER", 10, "異動人員"},
            {"CHG_HOST", 20, "異動IP"},
            {"BK_DATE", 10, "退貨日期"},
            {"PRFS", number, "毛利率%"},
            {"CUST_CORP_IDAC", 20, "帳款歸附"},
            {"PUT_ID", 10, "儲位"},
            {"STD_COST", number, "單位成本"},
            {"STD_PROFIT", number, "單位毛利"},
            {"T_COST", number, "總成本"},
            {"T_PROFIT", number, "總毛利"},
        });
        // Read with each line to show its costs and profits; the suite
        // computes them itself and a bill never writes them.
        for (FieldDef& field : list) {
            // Clearing stored takes the four out of storedColumns, and so out of both the insert
            // and the stamp. The match is by exact name: a column renamed in the table but not
            // here would count as stored.
            if (field.name == u"STD_COST" || field.name == u"STD_PROFIT" ||
                field.name == u"T_COST" || field.name == u"T_PROFIT")
                field.stored = false;
        }
        // Appended separately because a Column entry has no place for the two flags at the end.
        list.push_back(
            {QStringLiteral("RECNO"), FieldKind::Integer, 0, QStringLiteral("序"), true, false});
        return list;
    }();
    return fields;
}
