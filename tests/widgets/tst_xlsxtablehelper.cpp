/*
 * Checks how a table widget is exported to a spreadsheet and to delimited text. The slots build
 * their tables with makeTable, whose cells cover a decimal comma, a number with a unit, a plain
 * number and a missing item. Sheets are inspected in the XLSXDocument and, after saving, through
 * readWorkbook, so writer and reader do not vouch for each other. Whether headers are exported
 * depends on their enabled state for sheets but on their hidden state for text.
 */
#include "core/xlsxdocument.h"
#include "widgets/xlsxtablehelper.h"

#include "workbookreader.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The caller owns the table, which has no parent. The cell at row 1, column 0 deliberately gets no
// item, so exports meet a null one.
QTableWidget* makeTable()
{
    auto* table = new QTableWidget(2, 2);
    table->setHorizontalHeaderLabels({"Index", "Value"});
    table->setVerticalHeaderLabels({"SDNN", "RMSSD"});
    table->setItem(0, 0, new QTableWidgetItem("1,5"));
    table->setItem(0, 1, new QTableWidgetItem("1,5 mV"));
    table->setItem(1, 1, new QTableWidgetItem("42"));
    return table;
}

} // namespace

// The exports of table widgets: a table as a sheet (read back by an independent reader) and as delimited text.
class TestXLSXTableHelper : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void tableToXLSX();
    void tableToXLSXWithoutHeaders();
    void tableToCSVString();
    void convertItemToNumber_data();
    void convertItemToNumber();
    void headerTooltips();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestXLSXTableHelper::tableToXLSX()
{
    std::unique_ptr<QTableWidget> table(makeTable());
    int lastRow = 0;
    std::unique_ptr<XLSXDocument> document(XLSXTableHelper::tableToXLSX(table.get(), "Overall", false, &lastRow));
    // Rows count from 1: one for the header and two for the data make 3.
    QCOMPARE(lastRow, 3);
    // With both headers exported, the corner cell stays empty and the data begins at row 2, column
    // 2.
    QCOMPARE(document->read(1, 1), QVariant());
    QCOMPARE(document->read(1, 2).toString(), QString("Index"));
    QCOMPARE(document->read(2, 1).toString(), QString("SDNN"));
    QCOMPARE(document->read(2, 2).typeId(), int(QMetaType::Double));
    QCOMPARE(document->read(2, 2).toDouble(), 1.5);
    QCOMPARE(document->read(2, 3).toString(), QString("1,5 mV"));
    // A missing item produces no cell at all, not an empty text.
    QVERIFY(!document->hasCell(3, 2));
    QVERIFY(document->columnWidth(3) > 0);

    // Adding the same sheet again writes into it rather than beside it.
    XLSXTableHelper::tableToXLSX(document.get(), table.get(), "Overall", false, nullptr);
    QCOMPARE(document->sheetNames(), QStringList{"Overall"});

    QVERIFY(XLSXTableHelper::saveTableToXLSX(table.get(), path("table.xlsx"), "Overall"));
    const Workbook book = readWorkbook(path("table.xlsx"));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    const auto& cells = book.sheets[0];
    // In the file format a cell without a type is numeric, the same as "n", so both spellings
    // prove that a number was stored.
    QVERIFY(cells["B2"].type.isEmpty() || cells["B2"].type == "n");
    QCOMPARE(cells["B2"].value.toDouble(), 1.5);
    QCOMPARE(cells["C2"].text, QString("1,5 mV"));
    QCOMPARE(cells["C3"].value.toDouble(), 42.0);
    QCOMPARE(cells["A3"].text, QString("RMSSD"));
}

