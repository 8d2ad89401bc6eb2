/*
 * Imports rows of a workbook or CSV file into one of the program's tables, in the stages read,
 * match columns, check and write. readFile splits the file into m_headings and m_rows,
 * showColumnChoices pairs the table's columns with the headings, and checkRows judges each row and
 * hands the result to the preview model. That result is what the summary counts and what
 * importRows asks about; importRows then checks again and writes only if nothing has changed. A
 * new table or column choice starts again from the check, without reading the file anew.
 */
#include "DataImport.h"

#include "ChildWindow.h"
#include "DbError.h"
#include "Dialogs.h"
#include "ImportPreviewModel.h"
#include "LongWork.h"
#include "NamedControl.h"
#include "UserLevels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>

namespace {

const QString NotImported = QStringLiteral("（不导入）");

// Where the per-user settings store keeps the file column last taken for a table's column.
QString rememberedKey(Imports::Table table, const QString &column)
{
    return u"Import/%1/%2"_qs.arg(Imports::tableName(table), column);
}

// A level that could not be read is an empty optional, which equals neither constant, so the
// answer is then no. The message is dropped because the constructor shows its own text.
bool mayImport()
{
    QString message;
    const std::optional<int> level = LevelOfCurrentUser(message);
    return level == UserLevel::SuperAdministrator || level == UserLevel::Administrator;
}

// The catalog, for the work's connection of its own; a failure is shown.
std::optional<ConnectionParams> catalogParams()
{
    try {
        return ProgramConnectionParams();
    } catch (const DbError &error) {
        ShowMessage(error.description(), Dialogs::Ok, Dialogs::Icon::Exclamation);
        return std::nullopt;
    }
}

// The lines of the rows stored already, as many as a box shows well.
QString storedLines(const Imports::Check &check)
{
    // One line more than Shown is collected, just to learn whether there are others. With 14
    // stored rows the loop stops at 11, more becomes true, the list is cut to 10 and 等 is added;
    // with exactly 10 nothing is cut or added.
    constexpr int Shown = 10;
    QStringList lines;
    for (const Imports::CheckedRow &row : check.rows)
        if (row.stored && lines.size() <= Shown)
            lines << QString::number(row.line);
    const bool more = lines.size() > Shown;
    lines = lines.mid(0, Shown);
    return u"第 %1 行%2"_qs.arg(lines.join(u"、"_qs), more ? u"等"_qs : QString());
}

} // namespace

DataImport::DataImport(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"sjdr"_qs);
    setWindowTitle(u"数据导入"_qs);
    setAttribute(Qt::WA_DeleteOnClose);

    lblTable = Named(new QLabel(u"导入到："_qs, this), u"lblTable"_qs);
    cboTable = Named(new QComboBox(this), u"cboTable"_qs);
    // The enum value travels as the item's data and table() casts it back, so the order of the
    // items does not matter.
    for (Imports::Table t : Imports::Tables)
        cboTable->addItem(Imports::tableName(t), int(t));
    lblFile = Named(new QLabel(u"文件："_qs, this), u"lblFile"_qs);
    txtFile = Named(new QLineEdit(this), u"txtFile"_qs);
    txtFile->setMinimumWidth(320);
    txtFile->setPlaceholderText(u".xlsx 或 .csv 文件，第一行是列名"_qs);
    cmdBrowse = Named(new QPushButton(u"浏览…"_qs, this), u"cmdBrowse"_qs);
    lblEncoding = Named(new QLabel(u"CSV 编码："_qs, this), u"lblEncoding"_qs);
    cboEncoding = Named(new QComboBox(this), u"cboEncoding"_qs);
    cboEncoding->addItem(u"自动识别"_qs, int(TextEncoding::Detect));
    cboEncoding->addItem(u"UTF-8"_qs, int(TextEncoding::Utf8));
    cboEncoding->addItem(u"GBK"_qs, int(TextEncoding::Gbk));
    cmdRead = Named(new QPushButton(u"读取"_qs, this), u"cmdRead"_qs);
    for (auto [label, control] :
         {std::pair<QLabel *, QWidget *>{lblTable, cboTable}, {lblFile, txtFile}, {lblEncoding, cboEncoding}})
        label->setBuddy(control);

    grdColumns = Named(new QTableWidget(0, 2, this), u"grdColumns"_qs);
    grdColumns->setHorizontalHeaderLabels({u"数据表的列"_qs, u"文件的列"_qs});
    grdColumns->verticalHeader()->hide();
    grdColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdColumns->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdColumns->setFixedWidth(300);
    m_preview = new ImportPreviewModel(this);
    grdPreview = Named(new QTableView(this), u"grdPreview"_qs);
    grdPreview->setModel(m_preview);
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->verticalHeader()->hide();
    grdPreview->setMinimumSize(560, 320);
    chkStored = Named(new QCheckBox(u"也导入与已有记录相同的行"_qs, this), u"chkStored"_qs);
    chkStored->setToolTip(u"与已有的一条记录每一列都相同的行多半已经导入过，默认不再导入。"_qs);
    lblSummary = Named(new QLabel(this), u"lblSummary"_qs);
    // The summary can name errors, stored rows and what is imported at once: it wraps rather than
    // being cut off beside the buttons.
    lblSummary->setWordWrap(true);
    cmdCheck = Named(new QPushButton(u"重新检查"_qs, this), u"cmdCheck"_qs);
    cmdImport = Named(new QPushButton(u"导入"_qs, this), u"cmdImport"_qs);
    cmdClose = Named(new QPushButton(u"关闭"_qs, this), u"cmdClose"_qs);

    auto *choices = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{lblTable, cboTable, lblFile, txtFile, cmdBrowse,
                                                       lblEncoding, cboEncoding, cmdRead})
        choices->addWidget(w);
    choices->setStretchFactor(txtFile, 1);
    auto *grids = new QHBoxLayout;
    grids->addWidget(grdColumns);
    grids->addWidget(grdPreview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblSummary, 1);
    buttons->addWidget(chkStored);
    for (QPushButton *b : {cmdCheck, cmdImport, cmdClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);

    connect(cmdBrowse, &QPushButton::clicked, this, &DataImport::browse);
    connect(cmdRead, &QPushButton::clicked, this, &DataImport::readFile);
    // Connected after the box was filled, so filling it starts no check. The choices must be
    // rebuilt before checkRows runs, because checkRows stores the grid's choices under the table
    // now selected; in the other order the old table's choices would be stored under the new
    // table's name.
    connect(cboTable, &QComboBox::currentIndexChanged, this, [this] {
        showColumnChoices();
        checkRows();
    });
    connect(cmdCheck, &QPushButton::clicked, this, &DataImport::checkRows);
    // The tick changes only which of the checked rows count, so no new check is needed. After an
    // import the summary is left alone, because showSummary could enable cmdImport again for rows
    // already written.
    connect(chkStored, &QCheckBox::toggled, this, [this](bool also) {
        m_preview->setAlsoStored(also);
        if (!m_imported)
            showSummary();
    });
    connect(cmdImport, &QPushButton::clicked, this, &DataImport::importRows);
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // cmdCheck waits for a file to be read, and cmdImport for a check that leaves something to
    // import.
    cmdCheck->setEnabled(false);
    cmdImport->setEnabled(false);
    showColumnChoices();
    // This comes last so that the search also finds the choice boxes showColumnChoices has just
    // created.
    if (!mayImport()) {
        for (QWidget *w : findChildren<QWidget *>())
            w->setEnabled(w == cmdClose || w == lblSummary);
        lblSummary->setText(u"只有超级管理员和管理员可以导入数据。"_qs);
    }
}

// The choice boxes in the cells are not listed themselves; grdColumns, which contains them, stands
// for them.
LongWorkOutcome DataImport::runWork(const QString &label,
                                    const std::function<void(const Imports::Progress &)> &work)
{
    return RunLongWorkHolding({cboTable, txtFile, cmdBrowse, cboEncoding, cmdRead, grdColumns, chkStored,
                               cmdCheck, cmdImport, cmdClose},
                              label, work);
}

Imports::Table DataImport::table() const
{
    return Imports::Table(cboTable->currentData().toInt());
}

void DataImport::browse()
{
    const QString file =
        QFileDialog::getOpenFileName(this, u"选择要导入的文件"_qs, txtFile->text(),
                                     u"工作簿或 CSV 文件 (*.xlsx *.csv *.txt);;所有文件 (*)"_qs);
    if (file.isEmpty())
        return;
    txtFile->setText(file);
    readFile();
}