void TestXLSXTableHelper::tableToXLSXWithoutHeaders()
{
    std::unique_ptr<QTableWidget> table(makeTable());
    // Disabling the header, not hiding it, leaves it out of the sheet. The rows move up by one,
    // and with both headers disabled the data starts in the first cell.
    table->horizontalHeader()->setEnabled(false);
    std::unique_ptr<XLSXDocument> document(XLSXTableHelper::tableToXLSX(table.get(), "T"));
    QCOMPARE(document->read(1, 1).toString(), QString("SDNN"));
    QCOMPARE(document->read(1, 2).toDouble(), 1.5);
    QCOMPARE(document->dimension().lastRow, 2);

    table->verticalHeader()->setEnabled(false);
    document.reset(XLSXTableHelper::tableToXLSX(table.get(), "T"));
    QCOMPARE(document->read(1, 1).toDouble(), 1.5);
    QCOMPARE(document->read(2, 2).toDouble(), 42.0);
}

void TestXLSXTableHelper::tableToCSVString()
{
    // The corner and the missing item both become empty fields, so each line keeps the same number
    // of delimiters. Numbers are written with a decimal point, while 1,5 mV stays as it is.
    std::unique_ptr<QTableWidget> table(makeTable());
    // The table was never shown: its headers still count as shown.
    QCOMPARE(XLSXTableHelper::tableToCSVString(table.get(), false, ";", "\n"),
             QString(";Index;Value\nSDNN;1.5;1,5 mV\nRMSSD;;42\n"));
    // Hiding the row labels also removes the delimiter after them.
    table->verticalHeader()->hide();
    QCOMPARE(XLSXTableHelper::tableToCSVString(table.get(), false, ";", "\r\n"),
             QString("Index;Value\r\n1.5;1,5 mV\r\n;42\r\n"));
    table->verticalHeader()->show();
    table->horizontalHeader()->hide();
    QCOMPARE(XLSXTableHelper::tableToCSVString(table.get(), false, ";", "\n"), QString("1.5;1,5 mV\n;42\n"));
}

void TestXLSXTableHelper::convertItemToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("comma") << "1,5" << QVariant(1.5);
    QTest::newRow("point") << "-0.25" << QVariant(-0.25);
    QTest::newRow("exponent") << "1e3" << QVariant(1000.0);
    QTest::newRow("unit") << "1,5 mV" << QVariant("1,5 mV");
    // Turning both commas into points would give 1.000.5, which is no number, so the original text
    // is kept.
    QTest::newRow("two commas") << "1,000,5" << QVariant("1,000,5");
    QTest::newRow("empty") << "" << QVariant("");
}

void TestXLSXTableHelper::convertItemToNumber()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QTableWidgetItem item(text);
    const QVariant value = XLSXTableHelper::convertItemToNumber(&item);
    // The type is compared separately because QVariant equality may convert between types, and a
    // number must not pass for its text.
    QCOMPARE(value.typeId(), expected.typeId());
    QCOMPARE(value, expected);
    QCOMPARE(XLSXTableHelper::convertItemToNumber(nullptr), QVariant(QString()));
}

void TestXLSXTableHelper::headerTooltips()
{
    std::unique_ptr<QTableWidget> table(makeTable());
    table->horizontalHeaderItem(0)->setToolTip("Standard deviation");
    // The second column has no tooltip and is left out, so one pair remains of two headers.
    QCOMPARE(XLSXTableHelper::tableHeaderTooltips(table.get()),
             (QList<std::pair<QString, QString>>{{"Index", "Standard deviation"}}));
    QVERIFY(XLSXTableHelper::tableHeaderTooltips(nullptr).isEmpty());

    XLSXDocument document;
    XLSXTableHelper::tableHeaderTooltipsToXLSX(&document, "Definitions", table.get());
    // A missing table adds no sheet, and a missing document is accepted without effect.
    XLSXTableHelper::tableHeaderTooltipsToXLSX(&document, "Nothing", nullptr);
    XLSXTableHelper::tableHeaderTooltipsToXLSX(nullptr, "Nothing", table.get());
    QCOMPARE(document.sheetNames(), QStringList{"Definitions"});
    // Entries start in the first row with no heading above them, and the tooltip goes in the
    // second column.
    QCOMPARE(document.read(1, 2).toString(), QString("Standard deviation"));
}

// Table widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestXLSXTableHelper)
#include "tst_xlsxtablehelper.moc"