void DataImport::readFile()
{
    const QString path = txtFile->text().trimmed();
    if (path.isEmpty()) {
        ShowMessage(u"请选择要导入的文件。"_qs);
        return;
    }
    const auto encoding = TextEncoding(cboEncoding->currentData().toInt());
    // Read into a local first, so a failed or cancelled read, or a file with too few rows, leaves
    // the previous headings and rows in place.
    SheetRows rows;
    if (!ReportLongWork(runWork(u"正在读取文件……"_qs, [&](const auto &progress) {
            rows = ReadSheetFile(path, encoding, progress);
        })))
        return;
    if (rows.size() < 2) {
        ShowMessage(u"文件里除了第一行的列名没有别的行，没有可以导入的数据。"_qs);
        return;
    }
    // takeFirst removes the heading row, so a sheet of 4 rows leaves 3 in m_rows. Both members are
    // set before the choices are built from the headings and the rows are checked.
    m_headings = rows.takeFirst().cells;
    m_rows = std::move(rows);
    cmdCheck->setEnabled(true);
    showColumnChoices();
    checkRows();
}

// For each column of the table, the file's columns to choose from: the one taken for it last time
// when this file has it, or else the one headed with its name.
void DataImport::showColumnChoices()
{
    const QStringList columns = Imports::columns(table());
    const Imports::ColumnMap byHeading = Imports::mapByHeadings(table(), m_headings);
    const QSettings store(u"Karvelin"_qs, u"Karvelin"_qs);
    // The old choices are deleted only when the event loop comes round to them, which a wait for
    // work does not do: until then they are nameless and tell nobody of a change.
    for (int row = 0; row < grdColumns->rowCount(); ++row)
        if (QWidget *old = grdColumns->cellWidget(row, 1)) {
            old->setObjectName(QString());
            old->disconnect(this);
        }
    grdColumns->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        grdColumns->setItem(row, 0, new QTableWidgetItem(columns[row]));
        auto *choice = Named(new QComboBox(grdColumns), u"cboColumn(%1)"_qs.arg(row));
        // The data of each item is the zero-based index of the file's column, and -1 stands for
        // not imported. A column without a heading is shown by its position counted from 1, so
        // index 2 reads 第 3 列.
        choice->addItem(NotImported, -1);
        for (int c = 0; c < m_headings.size(); ++c)
            choice->addItem(m_headings[c].text.isEmpty() ? u"（第 %1 列）"_qs.arg(c + 1) : m_headings[c].text,
                            c);
        const QString remembered = store.value(rememberedKey(table(), columns[row])).toString();
        // The search stops at the first match, so of two columns with the same heading the left
        // one is taken. Only when the remembered heading is not in this file does the match by
        // name decide, and without one of those the value stays -1.
        int chosen = -1;
        for (int c = 0; c < m_headings.size() && chosen < 0; ++c)
            if (!remembered.isEmpty() && m_headings[c].text == remembered)
                chosen = c;
        if (chosen < 0)
            chosen = byHeading.value(columns[row], -1);
        // Set before the signal is connected, so that building the grid does not start a check for
        // each row. findData turns -1 into the first item.
        choice->setCurrentIndex(choice->findData(chosen));
        connect(choice, &QComboBox::currentIndexChanged, this, &DataImport::checkRows);
        grdColumns->setCellWidget(row, 1, choice);
    }
}

// Every column of the table gets an entry, those not imported with -1, so users of the map have to
// test for a negative index.
Imports::ColumnMap DataImport::columnMap() const
{
    Imports::ColumnMap map;
    for (int row = 0; row < grdColumns->rowCount(); ++row)
        if (const auto *choice = qobject_cast<QComboBox *>(grdColumns->cellWidget(row, 1)))
            map.insert(grdColumns->item(row, 0)->text(), choice->currentData().toInt());
    return map;
}

void DataImport::rememberColumnMap() const
{
    QSettings store(u"Karvelin"_qs, u"Karvelin"_qs);
    // The heading's text is stored, not its index, so the choice survives a change in column
    // order: a heading taken from index 2 today is found again at index 4 in the next file.
    const Imports::ColumnMap map = columnMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        store.setValue(rememberedKey(table(), it.key()),
                       it.value() < 0 ? QString() : m_headings.at(it.value()).text);
}

void DataImport::checkRows()
{
    // Before the first file is read, changing the table gets this far and no further.
    if (m_rows.isEmpty())
        return;
    rememberColumnMap();
    const std::optional<ConnectionParams> params = catalogParams();
    if (!params)
        return;
    // Filled inside the work and read only when ReportLongWork returns true, which is why it can
    // be dereferenced without a test.
    std::optional<Imports::Check> check;
    const Imports::ColumnMap map = columnMap();
    if (ReportLongWork(runWork(u"正在检查每一行……"_qs, [&](const Imports::Progress &progress) {
            check = Imports::checkRows(OpenPrivateConnection(*params), table(), m_rows, map, progress);
        })))
        showCheck(std::move(*check));
}

void DataImport::showCheck(Imports::Check check)
{
    // Fresh results may be imported, so the block set by a finished import is lifted here.
    m_imported = false;
    m_preview->setCheck(std::move(check));
    grdPreview->resizeColumnToContents(0);
    grdPreview->setColumnWidth(1, 340);
    showSummary();
}

void DataImport::showSummary()
{
    const Imports::Check &check = m_preview->check();
    const int total = int(check.rows.size());
    const int valid = check.validCount();
    const int stored = check.storedCount();
    QString summary =
        u"共 %1 行：%2 行可以导入，%3 行有误（红色，不导入）。"_qs.arg(total).arg(valid).arg(total - valid);
    if (stored > 0)
        summary += chkStored->isChecked() ? u"其中 %1 行与已有的记录相同，也导入。"_qs.arg(stored)
                                          : u"其中 %1 行与已有的记录相同（灰色，不导入）。"_qs.arg(stored);
    lblSummary->setText(summary);
    // Stored rows are counted among the valid ones and come off unless the box is ticked. With 45
    // valid and 8 stored, 37 remain and the button is enabled; with 8 valid and all 8 stored
    // nothing remains until the box is ticked.
    cmdImport->setEnabled(valid - (chkStored->isChecked() ? 0 : stored) > 0);
}

void DataImport::importRows()
{
    // A reference into the preview model, not a copy: showCheck replaces what it refers to, so it
    // must not be read after that call.
    const Imports::Check &shown = m_preview->check();
    const bool alsoStored = chkStored->isChecked();
    const int valid = shown.validCount();
    const int skipped = alsoStored ? 0 : shown.storedCount();
    if (valid - skipped == 0) {
        ShowMessage(u"没有可以导入的行。"_qs);
        return;
    }
    QString question = u"把 %1 行导入%2吗？有误的 %3 行不导入。"_qs.arg(valid - skipped)
                           .arg(Imports::tableName(shown.table))
                           .arg(shown.rows.size() - valid);
    if (skipped > 0)
        question += u"与已有记录相同的 %1 行（%2）不导入。"_qs.arg(skipped).arg(storedLines(shown));
    if (ShowMessage(question, Dialogs::Yes | Dialogs::No, Dialogs::Icon::Question) != Dialogs::Yes)
        return;
    const std::optional<ConnectionParams> params = catalogParams();
    if (!params)
        return;
    // Checked once more on the same connection: what another copy stored since the preview (an
    // employee id, an employee deleted) is not written past.
    std::optional<Imports::Check> again;
    Imports::Written written;
    const Imports::ColumnMap map = columnMap();
    const LongWorkOutcome outcome = runWork(u"正在导入……"_qs, [&](const Imports::Progress &progress) {
        const ConnectionPtr connection = OpenPrivateConnection(*params);
        // The table is the one the preview was made for. The empty progress function keeps this
        // check silent, so that only the writing is reported.
        again = Imports::checkRows(connection, shown.table, m_rows, map, {});
        // Both checks ran over the same m_rows, so equal positions mean the same row. If row 7 was
        // new in the preview and another copy has stored it since, its stored flag differs and the
        // throw comes before writeRows, so nothing is written.
        for (qsizetype i = 0; i < again->rows.size(); ++i)
            if (const Imports::CheckedRow was = shown.rows.value(i), now = again->rows.at(i);
                now.problem != was.problem || now.stored != was.stored)
                throw DbError(u"检查之后数据库有了变化，没有导入。请看重新检查的结果，再导入。"_qs);
        written = Imports::writeRows(connection, *again, alsoStored, progress);
    });
    if (!ReportLongWork(outcome)) {
        // again is set as soon as the second check has finished, even if the comparison or the
        // writing failed afterwards, and the preview then shows the newer result. After a cancel,
        // or when no connection could be opened, the old preview stays.
        if (again && !outcome.cancelled)
            showCheck(std::move(*again));
        return;
    }
    ShowMessage(
        shown.table == Imports::Table::Employees
            ? u"成功导入 %1 行。"_qs.arg(written.rows)
            : u"成功导入 %1 行，%2 条工资记录有改动。"_qs.arg(written.rows).arg(written.salaryRecords));
    // Imported once: a second click would import the rows again.
    m_imported = true;
    cmdImport->setEnabled(false);
    lblSummary->setText(u"已导入 %1 行。"_qs.arg(written.rows));
}
